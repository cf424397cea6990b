// The files an SMS gateway leaves in its incoming folder, read as trx1tool reads them: smsd's header
// files, gammu-smsd's named text files in any of their character sets, and the texts' conversions.
// The first line of the input is taken as a gammu-smsd file name, the rest as the file's contents.
#include "fuzz_check.h"

#include "gateway_spool.h"
#include "gateway_text.h"

#include "pdu/encoder.h"

#include <exception>
#include <string>

namespace {

std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void checkMessage(const std::optional<tool::Received>& message) {
    if (!message) return;
    fuzz::check(!message->sender.empty(), "a message without its sender");
    // The windows and the reply reader go on with these texts as UTF-8.
    fuzz::check(fuzz::validUtf8(message->text), "a message text that is no UTF-8");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::text(data, size));
    const std::size_t newline = input.find('\n');
    const std::string name = newline == std::string::npos ? input : input.substr(0, newline);
    const std::string contents = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    checkMessage(tool::readSmstoolsFile(input));
    checkMessage(tool::readGammuFile(name, contents));

    // UTF-16 of any bytes comes out as UTF-8, and UTF-8 goes to UTF-16 and back unchanged.
    fuzz::check(fuzz::validUtf8(tool::utf8FromUtf16(input)), "UTF-16 read as no UTF-8");
    fuzz::check(fuzz::validUtf8(tool::utf8FromLatin9(input)), "ISO-8859-15 read as no UTF-8");
    fuzz::check(tool::isUtf8(input) == fuzz::validUtf8(input), "isUtf8 disagrees on well-formed UTF-8");
    if (fuzz::validUtf8(input)) {
        fuzz::check(tool::utf8FromUtf16(tool::utf16FromUtf8(input)) == input,
                    "UTF-16 round trip changed the text");
        // What the tool writes for a module is one gateway character for each septet the phone link
        // would send, and reading it back gives one character for each again.
        std::string written;
        try {
            written = tool::gatewayTextOf(input);
        } catch (const std::exception&) {
            return 0; // a text the files cannot carry is refused before anything is written
        }
        fuzz::check(fuzz::validUtf8(written), "a gateway text that is no UTF-8");
        const std::size_t septets = pdu::TranslateText(input).size();
        fuzz::check(characters(written) == septets, "a gateway text of another length than the phone's");
        const std::string back = tool::phoneTextOf(written);
        fuzz::check(fuzz::validUtf8(back), "a text read back that is no UTF-8");
        fuzz::check(characters(back) == septets, "a text read back of another length than was sent");
    }
    return 0;
}
