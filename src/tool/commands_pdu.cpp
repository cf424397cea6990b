// encode-pdu and decode-pdu: the SMS codec from the command line.
#include "json.h"
#include "tool.h"

#include "pdu/decoder.h"
#include "pdu/encoder.h"
#include "pdu/numbers.h"

namespace tool {

namespace {

// Strips spaces, tabs, CR and LF from both ends; a string of nothing but those gives an empty
// view, which decodePdu then rejects.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// positional[0] is the destination number and positional[1] the text; the command table below
// requires exactly two positionals, so both indexes exist.
int encodePdu(const Args& args, std::ostream& out) {
    pdu::SubmitPdu submit;
    try {
        submit = pdu::SMSTextEncoder("", args.positional[0], args.positional[1], args.has("--report"));
    } catch (const pdu::EncodeError& e) {
        // The encoder's own error becomes InputError, so a bad number or text is reported as bad
        // input rather than as a failure of the tool.
        throw InputError(e.what());
    }
    if (args.json())
        out << JsonObject().add("pdu", submit.pdu).add("length", submit.length).str() << '\n';
    else
        out << "pdu: " << submit.pdu << "\nlength: " << submit.length << '\n';
    return 0;
}

int decodePdu(const Args& args, std::ostream& out) {
    // Trimmed first, so a PDU pasted with a trailing newline or padding still decodes.
    const std::string_view hex = trimmed(args.positional[0]);
    if (hex.empty()) throw InputError("empty PDU");
    pdu::DecodedMessage msg;
    try {
        msg = pdu::SMSDecoder(hex);
    } catch (const pdu::ConversionError& e) {
        throw InputError(std::string("malformed PDU: ") + e.what());
    }
    // Every kind other than StatusReport is printed as "deliver".
    const char* kind = msg.kind == pdu::MessageKind::StatusReport ? "status-report" : "deliver";
    if (args.json()) {
        out << JsonObject()
                   .add("kind", kind)
                   .add("text", msg.text)
                   .add("sender", msg.SenderNumber)
                   .add("time", msg.MessageTime)
                   .str()
            << '\n';
    } else {
        out << "kind: " << kind << "\nsender: " << msg.SenderNumber << "\ntime: " << msg.MessageTime
            << "\ntext: " << msg.text << '\n';
    }
    return 0;
}

} // namespace

// Built once on the first call and shared after that; the two numbers in each entry equal the
// positionals its handler reads (two for encode-pdu, one for decode-pdu).
const std::vector<Command>& pduCommands() {
    static const std::vector<Command> commands{
        {"encode-pdu",
         "NUMBER TEXT [--report] [--json]",
         "the SMS-SUBMIT PDU and AT+CMGS length of a text sent to NUMBER",
         {"--report"},
         {},
         2,
         2,
         encodePdu},
        {"decode-pdu",
         "HEX [--json]",
         "the text, sender and time of a received PDU",
         {},
         {},
         1,
         1,
         decodePdu},
    };
    return commands;
}

} // namespace tool
