#include "pdu/encoder.h"

#include <gtest/gtest.h>

#include <string>

using namespace pdu;

namespace {

std::string hexOf(const std::string& octets) {
    std::string s = octets;
    MakeHexString(s);
    return s;
}

} // namespace

TEST(Encoder, WorkedExamples) {
    struct Case {
        const char* smsc;
        const char* number;
        const char* text;
        bool report;
        const char* pdu;
        int length;
    };
    const Case cases[] = {
        // smsc          number            text   report pdu                                         length
        {"", "+48000000000", "abc", false, "0011000B918400000000F00000A80361F118", 17},
        {"", "+48000000000", "abc", true, "0031000B918400000000F00000A80361F118", 17},
        {"", "+48000000000", "", false, "0011000B918400000000F00000A800", 14},
        {"", "+48600123456", "a", false, "0011000B918406103254F60000A80161", 15},
        {"", "600123456", "a", false, "001100098106103254F60000A80161", 14},   // national: type 81, odd count
        {"", "+4860012345", "a", false, "0011000A9184061032540000A80161", 14}, // even count: no filler
        {"48601000310", "+48000000000", "a", false, "07918406010013F011000B918400000000F00000A80161", 15},
    };
    for (const auto& c : cases) {
        const SubmitPdu r = SMSTextEncoder(c.smsc, c.number, c.text, c.report);
        EXPECT_EQ(r.pdu, c.pdu) << c.number << " " << c.text;
        EXPECT_EQ(r.length, c.length) << c.number << " " << c.text;
    }
}

TEST(Encoder, SemiOctets) {
    EXPECT_EQ(MakeSemiOctet("48000000000"), "8400000000F0");
    EXPECT_EQ(MakeSemiOctet("4812"), "8421");
    EXPECT_EQ(MakeSemiOctet("0"), "F0");
    EXPECT_EQ(MakeSemiOctet(""), "");
}

TEST(Encoder, PackingOfSevenAndEightCharacters) {
    // Eight septets fill seven octets exactly; seven leave the last octet's high bit clear.
    EXPECT_EQ(hexOf(PackToNBit(7, "abcdefgh")), "61F1985C369FD1");
    EXPECT_EQ(hexOf(PackToNBit(7, "abcdefg")), "61F1985C369F01");
    EXPECT_EQ(hexOf(PackToNBit(7, "hellohello")), "E8329BFD4697D9EC37");
    EXPECT_EQ(PackToNBit(7, ""), "");
}

TEST(Encoder, GsmSubstitutions) {
    // "$" and "_" go to GSM positions 02 and 11; "@" stays 40 as the module expects.
    EXPECT_EQ(TranslateText("$_@#%&+"), std::string("\x02\x11@#%&+"));
    const SubmitPdu r = SMSTextEncoder("", "+48000000000", "$");
    EXPECT_EQ(r.pdu.substr(r.pdu.size() - 4), "0102");
    EXPECT_EQ(SMSTextEncoder("", "+48000000000", "_").pdu.substr(28), "0111");
    EXPECT_EQ(SMSTextEncoder("", "+48000000000", "@").pdu.substr(28), "0140");
}

TEST(Encoder, CharactersBeyondAsciiNeverSpillIntoNeighbours) {
    EXPECT_EQ(TranslateText("Włącz żółć ĄĘŚŹŻŁŃÓĆ"), "Wlacz zolc AESZZLNOC");
    EXPECT_EQ(TranslateText("a€b"), "a?b");
    EXPECT_EQ(TranslateText("x\xFFy"), "x?y");           // a stray byte is one character, not a swallowed run
    EXPECT_EQ(TranslateText("\xC5"), "?");               // truncated sequence at the end
    EXPECT_EQ(TranslateText("\xF0\x9F\x98\x80z"), "?z"); // a four-byte character
    // The packed septets of a text with a Polish letter equal those of its transliteration.
    EXPECT_EQ(SMSTextEncoder("", "+48000000000", "ząb").pdu, SMSTextEncoder("", "+48000000000", "zab").pdu);
}

TEST(Encoder, RefusesWhatCannotBeSent) {
    EXPECT_THROW(SMSTextEncoder("", "", "abc"), EncodeError);
    EXPECT_THROW(SMSTextEncoder("", "+4800000000000000000000", "abc"), EncodeError);
    EXPECT_NO_THROW(SMSTextEncoder("", "+48000000000", std::string(160, 'x')));
    EXPECT_THROW(SMSTextEncoder("", "+48000000000", std::string(161, 'x')), EncodeError);
    const SubmitPdu full = SMSTextEncoder("", "+48000000000", std::string(160, 'x'));
    EXPECT_EQ(full.pdu.substr(28, 2), "A0");
    EXPECT_EQ(full.length, 14 + 140);
}
