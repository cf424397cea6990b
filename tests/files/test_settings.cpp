/*
 * Tests the 32-byte config record that encodeSettings writes and decodeSettings reads. They pin
 * the exact bytes of the defaults, check that flags, indices and the object number survive a round
 * trip, and check that the object number is cut to 12 characters. They also check that a shorter
 * input is refused while extra trailing bytes are ignored, and how the four variant flags pick the
 * variant and the default file name.
 */
#include "files/settings.h"

#include <gtest/gtest.h>

using files::Settings;
using module::Variant;

namespace {

// Copies the record into a plain byte vector, the form decodeSettings takes and EXPECT_EQ
// compares.
std::vector<std::uint8_t> bytesOf(const files::SettingsRecord& r) {
    return {r.begin(), r.end()};
}

TEST(Settings, FirstStartRecord) {
    const std::vector<std::uint8_t> expected{0x01, 0,   0,   0,   0,   0,    0,   0,   0,   0,   0,
                                             0,    6,   0,   0,   0,   0x0C, '+', '4', '8', '0', '0',
                                             '0',  '0', '0', '0', '0', '0',  '0', 0,   0,   0};
    EXPECT_EQ(bytesOf(files::encodeSettings(Settings{})), expected);
}

TEST(Settings, RoundTrip) {
    Settings s;
    s.trx1 = false;
    s.zizoR = true;
    s.dtr = true;
    s.portIndex = -1;
    s.baudIndex = 12;
    s.objectNumber = "+48601602603";
    const auto decoded = files::decodeSettings(bytesOf(files::encodeSettings(s)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, s);
    const auto record = files::encodeSettings(s);
    EXPECT_EQ(record[4], 0); // RTS first
    EXPECT_EQ(record[5], 1); // then DTR
}

TEST(Settings, ObjectNumberIsCutTo12) {
    Settings s;
    // Fourteen characters go in; the record keeps only the first 12.
    s.objectNumber = "+4860160260399";
    EXPECT_EQ(files::decodeSettings(bytesOf(files::encodeSettings(s)))->objectNumber, "+48601602603");
    auto bytes = bytesOf(files::encodeSettings(s));
    bytes[16] = 200; // a damaged length reads the 12 characters of the field
    EXPECT_EQ(files::decodeSettings(bytes)->objectNumber, "+48601602603");
}

TEST(Settings, ShortOrLongFiles) {
    auto bytes = bytesOf(files::encodeSettings(Settings{}));
    // One byte under the record size is refused, and so is an empty input.
    EXPECT_FALSE(files::decodeSettings(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)));
    EXPECT_FALSE(files::decodeSettings({}));
    // Eight extra 0x01 bytes beyond the 32-byte record are not read, so the defaults still decode.
    bytes.resize(40, 0x01);
    EXPECT_EQ(files::decodeSettings(bytes), Settings{});
}

TEST(Settings, OnlyDtr) {
    // With every byte zero except the DTR flag, only dtr comes back true, and the zero length
    // gives an empty object number.
    std::vector<std::uint8_t> bytes(32, 0);
    bytes[5] = 1;
    const auto s = files::decodeSettings(bytes);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->dtr);
    EXPECT_FALSE(s->rts);
    EXPECT_EQ(s->objectNumber, "");
}

TEST(Settings, VariantAndDefaultFile) {
    const struct {
        bool trx1, vaduD, zizoR, vozaR;
        Variant variant;
        const char* file;
    } rows[] = {
        // TRX1  VADU-D ZIZO-R VOZA-R  variant         file
        {true, false, false, false, Variant::Trx1, "default.gsm"},
        {false, true, false, false, Variant::VaduD, "default.gs1"},
        {false, false, true, false, Variant::ZizoR, "default.gs2"},
        {false, false, false, true, Variant::ZizoR, "default.gs3"},
        {false, false, false, false, Variant::Trx1, "default.gsm"},
        {true, true, true, true, Variant::VaduD, "default.gs1"},
        {false, false, true, true, Variant::ZizoR, "default.gs2"},
    };
    // VaduD wins when all four flags are set, and ZizoR wins over VozaR. With no flag set the
    // result falls back to Trx1. VozaR alone gives the ZizoR variant but its own file name.
    for (const auto& r : rows) {
        Settings s;
        s.trx1 = r.trx1;
        s.vaduD = r.vaduD;
        s.zizoR = r.zizoR;
        s.vozaR = r.vozaR;
        EXPECT_EQ(s.variant(), r.variant) << r.file;
        EXPECT_EQ(s.defaultFileName(), r.file);
    }
}

} // namespace
