// Reader of the PDUs the phone prints after "+CMGR:" or "+CDS:": SMS-DELIVER and SMS-STATUS-REPORT.
#pragma once

#include <string>
#include <string_view>

namespace pdu {

enum class MessageKind { Deliver, StatusReport };

struct DecodedMessage {
    MessageKind kind = MessageKind::Deliver;
    std::string text;         // UTF-8; "RAPORT" for a status report
    std::string SenderNumber; // originator of a DELIVER, recipient of a report; "+" for type 91
    std::string MessageTime;  // "YY/MM/DD - hh:mm:ss"; a report joins its two stamps with " : "
};

// Decodes one PDU. A length or count field that is not hex (or is missing because the line is cut
// short) raises ConversionError; every other field is read as far as the text reaches.
DecodedMessage SMSDecoder(std::string_view pdu);

// Address digits from an address field starting at its length octet: "0B918400000000F0" -> "48000000000".
std::string NumerDecoder(std::string_view field);

// Unpacks 7-bit user data (hex) into at most `count` characters. Septets 0, 2 and 10 read as "@", "$"
// and a space, as the module writes them; every other septet is the character of that code.
std::string Dekompresja(std::string_view userDataHex, int count);

// "21309041500000" -> "12/03/09 - 14:05:00".
std::string TimeStampText(std::string_view digits);

} // namespace pdu
