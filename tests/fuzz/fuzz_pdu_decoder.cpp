// The PDU lines the phone prints after "+CMGR:" and "+CDS:", as any phone or network may send them.
#include "fuzz_check.h"

#include "pdu/decoder.h"
#include "pdu/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = fuzz::text(data, size);
    try {
        const pdu::DecodedMessage msg = pdu::SMSDecoder(line);
        // The text goes into a window as it stands.
        fuzz::check(fuzz::validUtf8(msg.text), "decoded text is not UTF-8");
        if (msg.kind == pdu::MessageKind::StatusReport) fuzz::check(msg.text == "RAPORT", "report text");
    } catch (const pdu::ConversionError&) {
        // A length or count field that is not hex.
    }
    try {
        (void)pdu::NumerDecoder(line);
    } catch (const pdu::ConversionError&) {
    }
    if (size > 0) {
        // The first octet is the count, the rest the user data.
        try {
            const std::string septets = pdu::Dekompresja(line.substr(1), data[0]);
            fuzz::check(septets.size() <= data[0], "more septets than counted");
        } catch (const pdu::ConversionError&) {
        }
    }
    fuzz::check(pdu::TimeStampText(line).size() <= 19, "time stamp text too long");
    return 0;
}
