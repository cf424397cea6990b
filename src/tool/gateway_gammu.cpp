// Gammu's SMS daemon with its files backend: a message to send is a file
// OUT<priority><date>_<time>_<serial>_<number>_<note>.txt in the outbox, sent in the order of the
// names; a received message is IN<date>_<time>_<serial>_<sender>_<sequence>.txt in the inbox.
//
// Outgoing texts are written in Unicode (UTF-16 with its byte-order mark), which gammu-smsd reads
// whatever the locale it runs under; every character is one of the GSM alphabet (see
// gateway_text.h), so the daemon sends them as 7-bit text. Received texts are read as the inbox
// stores them: UTF-16 with a byte-order mark (InboxFormat = unicode, the default) or the system's
// character set (standard), taken as UTF-8 where the bytes are UTF-8 and ISO-8859-15 otherwise.
// Files are staged in the outbox itself under a name that does not start with "OUT", which the
// daemon never picks up.
#include "gateway_spool.h"
#include "gateway_text.h"
#include "tool.h"

#include <ctime>
#include <unistd.h>

namespace tool {

namespace fs = std::filesystem;

namespace {

// "/var/spool/gammu/inbox/" -> "/var/spool/gammu/inbox"
fs::path folder(const std::string& text) {
    fs::path p = fs::path(text).lexically_normal();
    if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
    return p;
}

std::string internationalNumber(const std::string& number) {
    std::string digits;
    for (const char c : number)
        if (c >= '0' && c <= '9') digits += c;
    return "+" + digits;
}

class GammuSmsd final : public SpoolTransport {
public:
    GammuSmsd(const fs::path& outbox, const fs::path& inbox)
        : SpoolTransport("gammu-smsd:" + outbox.string() + "," + inbox.string(), outbox, outbox, inbox,
                         inbox / "trx1tool-done") {}

protected:
    OutgoingFile outgoingFile(const std::string& number, const std::string& text,
                              unsigned serial) const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
        char serialText[16];
        std::snprintf(serialText, sizeof serialText, "%06u", serial);
        OutgoingFile file;
        // Priority "C" for every message: the daemon sends them in the order of date, time and serial.
        file.name = std::string("OUTC") + stamp + "_" + serialText + "_" + internationalNumber(number) +
                    "_trx1tool-" + std::to_string(::getpid()) + ".txt";
        file.contents = utf16FromUtf8(gatewayTextOf(text));
        return file;
    }

    std::optional<Received> readIncoming(const std::string& fileName,
                                         const std::string& contents) const override {
        return readGammuFile(fileName, contents);
    }
};

} // namespace

std::optional<Received> readGammuFile(const std::string& fileName, const std::string& contents) {
    // IN<date>_<time>_<serial>_<sender>_<sequence>.txt; the sender may itself hold "_".
    if (fileName.rfind("IN", 0) != 0 || fileName.size() < 6 ||
        fileName.compare(fileName.size() - 4, 4, ".txt") != 0)
        return std::nullopt;
    const std::string stem = fileName.substr(2, fileName.size() - 6);
    std::size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        at = stem.find('_', at);
        if (at == std::string::npos) return std::nullopt;
        ++at;
    }
    const std::size_t last = stem.rfind('_');
    // A name with no sender between its serial and its sequence is no message of gammu-smsd's.
    if (last == std::string::npos || last <= at) return std::nullopt;
    Received message;
    message.sender = stem.substr(at, last - at);
    message.time = stem.substr(0, stem.find('_', stem.find('_') + 1));
    const bool marked = contents.size() >= 2 && ((contents[0] == '\xFE' && contents[1] == '\xFF') ||
                                                 (contents[0] == '\xFF' && contents[1] == '\xFE'));
    const std::string text = marked             ? utf8FromUtf16(contents)
                             : isUtf8(contents) ? contents
                                                : utf8FromLatin9(contents);
    message.text = phoneTextOf(text);
    return message;
}

std::unique_ptr<Transport> openGammuSmsd(const std::string& outboxAndInbox) {
    const std::size_t comma = outboxAndInbox.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == outboxAndInbox.size())
        throw UsageError("--gateway gammu-smsd:OUTBOX,INBOX needs both folders, separated by a comma");
    return std::make_unique<GammuSmsd>(folder(outboxAndInbox.substr(0, comma)),
                                       folder(outboxAndInbox.substr(comma + 1)));
}

} // namespace tool
