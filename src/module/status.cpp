#include "status.h"

#include "pdu/utf8.h"

#include <vector>

namespace module {

namespace {

// The text cut into its characters, each as UTF-8, so that positions count characters, not bytes.
class Characters {
public:
    explicit Characters(std::string_view text) {
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t start = pos;
            pdu::nextCodePoint(text, pos);
            chars_.push_back(text.substr(start, pos - start));
        }
    }
    std::size_t size() const { return chars_.size(); }
    // Characters at 1-based positions first .. first + count - 1, as far as the text reaches.
    std::string at(std::size_t first, std::size_t count = 1) const {
        std::string out;
        for (std::size_t p = first; p < first + count && p <= chars_.size(); ++p)
            out += chars_[p - 1];
        return out;
    }

private:
    std::vector<std::string_view> chars_;
};

std::string mainsText(const std::string& code) {
    if (code == "1") return "OK";
    if (code == "0") return "BRAK";
    return std::string(kBadData);
}

std::string inputText(const std::string& code) {
    if (code == "1" || code == "R") return "ROZWARTE";
    if (code == "0" || code == "Z") return "ZWARTE";
    if (code == "x" || code == "X") return "ZABLOKOWANE";
    if (code == "n" || code == "N") return "NIEOBSŁUGIWANE";
    return std::string(kBadData);
}

// For the relays "Z" means on and "R" off, the other way round from the inputs.
std::string outputText(const std::string& code) {
    if (code == "1" || code == "Z") return "ZAŁĄCZONE";
    if (code == "0" || code == "R") return "WYŁĄCZONE";
    return std::string(kBadData);
}

constexpr std::size_t kMainsAt = 14;
constexpr std::size_t kFirstInputAt = 21; // then every 7 characters
constexpr std::size_t kTamperAt = 76;
constexpr std::size_t kSignalAt = 82;
constexpr std::size_t kSinceTestAt = 90;
constexpr std::size_t kOutput1At = 98;
constexpr std::size_t kOutput2At = 105;
constexpr std::size_t kVersionAt = 107;
constexpr std::size_t kVersionLength = 11;

} // namespace

StatusReport decodeStatus(std::string_view text) {
    const Characters c(text);
    StatusReport r;
    r.mains = mainsText(c.at(kMainsAt));
    for (std::size_t i = 0; i < r.inputs.size(); ++i)
        r.inputs[i] = inputText(c.at(kFirstInputAt + 7 * i));
    r.tamper = inputText(c.at(kTamperAt));
    r.signal = c.at(kSignalAt, 2);
    r.sinceTest = c.at(kSinceTestAt, 2);
    r.output1 = outputText(c.at(kOutput1At));
    r.output2 = outputText(c.at(kOutput2At));
    r.version =
        c.size() >= kVersionAt ? c.at(kVersionAt, kVersionLength) : std::string(kDefaultDeviceVersion);
    return r;
}

} // namespace module
