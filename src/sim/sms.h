// The phone's side of SMS in PDU mode: reading the SMS-SUBMIT the program hands over with AT+CMGS,
// and building the SMS-DELIVER and SMS-STATUS-REPORT PDUs that the phone prints for +CMGR and +CDS.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct Submit {
    std::string destination; // "+" and digits for an international number
    std::string text;        // as the module reads it: septets 0, 2 and 17 are "@", "$" and "_"
    int reference = 0;       // TP-MR
    bool statusReport = false;
    int length = 0; // octets after the service-centre field, as AT+CMGS announces them
};

// Reads an SMS-SUBMIT PDU (hex, service-centre field first). Gives nothing for a PDU that is not
// a well-formed SUBMIT with 7-bit text.
std::optional<Submit> ReadSubmit(std::string_view hex);

// A time stamp "YYMMDDhhmmss" with zone 00 as 7 semi-octet octets.
std::string TimeStampOctets(std::string_view yymmddhhmmss);

// An SMS-DELIVER from `sender` with 7-bit `text` (UTF-8, translated as the program's encoder does),
// behind the service-centre field of `serviceCentre` (digits, empty for none).
std::string DeliverPdu(std::string_view serviceCentre, std::string_view sender, std::string_view text,
                       std::string_view yymmddhhmmss);

// An SMS-DELIVER from `sender` with `text` (UTF-8) in UCS2, as phones send texts with letters that
// the 7-bit alphabet lacks. The text is cut to the 70 characters one SMS carries.
std::string DeliverUcs2Pdu(std::string_view serviceCentre, std::string_view sender, std::string_view text,
                           std::string_view yymmddhhmmss);

// An SMS-STATUS-REPORT for message `reference` sent to `recipient`, delivered (status 00).
std::string StatusReportPdu(std::string_view serviceCentre, int reference, std::string_view recipient,
                            std::string_view sentStamp, std::string_view doneStamp);

// The octets of a PDU after its service-centre field, as +CMGR and +CMGL announce them.
int TpduLength(std::string_view pduHex);

} // namespace sim
