/*
 * Converts texts between UTF-8 and the forms SMS gateway files hold, using the GSM 7-bit table
 * kGsm. gatewayTextOf turns a text into the GSM characters the phone encoder picks for it, and
 * phoneTextOf maps a received gateway text back to the byte codes the phone link's decoder gives
 * for the same septets. The other functions convert between UTF-8, UTF-16 with or without a
 * byte-order mark, and ISO-8859-15, and check whether bytes are valid UTF-8.
 */
#include "gateway_text.h"

#include "tool.h"

#include "pdu/encoder.h"
#include "pdu/utf8.h"

#include <array>

namespace tool {

namespace {

// The GSM 7-bit default alphabet (3GPP 23.038, 6.2.1); 0x1B is the escape to the extension table
// and has no character of its own.
constexpr std::array<char32_t, 128> kGsm{
    U'@', U'£', U'$', U'¥', U'è', U'é', U'ù', U'ì',  U'ò', U'Ç', U'\n', U'Ø', U'ø', U'\r', U'Å', U'å',
    U'Δ', U'_', U'Φ', U'Γ', U'Λ', U'Ω', U'Π', U'Ψ',  U'Σ', U'Θ', U'Ξ',  0,    U'Æ', U'æ',  U'ß', U'É',
    U' ', U'!', U'"', U'#', U'¤', U'%', U'&', U'\'', U'(', U')', U'*',  U'+', U',', U'-',  U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',  U'8', U'9', U':',  U';', U'<', U'=',  U'>', U'?',
    U'¡', U'A', U'B', U'C', U'D', U'E', U'F', U'G',  U'H', U'I', U'J',  U'K', U'L', U'M',  U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',  U'X', U'Y', U'Z',  U'Ä', U'Ö', U'Ñ',  U'Ü', U'§',
    U'¿', U'a', U'b', U'c', U'd', U'e', U'f', U'g',  U'h', U'i', U'j',  U'k', U'l', U'm',  U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',  U'x', U'y', U'z',  U'ä', U'ö', U'ñ',  U'ü', U'à',
};

// Searches kGsm in order; the check for 0 stops a NUL from matching the empty 0x1B slot, so only
// real characters get a septet.
int septetOf(char32_t c) {
    if (c == 0) return -1;
    for (std::size_t i = 0; i < kGsm.size(); ++i)
        if (kGsm[i] == c) return static_cast<int>(i);
    // ISO-8859-15 has "€" where the GSM alphabet has "¤"; a gateway that stores ISO text may give it.
    if (c == U'€') return 0x24;
    return -1;
}

// Writes one 16-bit unit high byte first, as big-endian UTF-16; callers split code points above
// 0xFFFF into surrogate pairs first.
void appendUtf16(std::string& out, char32_t unit) {
    out += static_cast<char>((unit >> 8) & 0xFF);
    out += static_cast<char>(unit & 0xFF);
}

} // namespace

std::string gatewayTextOf(std::string_view text) {
    std::string out;
    // Each code from pdu::TranslateText is taken as a septet by its low seven bits and written as
    // the UTF-8 of that septet's character; for example, code 0x01 becomes '£', the two bytes C2
    // A3.
    for (const char code : pdu::TranslateText(text)) {
        const unsigned septet = static_cast<unsigned char>(code) & 0x7F;
        // Only slot 0x1B holds zero, so a text that needs the extension table is refused.
        if (kGsm[septet] == 0)
            throw InputError("the text cannot go through an SMS gateway: it holds an escape character");
        pdu::appendUtf8(out, kGsm[septet]);
    }
    return out;
}

std::string phoneTextOf(std::string_view gatewayText) {
    std::string out;
    std::size_t pos = 0;
    while (pos < gatewayText.size()) {
        const char32_t c = pdu::nextCodePoint(gatewayText, pos);
        const int septet = septetOf(c);
        // Code points outside the GSM alphabet are kept as they are, in UTF-8.
        if (septet < 0) {
            pdu::appendUtf8(out, c);
            continue;
        }
        // What the phone link's decoder makes of the septet: "@", "$" and a space for a line feed
        // in their places, every other septet as the character of that code.
        switch (septet) {
        case 0x00:
            out += '@';
            break;
        case 0x02:
            out += '$';
            break;
        case 0x0A:
            out += ' ';
            break;
        default:
            // For example, 'é' (septet 0x05) gives the byte 0x05, 'A' (0x41) stays 'A', and '€' or
            // '¤' (both 0x24) give '$'.
            out += static_cast<char>(septet);
        }
    }
    return out;
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndianWithoutMark) {
    bool big = bigEndianWithoutMark;
    std::size_t pos = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        // A byte-order mark overrides the caller's byte order and is skipped.
        if (b0 == 0xFE && b1 == 0xFF) big = true, pos = 2;
        if (b0 == 0xFF && b1 == 0xFE) big = false, pos = 2;
    }
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(big ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    // A trailing odd byte is ignored.
    for (; pos + 1 < bytes.size(); pos += 2) {
        char32_t unit = unitAt(pos);
        if (unit >= 0xD800 && unit <= 0xDBFF && pos + 3 < bytes.size()) {
            const char32_t low = unitAt(pos + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // A high surrogate followed by a low one makes one code point: D83D DE00 gives
                // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is written as it
                // is.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                pos += 2;
            }
        }
        pdu::appendUtf8(out, unit);
    }
    return out;
}

std::string utf16FromUtf8(std::string_view text) {
    // Always big-endian with its mark, so a reader learns the byte order from the first two bytes.
    std::string out = "\xFE\xFF";
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = pdu::nextCodePoint(text, pos);
        if (c < 0x10000) {
            appendUtf16(out, c);
        } else {
            // Above 0xFFFF a surrogate pair is written: 0x1F600 minus 0x10000 is 0xF600, which
            // gives 0xD800 + 0x3D and 0xDC00 + 0x200, that is D83D DE00.
            appendUtf16(out, 0xD800 + ((c - 0x10000) >> 10));
            appendUtf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string utf8FromLatin9(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Every other byte is the code point of the same value, as in ISO-8859-1.
        char32_t c = b;
        // Where ISO-8859-15 differs from ISO-8859-1.
        switch (b) {
        case 0xA4:
            c = U'€';
            break;
        case 0xA6:
            c = U'Š';
            break;
        case 0xA8:
            c = U'š';
            break;
        case 0xB4:
            c = U'Ž';
            break;
        case 0xB8:
            c = U'ž';
            break;
        case 0xBC:
            c = U'Œ';
            break;
        case 0xBD:
            c = U'œ';
            break;
        case 0xBE:
            c = U'Ÿ';
            break;
        default:
            break;
        }
        pdu::appendUtf8(out, c);
    }
    return out;
}

bool isUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t before = pos;
        const char32_t c = pdu::nextCodePoint(bytes, pos);
        // A malformed sequence comes back as kReplacementChar; it counts as valid only where the
        // input itself holds the three bytes EF BF BD. Empty input counts as UTF-8.
        if (c == pdu::kReplacementChar && !(pos - before == 3 && bytes.substr(before, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

} // namespace tool
