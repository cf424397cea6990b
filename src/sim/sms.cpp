/*
 * Converts between the hex PDUs the simulated phone exchanges and plain fields. ReadSubmit walks
 * an SMS-SUBMIT octet by octet into a Submit, rejecting any field that would run past the end.
 * DeliverPdu, DeliverUcs2Pdu and StatusReportPdu build hex strings from a service-centre field, an
 * address field and time stamps made by the helpers in the anonymous namespace. Built PDUs use
 * uppercase hex digits, while parsing accepts either case. TpduLength gives the octet count that
 * +CMGR and +CMGL announce.
 */
#include "sms.h"

#include "pdu/encoder.h"
#include "pdu/utf8.h"

#include <algorithm>
#include <vector>

namespace sim {

namespace {

// Gives -1 for any character that is not a hex digit, which every caller treats as a malformed
// PDU.
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// An odd length or any non-hex digit gives nothing. For example, "0A1f" gives the octets 0x0A and
// 0x1F.
std::optional<std::vector<unsigned char>> octetsOf(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = nibble(hex[2 * i]);
        const int lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return out;
}

// Only the low eight bits are printed, so 300 (0x12C) becomes "2C".
std::string hexOctet(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
}

// An address field: digit count, type, semi-octets.
std::string addressField(std::string_view number) {
    // The leading "+" selects type 91 and is dropped from the digits. The length octet counts
    // digits, not octets, so "+48123456789" starts with "0B91".
    const bool international = !number.empty() && number.front() == '+';
    const std::string_view digits = international ? number.substr(1) : number;
    return hexOctet(static_cast<unsigned>(digits.size())) + (international ? "91" : "81") +
           pdu::MakeSemiOctet(digits);
}

// Unlike an address field, the length octet here counts octets, including the type octet. An empty
// number gives "00", meaning no service centre.
std::string serviceCentreField(std::string_view digits) {
    if (digits.empty()) return "00";
    const std::string body = "91" + pdu::MakeSemiOctet(digits);
    return hexOctet(static_cast<unsigned>(body.size() / 2)) + body;
}

} // namespace

std::optional<Submit> ReadSubmit(std::string_view hex) {
    const auto octets = octetsOf(hex);
    if (!octets || octets->empty()) return std::nullopt;
    const std::vector<unsigned char>& o = *octets;
    // o[0] is the length of the service-centre field, so the TPDU starts at 1 + o[0]. have(n)
    // checks that n more octets remain from pos.
    std::size_t pos = 1u + o[0];
    const auto have = [&](std::size_t n) { return pos + n <= o.size(); };
    if (!have(2)) return std::nullopt;
    Submit s;
    // Everything after the service-centre field counts, which matches the number AT+CMGS
    // announces.
    s.length = static_cast<int>(o.size() - (1u + o[0]));
    const unsigned first = o[pos++];
    // The low two bits 01 mark an SMS-SUBMIT. Bit 0x20 asks for a status report, and bits 3 to 4
    // give the validity-period format used below.
    if ((first & 0x03) != 0x01) return std::nullopt;
    s.statusReport = (first & 0x20) != 0;
    const unsigned validityFormat = (first >> 3) & 0x03;
    s.reference = o[pos++];
    if (!have(2)) return std::nullopt;
    // digits counts semi-octets, so the number takes (digits + 1) / 2 octets; 11 digits take 6.
    // The loop stops at digits, so the filler nibble of an odd count is never read.
    const std::size_t digits = o[pos++];
    const unsigned type = o[pos++];
    if (!have((digits + 1) / 2)) return std::nullopt;
    if (type == 0x91) s.destination = "+";
    for (std::size_t i = 0; i < digits; ++i) {
        const unsigned char octet = o[pos + i / 2];
        const unsigned d = i % 2 == 0 ? octet & 0x0F : octet >> 4;
        if (d > 9) return std::nullopt;
        s.destination += static_cast<char>('0' + d);
    }
    pos += (digits + 1) / 2;
    if (!have(2)) return std::nullopt;
    ++pos; // TP-PID
    const unsigned dcs = o[pos++];
    // Bits 2 to 3 of the coding scheme are zero only for the 7-bit alphabet, so 8-bit and UCS2
    // texts are refused.
    if ((dcs & 0x0C) != 0) return std::nullopt; // only the 7-bit alphabet is served
    // Format 2 (relative) takes one octet, format 0 none, and formats 1 and 3 take seven.
    pos += validityFormat == 2 ? 1 : validityFormat == 0 ? 0 : 7;
    if (!have(1)) return std::nullopt;
    const std::size_t count = o[pos++];
    // count is in septets, which pack into ceil(count * 7 / 8) octets; 160 septets need 140.
    if (!have((count * 7 + 7) / 8)) return std::nullopt;
    for (std::size_t k = 0; k < count; ++k) {
        // Septet k starts at bit 7k. For k = 3 that is bit 21: byte pos + 2, shift 5, which gives
        // three bits from that byte and four from the next. A shift of 0 or 1 fits all seven bits
        // in one byte.
        const std::size_t bit = 7 * k;
        const std::size_t byte = pos + bit / 8;
        const unsigned shift = static_cast<unsigned>(bit % 8);
        unsigned v = o[byte] >> shift;
        if (shift > 1) v |= static_cast<unsigned>(o[byte + 1]) << (8 - shift);
        v &= 0x7F;
        // Only these three codes are mapped. Every other septet is kept as its raw value.
        s.text += v == 0x00 ? '@' : v == 0x02 ? '$' : v == 0x11 ? '_' : static_cast<char>(v);
    }
    return s;
}

// Zone "00" is appended, so twelve digits become fourteen semi-octets, which is seven swapped
// octets.
std::string TimeStampOctets(std::string_view stamp) {
    return pdu::MakeSemiOctet(std::string(stamp) + "00");
}

std::string DeliverPdu(std::string_view serviceCentre, std::string_view sender, std::string_view text,
                       std::string_view stamp) {
    // TP-UDL counts septets here (codes.size()), not the octets of the packed data. "0000" is
    // TP-PID 0 and the 7-bit coding scheme.
    const std::string codes = pdu::TranslateText(text);
    std::string userData = pdu::PackToNBit(7, codes);
    pdu::MakeHexString(userData);
    return serviceCentreField(serviceCentre) + "04" + addressField(sender) + "0000" + TimeStampOctets(stamp) +
           hexOctet(static_cast<unsigned>(codes.size())) + userData;
}

std::string DeliverUcs2Pdu(std::string_view serviceCentre, std::string_view sender, std::string_view text,
                           std::string_view stamp) {
    // 140 octets hold 70 UTF-16 units. The first character that would cross the limit ends the
    // text, so a surrogate pair is never split.
    constexpr std::size_t kMostOctets = 140;
    std::string userData;
    std::size_t octets = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = pdu::nextCodePoint(text, pos);
        std::string units;
        // For example, U+1F600 minus 0x10000 is 0xF600. That gives the high unit D83D (0xD8 | 0,
        // then 0x3D) and the low unit DE00 (0xDC | 2, then 0x00).
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units = hexOctet(0xD8 | (cp >> 18)) + hexOctet((cp >> 10) & 0xFF) +
                    hexOctet(0xDC | ((cp >> 8) & 0x03)) + hexOctet(cp & 0xFF);
        } else {
            // A code point below 0x10000 is one unit, written as two octets with the high one
            // first.
            units = hexOctet(cp >> 8) + hexOctet(cp & 0xFF);
        }
        if (octets + units.size() / 2 > kMostOctets) break;
        octets += units.size() / 2;
        userData += units;
    }
    // For UCS2, TP-UDL counts octets, and "08" in "0008" is the UCS2 coding scheme.
    return serviceCentreField(serviceCentre) + "04" + addressField(sender) + "0008" + TimeStampOctets(stamp) +
           hexOctet(static_cast<unsigned>(octets)) + userData;
}

std::string StatusReportPdu(std::string_view serviceCentre, int reference, std::string_view recipient,
                            std::string_view sentStamp, std::string_view doneStamp) {
    // The reference is cut to its low eight bits. The trailing "00" is TP-ST, meaning delivered.
    return serviceCentreField(serviceCentre) + "06" + hexOctet(static_cast<unsigned>(reference) & 0xFF) +
           addressField(recipient) + TimeStampOctets(sentStamp) + TimeStampOctets(doneStamp) + "00";
}

// Fewer than two characters give 0, and a non-hex first octet counts the whole string. The result
// is never negative. For example, a 40-character PDU starting "07" gives 20 - 8 = 12.
int TpduLength(std::string_view pduHex) {
    if (pduHex.size() < 2) return 0;
    const int hi = nibble(pduHex[0]);
    const int lo = nibble(pduHex[1]);
    if (hi < 0 || lo < 0) return static_cast<int>(pduHex.size() / 2);
    const int sca = 1 + hi * 16 + lo;
    return std::max(0, static_cast<int>(pduHex.size() / 2) - sca);
}

} // namespace sim
