/*
 * Converts unsigned number texts between bases by way of decimal text. XXX_na_DEC folds digits
 * into a 64-bit total, DEC_na_XXX parses decimal text and rebuilds the digits in the target base,
 * and XXX_na_YYY chains the two. Every reading path goes through accumulate, which caps values at
 * the 32-bit signed maximum, so the int results of decimalValue and hexFieldValue fit.
 */
#include "numbers.h"

#include <cstdint>
#include <limits>

namespace pdu {

namespace {

constexpr std::int64_t kMaxValue = std::numeric_limits<std::int32_t>::max();

void checkBase(int base) {
    if (base < 2 || base > 16) throw std::invalid_argument("number base must be 2..16");
}

// Accumulates digit values in base `base`; the digit reader decides what a digit is.
template <typename DigitOf> std::int64_t accumulate(std::string_view text, int base, DigitOf digitOf) {
    std::int64_t total = 0;
    for (char c : text) {
        total = total * base + digitOf(c);
        // The check runs after every digit, so the next step's product stays below 16 times 2^31
        // and cannot overflow the 64-bit total.
        if (total > kMaxValue) throw ConversionError(text);
    }
    return total;
}

std::string toBase(std::int64_t value, int base) {
    if (value == 0) return "0";
    std::string out;
    while (value > 0) {
        // Each pass prepends the lowest digit, so 255 in base 16 gives 15 ("F") and then 15 ("F"),
        // making "FF".
        out.insert(out.begin(), Cyfra_na_Znak(static_cast<int>(value % base)).front());
        value /= base;
    }
    return out;
}

std::int64_t parseDecimal(std::string_view text) {
    if (text.empty()) throw ConversionError(text);
    return accumulate(text, 10, [text](char c) -> int {
        if (c < '0' || c > '9') throw ConversionError(text);
        return c - '0';
    });
}

} // namespace

ConversionError::ConversionError(std::string_view offending)
    : std::runtime_error("'" + std::string(offending) + "' is not a valid integer value"),
      offending_(offending) {}

std::string Cyfra_na_Znak(int digit) {
    if (digit >= 10 && digit <= 15) return std::string(1, static_cast<char>('A' + digit - 10));
    return std::to_string(digit);
}

int Znak_na_Cyfra(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw ConversionError(std::string_view(&c, 1));
}

std::string XXX_na_DEC(std::string_view text, int base) {
    checkBase(base);
    // Returning here keeps an empty text empty, because accumulate on no digits would yield 0 and
    // so "0".
    if (text.empty()) return {};
    return std::to_string(accumulate(text, base, [](char c) { return Znak_na_Cyfra(c); }));
}

std::string DEC_na_XXX(std::string_view text, int base) {
    checkBase(base);
    if (text.empty()) return {};
    return toBase(parseDecimal(text), base);
}

std::string XXX_na_YYY(std::string_view text, int from, int to) {
    return DEC_na_XXX(XXX_na_DEC(text, from), to);
}

int decimalValue(std::string_view text) {
    // The cast keeps the value, because parseDecimal never returns more than the 32-bit signed
    // maximum.
    return static_cast<int>(parseDecimal(text));
}

int hexFieldValue(std::string_view text) {
    // An empty field (a line cut short) is reported like any other bad number.
    if (text.empty()) throw ConversionError(text);
    return static_cast<int>(accumulate(text, 16, [](char c) { return Znak_na_Cyfra(c); }));
}

} // namespace pdu
