// smstools' smsd: a message to send is a file in SPOOL/outgoing with a "To:" header (the number in
// international form without "+"), an empty line and the text; a received message is a file in
// SPOOL/incoming with "From:", "Sent:", "Alphabet:" and other headers, an empty line and the text.
//
// The text is written with "Alphabet: UTF-8": smsd converts it to the GSM alphabet whatever its
// outgoing_utf8 setting, and since every character written is one of that alphabet (see
// gateway_text.h) nothing is dropped or sent as UCS2. Received texts are read as smsd stores them:
// ISO-8859-15 (or UTF-8 with incoming_utf8 = yes) for GSM texts, UTF-16 big-endian for "UCS2".
#include "gateway_spool.h"
#include "gateway_text.h"
#include "tool.h"

#include <unistd.h>

namespace tool {

namespace fs = std::filesystem;

namespace {

std::string digitsOnly(const std::string& number) {
    std::string out;
    for (const char c : number)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

class Smstools final : public SpoolTransport {
public:
    explicit Smstools(const fs::path& spool)
        : SpoolTransport("smstools:" + spool.string(), spool / "outgoing", spool, spool / "incoming",
                         spool / "trx1tool-done") {}

protected:
    OutgoingFile outgoingFile(const std::string& number, const std::string& text,
                              unsigned serial) const override {
        OutgoingFile file;
        file.name = "trx1tool-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
        file.contents = "To: " + digitsOnly(number) + "\nAlphabet: UTF-8\n\n" + gatewayTextOf(text);
        return file;
    }

    std::optional<Received> readIncoming(const std::string&, const std::string& contents) const override {
        return readSmstoolsFile(contents);
    }
};

} // namespace

std::optional<Received> readSmstoolsFile(const std::string& contents) {
    std::size_t pos = 0;
    std::string from, sent, received, alphabet;
    long length = -1;
    bool headersEnded = false;
    while (pos < contents.size()) {
        const std::size_t end = std::min(contents.find('\n', pos), contents.size());
        std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            headersEnded = true;
            break;
        }
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) return std::nullopt; // no smsd message file
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        if (key == "From")
            from = value;
        else if (key == "Sent")
            sent = value;
        else if (key == "Received")
            received = value;
        else if (key == "Alphabet")
            alphabet = value;
        else if (key == "Length") {
            try {
                length = std::stol(value);
            } catch (const std::exception&) {
                length = -1;
            }
        }
    }
    if (!headersEnded || from.empty()) return std::nullopt;
    const std::string body = pos < contents.size() ? contents.substr(pos) : std::string();
    std::string text;
    if (alphabet.rfind("UCS", 0) == 0 || alphabet.rfind("Chi", 0) == 0 || alphabet.rfind("Uni", 0) == 0)
        text = utf8FromUtf16(body);
    else
        text = isUtf8(body) ? body : utf8FromLatin9(body);
    if (alphabet.rfind("UCS", 0) != 0 && length >= 0) {
        // Fewer characters than the header counts: the file is not whole yet.
        long characters = 0;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
        if (characters < length) return std::nullopt;
    }
    Received message;
    message.sender = from;
    message.time = sent.empty() ? received : sent;
    message.text = phoneTextOf(text);
    return message;
}

std::unique_ptr<Transport> openSmstools(const std::string& spool) {
    if (spool.empty()) throw UsageError("--gateway smstools:SPOOL needs the spool folder");
    return std::make_unique<Smstools>(fs::path(spool));
}

} // namespace tool
