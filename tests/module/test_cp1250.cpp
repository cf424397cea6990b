/*
 * Checks the Windows-1250 conversion in both directions against the system's iconv for all 256
 * bytes, and spot-checks Polish letters, characters outside the code page and malformed UTF-8,
 * which encode as one '?' each.
 */
#include "module/cp1250.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

// The system's own converter, as an independent reference.
std::string iconvFromCp1250(unsigned char byte) {
    // A converter is opened for each byte and closed before the result is examined, so none stays
    // open on either return path.
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv returns (size_t)-1 for a byte it cannot convert; those bytes are counted as
    // unassigned.
    if (done == static_cast<std::size_t>(-1)) return "<unassigned>";
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1250, EveryByteMatchesTheSystemConverter) {
    int unassigned = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string reference = iconvFromCp1250(static_cast<unsigned char>(b));
        const std::string utf8 = module::fromCp1250(byte);
        if (reference == "<unassigned>") {
            ++unassigned;
            // The bytes without a character read as the control character of the same number.
            EXPECT_EQ(static_cast<unsigned char>(utf8[0]), 0xC2) << b;
            EXPECT_EQ(static_cast<unsigned char>(utf8[1]), b) << b;
        } else {
            EXPECT_EQ(utf8, reference) << "byte " << b;
        }
        // Every byte, unassigned ones included, must convert back to itself.
        EXPECT_EQ(module::toCp1250(utf8), byte) << "byte " << b;
    }
    // Exactly five bytes are expected to have no character in the system's table.
    EXPECT_EQ(unassigned, 5);
}

TEST(Cp1250, PolishLettersAndStrangers) {
    EXPECT_EQ(module::toCp1250("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"),
              "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(module::toCp1250("a€b"), "a\x80"
                                       "b");
    // A character outside the code page gives one '?' whatever its UTF-8 length.
    EXPECT_EQ(module::toCp1250("日本"), "??");
    EXPECT_EQ(module::toCp1250("x\xFFy\xC5"), "x?y?"); // malformed UTF-8, a cut sequence at the end
    // The embedded NUL is kept, so conversion goes by length and not by terminator.
    EXPECT_EQ(module::fromCp1250(std::string("\0A", 2)), std::string("\0A", 2));
}

} // namespace
