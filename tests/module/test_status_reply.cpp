/*
 * Round-trips StatusCodes through statusReplyText and back through decodeStatus, so the builder
 * and the decoder must agree on every field's position and code meaning. A default StatusCodes
 * writes '0' in each coded field, as the exact layout in the last test shows, so a field left
 * alone reads back as ZWARTE or WYŁĄCZONE.
 */
#include "module/status.h"

#include <gtest/gtest.h>

namespace {

using module::StatusCodes;

// The same code means different things per field: 'R' and 'Z' are valid for inputs and relays but
// not for mains, and 'x' or 'n' are valid only for inputs and tamper.
TEST(StatusReply, EveryCodeOfEveryFieldReadsBackAsTheWindowShowsIt) {
    const struct {
        char code;
        const char* input;  // inputs and tamper
        const char* output; // relays
        const char* mains;
    } rows[] = {
        // code input             output         mains
        {'1', "ROZWARTE", "ZAŁĄCZONE", "OK"},
        {'R', "ROZWARTE", "WYŁĄCZONE", "BŁĘDNE DANE"},
        {'0', "ZWARTE", "WYŁĄCZONE", "BRAK"},
        {'Z', "ZWARTE", "ZAŁĄCZONE", "BŁĘDNE DANE"},
        {'x', "ZABLOKOWANE", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {'X', "ZABLOKOWANE", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {'n', "NIEOBSŁUGIWANE", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {'N', "NIEOBSŁUGIWANE", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {'2', "BŁĘDNE DANE", "BŁĘDNE DANE", "BŁĘDNE DANE"},
    };
    for (const auto& r : rows) {
        // One field at a time carries the code, so that a field read from its neighbour's place shows.
        for (std::size_t i = 0; i < 8; ++i) {
            StatusCodes codes;
            codes.inputs[i] = r.code;
            const auto report = module::decodeStatus(module::statusReplyText(codes));
            for (std::size_t j = 0; j < 8; ++j)
                EXPECT_EQ(report.inputs[j], j == i ? r.input : "ZWARTE")
                    << "input " << i + 1 << " " << r.code;
            EXPECT_EQ(report.tamper, "ZWARTE");
        }
        // Tamper, mains and output 2 are separate fields, so one reply can carry the code in all
        // three. Output 1 is checked to stay off here and is set alone below, which shows that the
        // two relays are not swapped.
        StatusCodes codes;
        codes.tamper = r.code;
        codes.mains = r.code;
        codes.output2 = r.code;
        auto report = module::decodeStatus(module::statusReplyText(codes));
        EXPECT_EQ(report.tamper, r.input) << r.code;
        EXPECT_EQ(report.mains, r.mains) << r.code;
        EXPECT_EQ(report.output1, "WYŁĄCZONE") << r.code;
        EXPECT_EQ(report.output2, r.output) << r.code;
        // Back to defaults, so that only output 1 carries the code.
        codes = {};
        codes.output1 = r.code;
        report = module::decodeStatus(module::statusReplyText(codes));
        EXPECT_EQ(report.output1, r.output) << r.code;
        EXPECT_EQ(report.output2, "WYŁĄCZONE") << r.code;
    }
}

// With no version the reply is 105 characters, and a version adds one separating space plus its
// characters, so 9 characters give 115 and 11 give 117. Longer versions are cut to 11, a
// one-character signal is padded with a space, and a three-digit since-test loses its last digit.
TEST(StatusReply, CarriesSignalTimeSinceTestAndVersionInTheLengthsTheWindowHandles) {
    const struct {
        const char* signal;
        const char* sinceTest;
        const char* version;
        std::size_t length;
        const char* signalShown;
        const char* sinceTestShown;
        const char* versionShown;
    } rows[] = {
        // signal sinceTest version        length signal  since  version shown
        {"27", "13", "", 105, "27", "13", "\"TRX1\""},
        {"05", "99", "VADU-D A7", 115, "05", "99", "VADU-D A7"},
        {"31", "00", "ZIZO-R 1.23", 117, "31", "00", "ZIZO-R 1.23"},
        {"31", "00", "ZIZO-R 1.234567", 117, "31", "00", "ZIZO-R 1.23"},
        {"7", "123", "A", 107, "7 ", "12", "A"},
    };
    for (const auto& r : rows) {
        StatusCodes codes;
        codes.signal = r.signal;
        codes.sinceTest = r.sinceTest;
        codes.version = r.version;
        const std::string text = module::statusReplyText(codes);
        EXPECT_EQ(text.size(), r.length) << text;
        // rfind with start 0 can only match at the beginning, so this checks that the reply starts
        // with the status keyword.
        EXPECT_EQ(text.rfind("KAVLOR :", 0), 0u) << text;
        const auto report = module::decodeStatus(text);
        EXPECT_EQ(report.signal, r.signalShown) << text;
        EXPECT_EQ(report.sinceTest, r.sinceTestShown) << text;
        EXPECT_EQ(report.version, r.versionShown) << text;
    }
}

TEST(StatusReply, StandsAsAModuleWritesIt) {
    StatusCodes codes;
    codes.inputs = {'1', 'Z', 'R', 'x', 'N', '0', '0', 'n'};
    codes.signal = "18";
    codes.sinceTest = "04";
    codes.output1 = '1';
    codes.version = "VADU-D A7";
    EXPECT_EQ(module::statusReplyText(codes),
              "KAVLOR : ZAS:1  WE1:1  WE2:Z  WE3:R  WE4:x  WE5:N  WE6:0  WE7:0  "
              "WE8:n SAB:0 GSM:18  TST:04  WY1:1  WY2:0 VADU-D A7");
}

} // namespace
