// The object number and the command text as the operator types them, encoded into the SMS-SUBMIT
// that goes to the phone, and read back as the phone reads it.
#include "fuzz_check.h"

#include "pdu/encoder.h"
#include "sim/sms.h"

#include <algorithm>

namespace {

bool isHexUpper(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool isNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Input: one flag octet (delivery report), the destination, a NUL, the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool report = (data[0] & 1) != 0;
    const std::string_view rest = fuzz::text(data + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string_view destination = rest.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);

    pdu::SubmitPdu submit;
    try {
        submit = pdu::SMSTextEncoder("", destination, text, report);
    } catch (const pdu::EncodeError&) {
        return 0;
    }
    // No service centre: "00", then the octets that AT+CMGS announces.
    fuzz::check(submit.pdu.compare(0, 2, "00") == 0, "service-centre field");
    fuzz::check(submit.pdu.size() % 2 == 0, "PDU is not whole octets");
    fuzz::check(static_cast<std::size_t>(submit.length) == submit.pdu.size() / 2 - 1, "AT+CMGS length");

    // The destination's characters go into the PDU as typed; the sending path makes sure that the
    // object number is one.
    if (!isNumber(destination)) return 0;
    fuzz::check(isHexUpper(submit.pdu), "PDU is not upper-case hex");
    const std::optional<sim::Submit> read = sim::ReadSubmit(submit.pdu);
    fuzz::check(read.has_value(), "a phone cannot read the SUBMIT");
    fuzz::check(read->destination == destination, "destination changed");
    fuzz::check(read->statusReport == report, "delivery-report flag changed");
    fuzz::check(read->length == submit.length, "length changed");
    fuzz::check(read->text.size() == pdu::TranslateText(text).size(), "septet count changed");
    return 0;
}
