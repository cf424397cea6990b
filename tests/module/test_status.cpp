/*
 * Checks decodeStatus against status replies laid out at fixed character positions. reply() builds
 * them so that each field can be set alone and the rest left as dots. The tests cover every code
 * of the coded fields, the free-text signal, since-test and version fields, counting by characters
 * rather than bytes, and replies too short to hold every field.
 */
#include "module/status.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A status reply of `length` characters: "KAVLOR :" and dots, with characters placed at positions.
std::string reply(std::size_t length, const std::map<std::size_t, std::string>& at = {}) {
    std::string text = "KAVLOR :";
    text.resize(length, '.');
    for (const auto& [position, s] : at)
        text.replace(position - 1, s.size(), s);
    return text.substr(0, length);
}

TEST(Status, InputCodes) {
    const std::pair<const char*, const char*> rows[] = {
        {"1", "ROZWARTE"},    {"R", "ROZWARTE"},    {"0", "ZWARTE"},         {"Z", "ZWARTE"},
        {"x", "ZABLOKOWANE"}, {"X", "ZABLOKOWANE"}, {"n", "NIEOBSŁUGIWANE"}, {"N", "NIEOBSŁUGIWANE"},
        {"2", "BŁĘDNE DANE"}, {"r", "BŁĘDNE DANE"}, {" ", "BŁĘDNE DANE"},
    };
    for (const auto& [code, shown] : rows) {
        // Input n sits at 21 + 7*(n-1), and tamper sits at 76. Any code outside the eight known
        // ones, including lower-case r and a space, reads as BŁĘDNE DANE.
        const std::size_t positions[] = {21, 28, 35, 42, 49, 56, 63, 70};
        for (std::size_t i = 0; i < 8; ++i) {
            const auto report = module::decodeStatus(reply(117, {{positions[i], code}}));
            EXPECT_EQ(report.inputs[i], shown) << "input " << i + 1 << " '" << code << "'";
        }
        EXPECT_EQ(module::decodeStatus(reply(117, {{76, code}})).tamper, shown) << code;
    }
}

TEST(Status, MainsAndOutputs) {
    const struct {
        const char* code;
        const char* mains;
        const char* output;
    } rows[] = {
        // code  mains          output
        {"1", "OK", "ZAŁĄCZONE"},
        {"0", "BRAK", "WYŁĄCZONE"},
        {"Z", "BŁĘDNE DANE", "ZAŁĄCZONE"},
        {"R", "BŁĘDNE DANE", "WYŁĄCZONE"},
        {"x", "BŁĘDNE DANE", "BŁĘDNE DANE"},
    };
    for (const auto& r : rows) {
        // Mains at 14 knows only 1 and 0, while the outputs at 98 and 105 also take Z as on and R
        // as off.
        const auto report = module::decodeStatus(reply(117, {{14, r.code}, {98, r.code}, {105, r.code}}));
        EXPECT_EQ(report.mains, r.mains) << r.code;
        EXPECT_EQ(report.output1, r.output) << r.code;
        EXPECT_EQ(report.output2, r.output) << r.code;
    }
}

TEST(Status, FullReply) {
    const auto report = module::decodeStatus(reply(130, {{14, "1"},
                                                         {21, "R"},
                                                         {28, "0"},
                                                         {76, "Z"},
                                                         {82, "27"},
                                                         {90, "13"},
                                                         {98, "R"},
                                                         {105, "Z"},
                                                         {107, "VADU-D v2.1"}}));
    EXPECT_EQ(report.mains, "OK");
    EXPECT_EQ(report.inputs[0], "ROZWARTE");
    EXPECT_EQ(report.inputs[1], "ZWARTE");
    EXPECT_EQ(report.tamper, "ZWARTE");
    EXPECT_EQ(report.signal, "27");
    EXPECT_EQ(report.sinceTest, "13");
    EXPECT_EQ(report.output1, "WYŁĄCZONE");
    EXPECT_EQ(report.output2, "ZAŁĄCZONE");
    EXPECT_EQ(report.version, "VADU-D v2.1");
}

TEST(Status, Version) {
    EXPECT_EQ(module::decodeStatus(reply(106)).version, "\"TRX1\"");
    EXPECT_EQ(module::decodeStatus(reply(107, {{107, "7"}})).version, "7");
    EXPECT_EQ(module::decodeStatus(reply(117, {{107, "ZIZO-R 1.23"}})).version, "ZIZO-R 1.23");
    // Version is read from position 107 for at most 11 characters, so 15 placed there give 11.
    // With nothing at 107 it falls back to "TRX1" in quotes.
    EXPECT_EQ(module::decodeStatus(reply(125, {{107, "ABCDEFGHIJKLMNO"}})).version, "ABCDEFGHIJK");
}

// Positions count characters: a Polish letter early in the text moves no field.
TEST(Status, PositionsCountCharacters) {
    std::string text = reply(117, {{14, "1"}, {82, "31"}, {107, "wersja 1.0"}});
    text.replace(2, 1, "Ł"); // two bytes in place of one character
    const auto report = module::decodeStatus(text);
    EXPECT_EQ(report.mains, "OK");
    EXPECT_EQ(report.signal, "31");
    // The text is still 117 characters long, so version runs from 107 to 117: the ten characters
    // of "wersja 1.0" plus one padding dot.
    EXPECT_EQ(report.version, "wersja 1.0.");
}

TEST(Status, ShortReplies) {
    const auto empty = module::decodeStatus("");
    EXPECT_EQ(empty.mains, "BŁĘDNE DANE");
    EXPECT_EQ(empty.inputs[7], "BŁĘDNE DANE");
    EXPECT_EQ(empty.output2, "BŁĘDNE DANE");
    EXPECT_EQ(empty.signal, "");
    EXPECT_EQ(empty.version, "\"TRX1\"");

    const auto cut = module::decodeStatus(reply(82, {{14, "0"}, {21, "1"}, {82, "3"}}));
    EXPECT_EQ(cut.mains, "BRAK");
    EXPECT_EQ(cut.inputs[0], "ROZWARTE");
    // Since-test at 90 and the outputs lie wholly past the end, giving an empty field and BŁĘDNE
    // DANE.
    EXPECT_EQ(cut.signal, "3"); // what there is of it
    EXPECT_EQ(cut.sinceTest, "");
    EXPECT_EQ(cut.output1, "BŁĘDNE DANE");

    // A truncated multi-byte character at the end is one character, not a read past the end.
    const auto broken = module::decodeStatus(reply(13) + "\xC5");
    // The lone lead byte is character 14, the mains field, and it decodes as an unknown code.
    EXPECT_EQ(broken.mains, "BŁĘDNE DANE");
}

} // namespace
