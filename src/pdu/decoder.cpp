#include "decoder.h"

#include "numbers.h"
#include "utf8.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pdu {

namespace {

// Substring that stops at the end of the text instead of failing, as the PDU is never trusted
// to be as long as its length fields claim.
std::string_view field(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos >= text.size()) return {};
    return text.substr(pos, count);
}

// An octet that the layout only inspects (first octet, address type, data coding): a value that is
// not hex is simply no value, never an error.
std::optional<unsigned> lenientOctet(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    const int hi = nibble(text[0]);
    const int lo = nibble(text[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return static_cast<unsigned>(hi * 16 + lo);
}

// The octets of a hex text; an odd last digit is ignored, a non-hex digit raises ConversionError.
std::vector<unsigned char> octetsOf(std::string_view hex) {
    std::vector<unsigned char> octets(hex.size() / 2);
    for (std::size_t i = 0; i < octets.size(); ++i)
        octets[i] =
            static_cast<unsigned char>(Znak_na_Cyfra(hex[2 * i]) * 16 + Znak_na_Cyfra(hex[2 * i + 1]));
    return octets;
}

char septetChar(unsigned septet) {
    switch (septet) {
    case 0:
        return '@';
    case 2:
        return '$';
    case 10:
        return ' ';
    }
    return static_cast<char>(septet);
}

// Septet k is stream bits 7k..7k+6, octet 0 supplying bits 0..7 from its least significant bit up.
std::string unpackSeptets(const std::vector<unsigned char>& octets, std::size_t first, std::size_t limit) {
    const std::size_t available = octets.size() * 8 / 7;
    const std::size_t end = std::min(available, limit);
    std::string text;
    if (end > first) text.reserve(end - first);
    for (std::size_t k = first; k < end; ++k) {
        const std::size_t bit = 7 * k;
        const std::size_t byte = bit / 8;
        const unsigned shift = static_cast<unsigned>(bit % 8);
        unsigned value = octets[byte] >> shift;
        if (shift > 1 && byte + 1 < octets.size())
            value |= static_cast<unsigned>(octets[byte + 1]) << (8 - shift);
        text += septetChar(value & 0x7F);
    }
    return text;
}

enum class Alphabet { Gsm7, Eight, Ucs2 };

// The character set of a TP-DCS octet (3GPP 23.038, section 4).
Alphabet alphabetOf(std::optional<unsigned> dcs) {
    if (!dcs) return Alphabet::Gsm7;
    const unsigned v = *dcs;
    if ((v & 0xC0) == 0x00 || (v & 0xC0) == 0x40) {
        switch ((v >> 2) & 0x03) {
        case 1:
            return Alphabet::Eight;
        case 2:
            return Alphabet::Ucs2;
        }
        return Alphabet::Gsm7;
    }
    if ((v & 0xF0) == 0xE0) return Alphabet::Ucs2;
    if ((v & 0xF0) == 0xF0) return (v & 0x04) ? Alphabet::Eight : Alphabet::Gsm7;
    return Alphabet::Gsm7;
}

std::string ucs2Text(const std::vector<unsigned char>& octets, std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t i = first; i + 1 < end; i += 2) {
        char32_t unit = static_cast<char32_t>(octets[i] << 8 | octets[i + 1]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < end) {
            const char32_t low = static_cast<char32_t>(octets[i + 2] << 8 | octets[i + 3]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(text, unit);
    }
    return text;
}

// User data of a message that is not plain 7-bit text: a user-data header, UCS2 or 8-bit data.
std::string userDataText(std::string_view userDataHex, int count, Alphabet alphabet, bool hasHeader) {
    const std::vector<unsigned char> octets = octetsOf(userDataHex);
    const std::size_t headerOctets = hasHeader && !octets.empty() ? octets[0] + 1u : 0u;
    const std::size_t limit = static_cast<std::size_t>(count);
    switch (alphabet) {
    case Alphabet::Gsm7:
        // The header is followed by fill bits up to the next septet boundary.
        return unpackSeptets(octets, (headerOctets * 8 + 6) / 7, limit);
    case Alphabet::Ucs2:
        return ucs2Text(octets, headerOctets, std::min(octets.size(), limit));
    case Alphabet::Eight: {
        std::string text;
        for (std::size_t i = headerOctets; i < std::min(octets.size(), limit); ++i)
            appendUtf8(text, octets[i]);
        return text;
    }
    }
    return {};
}

// A TP-OA of type alphanumeric carries 7-bit packed characters; its length counts semi-octets.
bool isAlphanumeric(std::optional<unsigned> type) {
    return type && (*type & 0x70) == 0x50;
}

std::string addressText(std::string_view pdu, std::size_t lengthPos, int digits) {
    const std::size_t padded = static_cast<std::size_t>(digits + digits % 2);
    const std::optional<unsigned> type = lenientOctet(field(pdu, lengthPos + 2, 2));
    if (isAlphanumeric(type)) return Dekompresja(field(pdu, lengthPos + 4, padded), digits * 4 / 7);
    const std::string prefix = field(pdu, lengthPos + 2, 2) == "91" ? "+" : "";
    return prefix + NumerDecoder(field(pdu, lengthPos, padded + 5));
}

} // namespace

std::string NumerDecoder(std::string_view addressField) {
    const int count = hexFieldValue(field(addressField, 0, 2));
    std::string digits;
    for (std::size_t i = 4; i + 1 < addressField.size() && digits.size() < static_cast<std::size_t>(count);
         i += 2) {
        digits += addressField[i + 1];
        digits += addressField[i];
    }
    if (digits.size() > static_cast<std::size_t>(count)) digits.resize(static_cast<std::size_t>(count));
    return digits;
}

std::string Dekompresja(std::string_view userDataHex, int count) {
    return unpackSeptets(octetsOf(userDataHex), 0, static_cast<std::size_t>(std::max(count, 0)));
}

std::string TimeStampText(std::string_view d) {
    std::string out;
    out.reserve(19);
    const auto pair = [&](std::size_t i) {
        if (i + 1 < d.size()) out += d[i + 1];
        if (i < d.size()) out += d[i];
    };
    pair(0), out += '/', pair(2), out += '/', pair(4), out += " - ";
    pair(6), out += ':', pair(8), out += ':', pair(10);
    return out;
}

DecodedMessage SMSDecoder(std::string_view pdu) {
    DecodedMessage msg;
    const std::size_t smscEnd = 2 + 2 * static_cast<std::size_t>(hexFieldValue(field(pdu, 0, 2)));
    const std::optional<unsigned> firstOctet = lenientOctet(field(pdu, smscEnd, 2));

    // TP-MTI 2 is a status report; phones print it as "06", some with further flag bits set.
    if (firstOctet && (*firstOctet & 0x03) == 0x02) {
        msg.kind = MessageKind::StatusReport;
        const std::size_t raPos = smscEnd + 4;
        const int n = hexFieldValue(field(pdu, raPos, 2));
        const std::size_t np = static_cast<std::size_t>(n + n % 2);
        msg.SenderNumber = addressText(pdu, raPos, n);
        msg.MessageTime = TimeStampText(field(pdu, raPos + 4 + np, 14)) + " : " +
                          TimeStampText(field(pdu, raPos + 18 + np, 14));
        msg.text = "RAPORT";
        return msg;
    }

    const std::size_t oaPos = smscEnd + 2;
    const int n = hexFieldValue(field(pdu, oaPos, 2));
    const std::size_t np = static_cast<std::size_t>(n + n % 2);
    msg.SenderNumber = addressText(pdu, oaPos, n);
    msg.MessageTime = TimeStampText(field(pdu, oaPos + 8 + np, 14));
    const int count = hexFieldValue(field(pdu, oaPos + 22 + np, 2));
    const std::string_view userData = field(pdu, oaPos + 24 + np, std::string_view::npos);

    const bool hasHeader = firstOctet && (*firstOctet & 0x40);
    const Alphabet alphabet = alphabetOf(lenientOctet(field(pdu, oaPos + 6 + np, 2)));
    if (!hasHeader && alphabet == Alphabet::Gsm7)
        msg.text = Dekompresja(userData, count);
    else
        msg.text = userDataText(userData, count, alphabet, hasHeader);
    return msg;
}

} // namespace pdu
