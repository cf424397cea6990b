// Number texts: conversions between bases 2, 10 and 16 that work on texts, most significant
// digit first, with no sign, prefix or padding. Hex output is upper case; input accepts both cases.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pdu {

// Raised for a text that is not a number in the expected form. The message is the one the
// application-wide error handler shows: "'<text>' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view offending);
    const std::string& offending() const noexcept { return offending_; }

private:
    std::string offending_;
};

// "A".."F" for 10..15, otherwise the value's decimal text.
std::string Cyfra_na_Znak(int digit);

// 0..9 for "0".."9", 10..15 for "A".."F" or "a".."f"; any other character raises ConversionError.
int Znak_na_Cyfra(char c);

// A number text in `base` to its decimal text. A digit larger than the base still counts at its
// full value ("19" in base 8 is "17"). Empty in, empty out. Values beyond 32 bits raise ConversionError.
std::string XXX_na_DEC(std::string_view text, int base);

// A decimal text to a number text in `base` (2..16), without leading zeros. Empty in, empty out.
std::string DEC_na_XXX(std::string_view text, int base);

// `text` from base `from` to base `to`.
std::string XXX_na_YYY(std::string_view text, int from, int to);

// Reads a decimal text as an integer, as the callers of the conversions do with their results.
int decimalValue(std::string_view text);

// Reads a field of hex digits (a length or count octet) as an integer.
int hexFieldValue(std::string_view text);

} // namespace pdu
