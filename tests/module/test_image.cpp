/*
 * Checks the module image built from a ModuleConfig and the programming messages cut from it:
 * default message texts, single bytes at image offsets for each field encoding, refusal through
 * ValueError of values without an encoding, and the module side that stores received messages. A
 * message is a five-character head followed by two hex digits per image byte, and imageHex uses
 * the same two digits per byte. The expectations are fixed hex strings, so any change to an
 * encoding shows up as changed constants here.
 */
#include "module/image.h"

#include <gtest/gtest.h>

#include <string>

using module::Image;
using module::Message;
using module::ModuleConfig;
using module::Variant;

namespace {

// The payloads (after the five-character head) that the initial window values give.
const std::string kDefaultZap1 =
    "02003C00000804"
    "5927"
    "001E4E424C5001415A505A03413850380341375037034136503603413550350341345034034133"
    "503303413250320341315031034F42434203001402140F30300A01";
// Six bytes, then six telephone slots of six bytes each holding +48000000000, then "5927" twice:
// 46 bytes, 92 hex digits, 97 characters with the head.
const std::string kDefaultZap2 = "667818584050"
                                 "480000000000480000000000480000000000480000000000480000000000480000000000"
                                 "59275927";
// ZAN3 as the module should receive it with the initial values; then the four digits of `pasek`.
const std::string kDefaultZan3 =
    "1000000000FFFF33414C504C034800000000001F30696E7465726E65740000000000000000000000000"
    "0000000000000000000000000111111FFFFFFFFFFFFFF0000000000"
    "5927"
    "FF2A05FF";
// ZAD3 differs only in byte 146 and in the dialler number (twelve zeros).
const std::string kDefaultZad3 = [] {
    // The payload starts at image byte 127, so byte 146 lies at hex position 2 × (146 − 127) = 38
    // and the six dialler bytes from 181 take twelve hex digits from position 108.
    std::string s = kDefaultZan3;
    s.replace(2 * (146 - 127), 2, "1B");
    s.replace(2 * (181 - 127), 12, "000000000000");
    return s;
}();

// Programming can change the configuration, as the failure-signal tests show, so it takes a
// non-const reference.
std::string program(ModuleConfig& c, Variant v, Message m) {
    return module::programmingMessage(c, v, m);
}

// Programs a fresh initial configuration, for tests that need no changes of their own.
std::string program(Variant v, Message m) {
    ModuleConfig c = ModuleConfig::initial();
    return program(c, v, m);
}

// Hex of `count` image bytes from image offset `first`.
std::string bytesAt(const ModuleConfig& c, Variant v, int first, int count) {
    return module::imageHex(module::buildImage(c, v), first, count);
}

TEST(Image, DefaultMessages) {
    const struct {
        Variant variant;
        Message message;
        std::string text;
    } rows[] = {
        {Variant::Trx1, Message::Zap1, "ZAP1:" + kDefaultZap1},
        {Variant::Trx1, Message::Zap2, "ZAP2:" + kDefaultZap2},
        {Variant::VaduD, Message::Zap1, "ZAP1:" + kDefaultZap1},
        {Variant::ZizoR, Message::Zan3, "ZAN3:" + kDefaultZan3},
        {Variant::VaduD, Message::Zad3, "ZAD3:" + kDefaultZad3},
    };
    for (const auto& r : rows)
        EXPECT_EQ(program(r.variant, r.message), r.text) << module::messageHead(r.message);
    // 155 is the five-character head plus 75 bytes at two hex digits each; ZAP2's 97 is 5 + 46 ×
    // 2.
    EXPECT_EQ(program(Variant::Trx1, Message::Zap1).size(), 155u);
    EXPECT_EQ(program(Variant::Trx1, Message::Zap2).size(), 97u);
    EXPECT_EQ(program(Variant::ZizoR, Message::Zan3).size(), 155u);
}

TEST(Image, InitialValueBytes) {
    const ModuleConfig c = ModuleConfig::initial();
    const struct {
        int offset;
        const char* hex;
    } rows[] = {
        // byte  value
        {9, "00"},  {66, "00"}, {147, "30"}, {198, "FF"}, {199, "2A"}, {200, "05"}, {201, "FF"}, {15, "01"},
        {20, "03"}, {25, "03"}, {60, "03"},  {65, "03"},  {127, "10"}, {139, "03"}, {179, "00"}, {180, "00"},
    };
    // VaduD is used because its image holds the bytes of all three of its messages, from byte 9 of
    // ZAP1 to byte 201 of ZAD3.
    for (const auto& r : rows)
        EXPECT_EQ(bytesAt(c, Variant::VaduD, r.offset, 1), r.hex) << "byte " << r.offset;
    // The event block of window column 1 (IN8 "A1" / IN8p "P1").
    EXPECT_EQ(bytesAt(c, Variant::Trx1, 56, 5), "4131503103");
}

// Byte 146 depends on the variant as well as the boxes: with initial values VaduD gives 1B and the
// others 1F; a null config row stands for the initial configuration.
TEST(Image, ContactIdFlagsPerVariant) {
    ModuleConfig all = ModuleConfig::initial();
    for (const char* box : {"Linia", "CIDgsm", "CIDpot", "CID"})
        all.setChecked(box, true);
    ModuleConfig cidOnly = ModuleConfig::initial();
    cidOnly.setChecked("CID", true);
    const struct {
        const ModuleConfig* config;
        Variant variant;
        const char* byte146;
    } rows[] = {
        // config                        variant          byte 146
        {nullptr, Variant::VaduD, "1B"}, {nullptr, Variant::ZizoR, "1F"}, {nullptr, Variant::Trx1, "1F"},
        {&all, Variant::VaduD, "EB"},    {&all, Variant::ZizoR, "2F"},    {&cidOnly, Variant::VaduD, "0B"},
    };
    const ModuleConfig initial = ModuleConfig::initial();
    for (const auto& r : rows)
        EXPECT_EQ(bytesAt(r.config ? *r.config : initial, r.variant, 146, 1), r.byte146)
            << module::variantName(r.variant);
}

// Bytes 132..134 hold the port in pairs of decimal digits counted from the right, each pair as a
// binary byte, with FF for a missing leading pair: "23456" splits into 2, 34, 56 and gives 02 22
// 38, "2001" gives FF 14 01. Spaces are dropped (" 8 0 " reads as 80, 0x50), "123456" gives the
// bytes of 12345, and 70000 gives those of 65535.
TEST(Image, PortEncodings) {
    const struct {
        const char* port;
        const char* bytes;
    } rows[] = {
        // Porta text  bytes 132..134
        {"51   ", "FFFF33"}, {"51", "FFFF33"},    {"2001", "FF1401"},   {"23456", "022238"},
        {"65535", "063723"}, {"70000", "063723"}, {"", "FFFF00"},       {"     ", "FFFF00"},
        {"100", "FF0100"},   {" 8 0 ", "FFFF50"}, {"123456", "01172D"}, {"10000", "01FF00"},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setText("Porta", r.port);
        EXPECT_EQ(bytesAt(c, Variant::ZizoR, 132, 3), r.bytes) << "'" << r.port << "'";
    }
}

// The rows fit these bits of byte 9: RodzTest bit 0 gives 01 and bit 1 gives 20, TypTest 02, relay
// 1 closed 04, relay 2 closed 08 and CheckBox28 10; with CheckBox28 the 08 bit is cleared, so the
// last row gives 01 + 20 + 02 + 04 + 10 = 37.
TEST(Image, TestAndRelayBits) {
    const struct {
        int rodzTest, typTest;
        bool relay1Closed, relay2Closed, failureSignal;
        const char* byte9;
    } rows[] = {
        // RodzTest TypTest relay1 relay2 CheckBox28  byte 9
        {0, 0, false, false, false, "00"}, {1, 0, false, false, false, "01"},
        {2, 0, false, false, false, "20"}, {3, 1, true, true, false, "2F"},
        {0, 1, false, false, false, "02"}, {0, 0, true, false, false, "04"},
        {0, 0, false, true, false, "08"},  {0, 0, false, true, true, "10"},
        {3, 1, true, true, true, "37"},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setIndex("RodzTest", r.rodzTest);
        c.setIndex("TypTest", r.typTest);
        c.setChecked(r.relay1Closed ? "RadioButton4" : "RadioButton5", true);
        c.setChecked(r.relay2Closed ? "RadioButton6" : "RadioButton7", true);
        c.setChecked("CheckBox28", r.failureSignal);
        const std::string zap1 = program(c, Variant::Trx1, Message::Zap1);
        // Five characters skip the head and each byte takes two hex digits.
        EXPECT_EQ(zap1.substr(5 + 2 * 9, 2), r.byte9)
            << r.rodzTest << r.typTest << r.relay1Closed << r.relay2Closed;
        // Programming shows a failure-signalling relay 2 as open.
        EXPECT_EQ(c.checked("RadioButton7"), !r.relay2Closed || r.failureSignal);
    }
}

// The change to relay 2 happens whichever message is programmed, even ZAP2 and ZAN3, which do not
// carry byte 9.
TEST(Image, FailureSignalOpensRelay2WhateverIsSent) {
    for (const Message m : {Message::Zap1, Message::Zap2, Message::Zan3}) {
        ModuleConfig c = ModuleConfig::initial();
        c.setChecked("RadioButton6", true);
        c.setChecked("CheckBox28", true);
        program(c, Variant::ZizoR, m);
        EXPECT_TRUE(c.checked("RadioButton7"));
        EXPECT_FALSE(c.checked("RadioButton6"));
    }
}

// Counts are stored as binary bytes, not decimal digits: the pair 24 and 3 gives 99 (0x63),
// IloscProb "10" gives 0A at byte 68 and mono_t "30 sek." gives 1E at byte 200.
TEST(Image, CountsAndQuarterHours) {
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("CzasTestGodz", 24);
    c.setIndex("CzasTestKwad", 3);
    c.setIndex("CzasZasGodz", 0);
    c.setIndex("CzasZas", 0);
    c.setIndex("LimitCzas", 98); // "198" minutes
    c.setIndex("IloscProb", 9);  // "10"
    c.setIndex("mono_t", 29);    // "30 sek."
    c.setIndex("Box2", 31);
    c.setIndex("Box3", 7);
    EXPECT_EQ(bytesAt(c, Variant::VaduD, 5, 2), "0063");
    EXPECT_EQ(bytesAt(c, Variant::VaduD, 74, 1), "63");
    EXPECT_EQ(bytesAt(c, Variant::VaduD, 68, 1), "0A");
    EXPECT_EQ(bytesAt(c, Variant::VaduD, 199, 2), "FF1E");
}

// An index of -1 marks the rows that type a text instead; "30 sek.", "60" and "brak" give the same
// byte as indices 2, 3 and 0.
TEST(Image, ShortTestPeriod) {
    const struct {
        int index;
        const char* typed;
        const char* byte127;
    } rows[] = {
        // index typed       byte 127
        {0, nullptr, "04"},    {1, nullptr, "08"}, {2, nullptr, "10"}, {3, nullptr, "18"},
        {-1, "30 sek.", "10"}, {-1, "60", "18"},   {-1, "brak", "04"},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        if (r.typed)
            c.setText("test_gprs", r.typed);
        else
            c.setIndex("test_gprs", r.index);
        EXPECT_EQ(bytesAt(c, Variant::ZizoR, 127, 1), r.byte127) << r.index;
    }
}

// A phone is stored as packed decimal digits: the two-digit country code, a 0, then the nine
// digits, e.g. "+44123456789" gives 44 01 23 45 67 89. MaskEdit2 at byte 191 takes five bytes and
// keeps no country code, and the slot at 75 keeps its initial bytes.
TEST(Image, TelephoneSlots) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("MaskEditGlowny", "+44123456789");
    c.setText("Prog1", "+48987654321");
    c.setText("MaskEditKlient", "+48111222333");
    c.setText("techniczny", "+48500600700");
    c.setText("MaskEdit2", "+48601602603");
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 93, 6), "440123456789");
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 81, 6), "480987654321");
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 111, 6), "480111222333");
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 140, 6), "480500600700");
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 191, 5), "0601602603");
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 75, 6), "667818584050");
}

// VaduD packs the digits two to a byte, dropping spaces, filling with F and keeping twelve digits
// at most; ZizoR and Trx1 write 111111FFFFFF whatever the text.
TEST(Image, DiallerNumber) {
    const struct {
        const char* centrala;
        Variant variant;
        const char* bytes;
    } rows[] = {
        {"56 78       ", Variant::VaduD, "5678FFFFFFFF"},  {"56 78", Variant::ZizoR, "111111FFFFFF"},
        {"000000000000", Variant::VaduD, "000000000000"},  {"", Variant::VaduD, "FFFFFFFFFFFF"},
        {"1234567890123", Variant::VaduD, "123456789012"}, {"12345", Variant::Trx1, "111111FFFFFF"},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setText("centrala", r.centrala);
        EXPECT_EQ(bytesAt(c, r.variant, 181, 6), r.bytes) << r.centrala;
    }
}

// "łódź.pl" becomes Windows-1250 bytes B3 F3 64 9F 2E 70 6C followed by a 00.
TEST(Image, TextsInWindows1250) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("Apeen", "łódź.pl");
    c.setText("IN8", "ŁA");
    c.setText("KodTest", "T");
    c.setText("INT", "");
    const Image image = module::buildImage(c, Variant::ZizoR);
    EXPECT_EQ(module::imageHex(image, 148, 8), "B3F3649F2E706C00");
    EXPECT_EQ(module::imageHex(image, 56, 2), "A341");
    EXPECT_EQ(module::imageHex(image, 71, 2), "5420"); // an empty place counts as a space
    // An empty INT fills both of its places with spaces.
    EXPECT_EQ(module::imageHex(image, 135, 2), "2020");
}

std::string repeated(const std::string& hex, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += hex;
    return s;
}

TEST(Image, ApnIsCutToItsField) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("Apeen", std::string(30, 'a'));
    // Thirty characters leave the 31st byte of the field and byte 179 after it at zero.
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 148, 32), repeated("61", 30) + "0000");
    // A longer text (a file holds up to 40 characters) fills all 31 bytes and stops there.
    c.setText("Apeen", std::string(40, 'b'));
    EXPECT_EQ(bytesAt(c, Variant::ZizoR, 148, 33), repeated("62", 31) + "0000");
}

// Each trigger box clears one bit of a byte that is otherwise FF: Xs clears 80, X1 40 and so on
// down to X7 at 01, and the W boxes follow the same order in byte 201, so W4 clears 08.
TEST(Image, RelayTriggersAreInverted) {
    const struct {
        const char* box;
        int offset;
        const char* byte;
    } rows[] = {
        {"Xs", 198, "7F"}, {"X1", 198, "BF"}, {"X7", 198, "FE"}, {"Ws", 201, "7F"}, {"W4", 201, "F7"}};
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setChecked(r.box, true);
        EXPECT_EQ(bytesAt(c, Variant::VaduD, r.offset, 1), r.byte) << r.box;
    }
}

// A value with no encoding stops that message only, naming the control; nothing is half-built.
TEST(Image, ValuesWithoutEncodingAreRefused) {
    const struct {
        const char* control;
        const char* text; // typed or set text
        int index;        // or an index outside the list, when text is null
        Message message;
    } rows[] = {
        // control        text              index message
        {"CzasTestGodz", "abc", 0, Message::Zap1},
        {"CzasTestKwad", "10", 0, Message::Zap1},
        {"LimitSms", nullptr, 500, Message::Zap1},
        {"TypTest", nullptr, -1, Message::Zap1},
        {"RodzTest", nullptr, 9, Message::Zap1},
        {"Prog1", "+48123", 0, Message::Zap2},
        {"MaskEditGlowny", "+4812345678_", 0, Message::Zap2},
        {"MaskEditZapas", "+48 12345678", 0, Message::Zap2},
        {"Box2", "40 sek.", 0, Message::Zan3},
        {"Box3", "", 0, Message::Zan3},
        {"mono_t", "x", 0, Message::Zan3},
        {"test_gprs", "20 sek.", 0, Message::Zan3},
        {"pasek", "59_7", 0, Message::Zan3},
        {"IP", "10.0.0.256", 0, Message::Zan3},
        {"IP", "10.0.0", 0, Message::Zan3},
        {"IP", "a.b.c.d", 0, Message::Zan3},
        {"MaskEdit2", "+48", 0, Message::Zan3},
        {"techniczny", "", 0, Message::Zan3},
    };
    // Each row breaks one field of one message: that message must throw a ValueError naming the
    // control, and a message that goes out counts as a failure.
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        if (r.text)
            c.setText(r.control, r.text);
        else
            c.setIndex(r.control, r.index);
        try {
            program(c, Variant::ZizoR, r.message);
            ADD_FAILURE() << r.control << " was sent";
        } catch (const module::ValueError& e) {
            EXPECT_EQ(e.control(), r.control);
        }
        // The other messages do not carry the field and still go out.
        for (const Message other : {Message::Zap1, Message::Zap2, Message::Zan3}) {
            if (other != r.message) {
                EXPECT_NO_THROW(program(c, Variant::ZizoR, other)) << r.control;
            }
        }
    }
}

// Each dotted part becomes one byte, leading zeros are accepted, an empty text gives four zero
// bytes and a blank part gives 0.
TEST(Image, AddressFieldForms) {
    const struct {
        const char* ip;
        const char* bytes;
    } rows[] = {{"0.0.0.0", "00000000"},
                {"192.168.001.010", "C0A8010A"},
                {"", "00000000"},
                {"10. .1.255", "0A0001FF"}};
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setText("IP", r.ip);
        EXPECT_EQ(bytesAt(c, Variant::VaduD, 128, 4), r.bytes) << r.ip;
    }
}

TEST(Image, GprsMessageOfVariant) {
    EXPECT_EQ(module::gprsMessage(Variant::Trx1), std::nullopt);
    // Trx1 has no GPRS message; VaduD uses ZAD3 and ZizoR uses ZAN3.
    EXPECT_EQ(module::gprsMessage(Variant::VaduD), Message::Zad3);
    EXPECT_EQ(module::gprsMessage(Variant::ZizoR), Message::Zan3);
}

// The module's side: a received message lands in its image at the place it came from.
TEST(Image, ModuleStoresWhatItReceives) {
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("LimitSms", 3);
    c.setText("Prog1", "+48123123123");
    c.setText("Apeen", "abc");
    const Image sent = module::buildImage(c, Variant::VaduD);

    Image module = module::imageTemplate();
    for (const Message m : {Message::Zap1, Message::Zap2, Message::Zad3})
        EXPECT_EQ(module::storeProgrammingMessage(module, module::messageText(sent, m)), m);
    // ZAP1 covers bytes 0..74, ZAP2 75..120 and ZAD3 127..201, so bytes 121..126 keep the
    // template's values and are skipped.
    for (std::size_t i = 0; i < module.size(); ++i) {
        if (i < 121 || i > 126) {
            EXPECT_EQ(module[i], sent[i]) << i;
        }
    }

    const Image before = module;
    std::string broken = module::messageText(sent, Message::Zap1);
    // A non-hex character inside the payload; with a cut ZAP2, a read-request head and the empty
    // text, each must be refused and leave the image as it was.
    broken[100] = 'x';
    for (const std::string& text : {broken, std::string("ZAP2:4800"), std::string("ODCZ1:00"), std::string()})
        EXPECT_EQ(module::storeProgrammingMessage(module, text), std::nullopt) << text;
    EXPECT_EQ(module, before);
}

} // namespace
