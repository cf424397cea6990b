/*
 * Checks the digit and base conversion helpers and the ConversionError text they raise on bad
 * input.
 */
#include "pdu/numbers.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace pdu;

TEST(Numbers, DigitHelpers) {
    EXPECT_EQ(Cyfra_na_Znak(0), "0");
    EXPECT_EQ(Cyfra_na_Znak(9), "9");
    EXPECT_EQ(Cyfra_na_Znak(10), "A");
    EXPECT_EQ(Cyfra_na_Znak(15), "F");
    // Values past 15 are not single digits and come back as decimal text.
    EXPECT_EQ(Cyfra_na_Znak(16), "16");
    EXPECT_EQ(Znak_na_Cyfra('7'), 7);
    EXPECT_EQ(Znak_na_Cyfra('b'), 11);
    EXPECT_EQ(Znak_na_Cyfra('F'), 15);
    EXPECT_THROW(Znak_na_Cyfra('G'), ConversionError);
    EXPECT_THROW(Znak_na_Cyfra(' '), ConversionError);
}

// Output digits are upper case and empty input gives empty output. As one worked case, "19" in
// base 8 is 1*8 + 9 = 17.
TEST(Numbers, ConversionTable) {
    // text, from, to, expected
    const std::tuple<const char*, int, int, const char*> cases[] = {
        {"FF", 16, 10, "255"}, {"0B", 16, 10, "11"},     {"A8", 16, 2, "10101000"},
        {"05", 16, 2, "101"},  {"1100001", 2, 10, "97"}, {"255", 10, 16, "FF"},
        {"ff", 16, 16, "FF"},  {"0", 16, 2, "0"},        {"0", 2, 10, "0"},
        {"0", 10, 16, "0"},    {"19", 8, 10, "17"}, // a digit larger than the base counts at its full value
        {"", 16, 10, ""},      {"", 2, 16, ""},          {"7FFFFFFF", 16, 10, "2147483647"},
    };
    for (const auto& [text, from, to, expected] : cases)
        EXPECT_EQ(XXX_na_YYY(text, from, to), expected) << text << " " << from << "->" << to;
    EXPECT_EQ(XXX_na_DEC("", 16), "");
    EXPECT_EQ(DEC_na_XXX("", 2), "");
    EXPECT_EQ(DEC_na_XXX("0", 2), "0");
}

// A bad digit is quoted alone, but a value past 32 bits quotes the whole text.
TEST(Numbers, ConversionErrorsCarryTheOffendingText) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"0G", 16, "'G' is not a valid integer value"},
        {"1 ", 16, "' ' is not a valid integer value"},
        {"1x", 10, "'x' is not a valid integer value"},
        {"100000000", 16, "'100000000' is not a valid integer value"}, // beyond 32 bits
    };
    for (const auto& [text, base, message] : cases) {
        try {
            XXX_na_DEC(text, base);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    try {
        DEC_na_XXX("12a", 16);
        ADD_FAILURE() << "no error for 12a";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    // Negative and too large decimal input is refused as well.
    EXPECT_THROW(DEC_na_XXX("-5", 2), ConversionError);
    EXPECT_THROW(DEC_na_XXX("99999999999", 16), ConversionError);
    // hexFieldValue throws on empty text, where XXX_na_DEC returns empty text.
    EXPECT_THROW(hexFieldValue(""), ConversionError);
    EXPECT_EQ(hexFieldValue("0b"), 11);
    EXPECT_EQ(decimalValue("042"), 42);
}
