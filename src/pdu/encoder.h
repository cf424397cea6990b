// SMS-SUBMIT encoder: a command text and the object number become the PDU text that the phone
// expects after AT+CMGS, with the octet count that the AT+CMGS line carries.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pdu {

// One SMS holds at most 160 septets; a longer text cannot be sent as one message.
inline constexpr int kMaxSeptets = 160;

// An address field holds at most 20 digits.
inline constexpr int kMaxAddressDigits = 20;

class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SubmitPdu {
    std::string pdu; // upper-case hex, beginning with the service-centre field
    int length = 0;  // octets after the service-centre field, for AT+CMGS=<length>
};

// Builds the PDU. `serviceCentre` is digits without "+" (empty: the phone's own centre, "00").
// `destination` keeps every character as typed; a leading "+" makes it international ("91").
// `text` is UTF-8: "$" and "_" go to their GSM positions, Polish letters lose their accents and any
// other character beyond ASCII becomes "?", so no character can spill into its neighbour's septet.
// Raises EncodeError for an empty or overlong destination or a text longer than one SMS.
SubmitPdu SMSTextEncoder(std::string_view serviceCentre, std::string_view destination, std::string_view text,
                         bool statusReport = false);

// Digits in semi-octet order: "48000000000" -> "8400000000F0".
std::string MakeSemiOctet(std::string_view digits);

// The character codes of `codes`, `bitsPerChar` bits each, as one continuous bit stream, first
// character in the low bits of the first octet.
std::string PackToNBit(int bitsPerChar, std::string_view codes);

// Replaces an octet string by its hex text, two upper-case digits per octet.
void MakeHexString(std::string& octets);

// The text as the character codes that are packed: the GSM substitutions and the handling of
// characters beyond ASCII described at SMSTextEncoder.
std::string TranslateText(std::string_view text);

} // namespace pdu
