/*
 * Builds the hex PDU of an SMS-SUBMIT from a text, a destination and an optional service centre.
 * TranslateText turns the UTF-8 text into one 7-bit code per character. PackToNBit packs those
 * codes into octets, and MakeHexString turns the octets into hex text. MakeSemiOctet writes the
 * service-centre and destination digits in swapped pairs. SMSTextEncoder checks the limits first,
 * then appends the header fields in PDU order and counts the octets that follow the service-centre
 * field.
 */
#include "encoder.h"

#include "utf8.h"

#include <array>

namespace pdu {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

void appendHexOctet(std::string& out, unsigned value) {
    // High nibble first, upper case: 0xA8 becomes "A8".
    out += kHexDigits[(value >> 4) & 0x0F];
    out += kHexDigits[value & 0x0F];
}

// Polish letters keep their base letter, so a typed "Włącz" still reads as "Wlacz" on the module.
char transliterate(char32_t cp) {
    struct Pair {
        char32_t from;
        char to;
    };
    static constexpr std::array<Pair, 18> kPolish{{
        {U'ą', 'a'},
        {U'ć', 'c'},
        {U'ę', 'e'},
        {U'ł', 'l'},
        {U'ń', 'n'},
        {U'ó', 'o'},
        {U'ś', 's'},
        {U'ź', 'z'},
        {U'ż', 'z'},
        {U'Ą', 'A'},
        {U'Ć', 'C'},
        {U'Ę', 'E'},
        {U'Ł', 'L'},
        {U'Ń', 'N'},
        {U'Ó', 'O'},
        {U'Ś', 'S'},
        {U'Ź', 'Z'},
        {U'Ż', 'Z'},
    }};
    for (const auto& p : kPolish)
        if (p.from == cp) return p.to;
    // Any other non-ASCII code point becomes "?".
    return '?';
}

} // namespace

std::string TranslateText(std::string_view text) {
    std::string codes;
    codes.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        // ASCII bytes are taken one by one. Anything else is consumed as a whole code point by
        // nextCodePoint, so a multi-byte letter yields exactly one code.
        if (byte < 0x80) {
            ++pos;
            // "$" and "_" sit at positions 2 and 17 of the GSM alphabet; "@" deliberately stays 0x40,
            // as the module firmware expects.
            codes += byte == '$' ? '\x02' : byte == '_' ? '\x11' : static_cast<char>(byte);
            continue;
        }
        codes += transliterate(nextCodePoint(text, pos));
    }
    return codes;
}

std::string MakeSemiOctet(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + 1);
    std::size_t i = 0;
    // Swaps each pair of digits; an odd digit count ends with "F" and the last digit: "12345"
    // becomes "21" "43" "F5".
    for (; i + 1 < digits.size(); i += 2) {
        out += digits[i + 1];
        out += digits[i];
    }
    if (i < digits.size()) {
        out += 'F';
        out += digits[i];
    }
    return out;
}

std::string PackToNBit(int bitsPerChar, std::string_view codes) {
    if (codes.empty()) return {};
    // One spare octet holds the high bits carried over from the last character.
    std::string out(codes.size() + 1, '\0');
    std::size_t j = 0;
    int bit = 0;
    for (char ch : codes) {
        const unsigned c = static_cast<unsigned char>(ch);
        out[j] = static_cast<char>(static_cast<unsigned char>(out[j]) | ((c << bit) & 0xFF));
        // When a character does not fit in the bits left in the current octet, its remaining high
        // bits start the next octet.
        if (bitsPerChar + bit >= 8) {
            ++j;
            out[j] = static_cast<char>(c >> (8 - bit));
        }
        bit = (bit + bitsPerChar) % 8;
    }
    // Drops the spare octet unless bits are still pending. Eight 7-bit codes end with bit 0 and j
    // 7, giving 7 octets; three codes end with bit 5 and j 2, giving 3 octets.
    out.resize(bit != 0 ? j + 1 : j);
    return out;
}

void MakeHexString(std::string& octets) {
    std::string hex;
    hex.reserve(octets.size() * 2);
    for (char c : octets)
        appendHexOctet(hex, static_cast<unsigned char>(c));
    octets = std::move(hex);
}

SubmitPdu SMSTextEncoder(std::string_view serviceCentre, std::string_view destination, std::string_view text,
                         bool statusReport) {
    // Checked first because front() below needs a non-empty destination.
    if (destination.empty()) throw EncodeError("Brak numeru odbiorcy SMS");
    const std::string codes = TranslateText(text);
    // Counted after translation, where each character is exactly one septet.
    if (codes.size() > static_cast<std::size_t>(kMaxSeptets))
        throw EncodeError("Tekst SMS ma " + std::to_string(codes.size()) + " znaków, a mieści się " +
                          std::to_string(kMaxSeptets));

    SubmitPdu result;
    std::string& pdu = result.pdu;
    pdu.reserve(32 + destination.size() + codes.size() * 2);

    if (serviceCentre.empty()) {
        pdu = "00";
    } else {
        const std::string smsc = "91" + MakeSemiOctet(serviceCentre);
        // The length counts octets including the type octet: 11 digits give 12 semi-octet digits
        // plus "91", 14 hex digits in all, written as "07".
        appendHexOctet(pdu, static_cast<unsigned>(smsc.size() / 2));
        pdu += smsc;
    }
    const std::size_t smscLength = pdu.size();

    const bool international = destination.front() == '+';
    const std::string_view digits = international ? destination.substr(1) : destination;
    if (digits.size() > static_cast<std::size_t>(kMaxAddressDigits))
        throw EncodeError("Numer odbiorcy SMS jest dłuższy niż " + std::to_string(kMaxAddressDigits) +
                          " cyfr");
    // 0x11 is SMS-SUBMIT with a relative validity period; 0x31 also sets the status-report-request
    // bit 0x20.
    pdu += statusReport ? "31" : "11";
    pdu += "00";
    // The destination length counts digits, so a padding "F" is not included.
    appendHexOctet(pdu, static_cast<unsigned>(digits.size()));
    pdu += international ? "91" : "81";
    pdu += MakeSemiOctet(digits);
    // Protocol identifier 00, data coding 00 for the GSM 7-bit alphabet, then the relative
    // validity-period octet A8.
    pdu += "0000A8";
    // User-data length counts septets, not packed octets.
    appendHexOctet(pdu, static_cast<unsigned>(codes.size()));
    std::string packed = PackToNBit(7, codes);
    MakeHexString(packed);
    pdu += packed;

    // The service-centre part is excluded, as AT+CMGS requires: with "00", smscLength is 2.
    result.length = static_cast<int>((pdu.size() - smscLength) / 2);
    return result;
}

} // namespace pdu
