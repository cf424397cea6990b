/*
 * Checks how module::applyReply reads a module's reply text into a ModuleConfig, using replies
 * that module::replyText renders from an image built by module::buildImage. The reply helper
 * patches chosen bytes of such a text, so each test sets only the fields it examines. The tests
 * then check the loaded values and the result's versionText, firmware, changedCheckBoxes and
 * notLoaded, and that malformed text throws ReplyError without touching the configuration. The
 * last test programs random configurations for each variant, reads the three replies back into an
 * initial configuration, and expects the same values and the same programming messages.
 */
#include "module/reply.h"

#include "config_generator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using module::Image;
using module::ModuleConfig;
using module::ReplyKind;
using module::Variant;

namespace {

// A reply carrying the image a module with the initial values holds, with some bytes replaced.
std::string reply(ReplyKind kind, std::initializer_list<std::pair<int, const char*>> bytes = {}) {
    // The image is built from the initial values and the VaduD variant, so any byte not replaced
    // below holds what an initial VaduD module would send.
    Image image = module::buildImage(ModuleConfig::initial(), Variant::VaduD);
    std::string text = module::replyText(image, kind);
    // Each reply kind starts at its own image offset, and the text holds a six-character head
    // followed by two hex digits per byte. Byte 9 of a Parameters reply therefore sits at 6 + 2 *
    // 9 = 24, and byte 132 of a GPRS reply at 6 + 2 * (132 - 127) = 16.
    const int first = kind == ReplyKind::Parameters ? 0 : kind == ReplyKind::Numbers ? 75 : 127;
    for (const auto& [offset, hex] : bytes)
        text.replace(6 + 2 * static_cast<std::size_t>(offset - first), 2, hex);
    return text;
}

// replyHead looks only at the start of the text. The rows accept ? and the two-byte Ó in place of
// O, while a leading space, lower case, or a text as short as ODC gives None; OXXXX is the
// read-error head.
TEST(Reply, Heads) {
    const struct {
        const char* text;
        module::ReplyHead head;
    } rows[] = {
        {"ODCZ1:00", module::ReplyHead::Parameters},
        {"ODCZ2:", module::ReplyHead::Numbers},
        {"ODCN3:", module::ReplyHead::GprsZizoR},
        {"ODCD3:", module::ReplyHead::GprsVaduD},
        {"?DCZ1:", module::ReplyHead::Parameters},
        {"ÓDCZ2:", module::ReplyHead::Numbers},
        {"OXXXX", module::ReplyHead::ReadError},
        {" ODCZ1:", module::ReplyHead::None},
        {"", module::ReplyHead::None},
        {"O", module::ReplyHead::None},
        {"ODC", module::ReplyHead::None},
        {"odcz1:", module::ReplyHead::None},
    };
    for (const auto& r : rows)
        EXPECT_EQ(module::replyHead(r.text), r.head) << r.text;
    // gprsReplyKind picks the GPRS reply word by variant: ODCD3 for VaduD and ODCN3 for ZizoR.
    EXPECT_EQ(module::requestText(ReplyKind::GprsZizoR), "ODCN3");
    EXPECT_EQ(module::requestText(module::gprsReplyKind(Variant::VaduD)), "ODCD3");
    EXPECT_EQ(module::requestText(module::gprsReplyKind(Variant::ZizoR)), "ODCN3");
}

// Only bytes 1 and 9 are replaced, so every difference between rows comes from them. firmware is
// expected to be byte 1's hex text as given, lower case kept as in 0b.
TEST(Reply, VersionOperatorAndTestKind) {
    const struct {
        const char* byte1;
        const char* byte9;
        const char* version;
        int rodzTest, typTest;
        bool relay1Closed, relay2Closed, failureSignal;
    } rows[] = {
        // byte1 byte9 version text                  RodzTest TypTest relay1 relay2 CheckBox28
        {"19", "43", "Wersja: 19  -  GSM IDEA", 1, 1, false, false, false},
        {"19", "C0", "", 0, 0, false, false, false},
        {"A7", "00", "Wersja: A7  -  PLUS GSM", 0, 0, false, false, false},
        {"0b", "BF", "Wersja: 0b  -  ERA GSM", 3, 1, true, true, true},
        {"20", "24", "Wersja: 20  -  PLUS GSM", 2, 0, true, false, false},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        const auto result = module::applyReply(reply(ReplyKind::Parameters, {{1, r.byte1}, {9, r.byte9}}), c);
        EXPECT_EQ(result.kind, ReplyKind::Parameters);
        EXPECT_EQ(result.versionText, r.version) << r.byte9;
        EXPECT_EQ(result.firmware, r.byte1);
        EXPECT_EQ(c.index("RodzTest"), r.rodzTest) << r.byte9;
        EXPECT_EQ(c.index("TypTest"), r.typTest) << r.byte9;
        // Each relay is a pair of radio buttons, so exactly one button of each pair is expected to
        // be checked after a reply.
        EXPECT_EQ(c.checked("RadioButton4"), r.relay1Closed);
        EXPECT_EQ(c.checked("RadioButton5"), !r.relay1Closed);
        EXPECT_EQ(c.checked("RadioButton6"), r.relay2Closed);
        EXPECT_EQ(c.checked("RadioButton7"), !r.relay2Closed);
        EXPECT_EQ(c.checked("CheckBox28"), r.failureSignal);
        // CheckBox28 starts unchecked, and changedCheckBoxes is expected to list it only in the
        // row whose reply checks it.
        EXPECT_EQ(result.changedCheckBoxes,
                  r.failureSignal ? std::vector<std::string>{"CheckBox28"} : std::vector<std::string>{});
    }
}

// One GPRS reply with nine bytes replaced. The checks cover what those bytes set, and that the
// APN, dialler number, pasek, Box2, Box3 and mono_t, whose bytes come from the initial image, load
// back as their initial values. IP comes back as four three-digit groups, unlike the initial
// 0.0.0.0.
TEST(Reply, GprsFields) {
    ModuleConfig c = ModuleConfig::initial();
    module::applyReply(reply(ReplyKind::GprsZizoR, {{132, "06"},
                                                    {133, "37"},
                                                    {134, "23"},
                                                    {128, "0A"},
                                                    {131, "01"},
                                                    {198, "00"},
                                                    {201, "7E"},
                                                    {147, "88"},
                                                    {146, "EB"}}),
                       c);
    EXPECT_EQ(c.text("Porta"), "65535");
    EXPECT_EQ(c.text("IP"), "010.000.000.001");
    for (const char* x : {"Xs", "X1", "X2", "X3", "X4", "X5", "X6", "X7"})
        EXPECT_TRUE(c.checked(x)) << x;
    EXPECT_TRUE(c.checked("Ws"));
    EXPECT_FALSE(c.checked("W1"));
    EXPECT_TRUE(c.checked("W7"));
    EXPECT_TRUE(c.checked("RadioButton9")); // bit 4 clear: TCP/IP
    EXPECT_TRUE(c.checked("CheckBox5"));
    EXPECT_TRUE(c.checked("CheckBox6"));
    EXPECT_TRUE(c.checked("CID")); // bit 4 clear
    EXPECT_TRUE(c.checked("CIDpot"));
    EXPECT_TRUE(c.checked("CIDgsm"));
    EXPECT_TRUE(c.checked("Linia"));
    EXPECT_EQ(c.text("Apeen"), "internet");
    EXPECT_EQ(c.text("centrala"), "000000000000");
    EXPECT_EQ(c.text("pasek"), "5927");
    EXPECT_EQ(c.index("Box2"), 5);
    EXPECT_EQ(c.index("Box3"), 2);
    EXPECT_EQ(c.index("mono_t"), 4);
    EXPECT_EQ(c.index("test_gprs"), 2); // byte 10 selects "30 sek."
}

// Each row patches a fresh VaduD reply and checks one control. Upper- and lower-case hex give the
// same port, the loaded port carries no mask padding, and a zero byte at the start of the APN
// gives an empty text. The length argument keeps the NUL in the expected INT text, where a plain
// literal would end.
TEST(Reply, PortApnAndShortTest) {
    const struct {
        std::initializer_list<std::pair<int, const char*>> bytes;
        const char* control;
        std::string expected;
    } rows[] = {
        {{{132, "FF"}, {133, "FF"}, {134, "33"}}, "Porta", "51"},
        {{{132, "ff"}, {133, "ff"}, {134, "33"}}, "Porta", "51"},
        {{{132, "FF"}, {133, "FF"}, {134, "00"}}, "Porta", "0"},
        {{{132, "02"}, {133, "22"}, {134, "38"}}, "Porta", "23456"},
        {{{148, "00"}}, "Apeen", ""},
        {{{148, "B3"}, {149, "9F"}, {150, "00"}}, "Apeen", "łź"},
        {{{127, "0C"}}, "test_gprs", "30 sek."},
        {{{127, "18"}}, "test_gprs", "60 sek."},
        {{{127, "04"}}, "test_gprs", "brak"},
        {{{181, "56"}, {182, "78"}, {183, "FF"}, {184, "FF"}, {185, "FF"}, {186, "FF"}}, "centrala", "5678"},
        {{{181, "11"}, {182, "11"}, {183, "11"}, {184, "FF"}, {185, "FF"}, {186, "FF"}},
         "centrala",
         "111111"},
        {{{135, "41"}, {136, "00"}}, "INT", std::string("A\0", 2)}, // as the bytes stand
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        module::applyReply(reply(ReplyKind::GprsVaduD, r.bytes), c);
        EXPECT_EQ(c.text(r.control), r.expected) << r.control;
    }
}

// writeMessageFields puts the two changed numbers into a TRX1 image for Zap2, so their slots
// differ from those of the other numbers.
TEST(Reply, Numbers) {
    Image image = module::buildImage(ModuleConfig::initial(), Variant::Trx1);
    ModuleConfig numbers = ModuleConfig::initial();
    numbers.setText("MaskEditGlowny", "+44123456789");
    numbers.setText("Prog2", "+48500400300");
    module::writeMessageFields(image, module::Message::Zap2, numbers, Variant::Trx1);
    std::string text = module::replyText(image, ReplyKind::Numbers);
    // Position 6 + 2 * (81 - 75) = 18 starts byte 81, so the three 9s cover both digits of byte 81
    // and the first digit of byte 82, yet all three numbers below read back as expected.
    text.replace(6 + 2 * (81 - 75), 3, "999"); // a slot's first digits are not read
    ModuleConfig c = ModuleConfig::initial();
    module::applyReply(text, c);
    EXPECT_EQ(c.text("MaskEditGlowny"), "+44123456789");
    EXPECT_EQ(c.text("Prog2"), "+48500400300");
    EXPECT_EQ(c.text("Prog1"), "+48000000000");
}

// Values that programming never produces: each control keeps its value and is reported.
TEST(Reply, ValuesWithoutAPlaceAreNotLoaded) {
    const struct {
        ReplyKind kind;
        int offset;
        const char* hex;
        const char* control;
    } rows[] = {
        // reply                  byte  value control
        {ReplyKind::Parameters, 2, "00", "CzasPrzel"},    {ReplyKind::Parameters, 2, "64", "CzasPrzel"},
        {ReplyKind::Parameters, 68, "0B", "IloscProb"},   {ReplyKind::Parameters, 6, "64", "CzasTestGodz"},
        {ReplyKind::Parameters, 5, "FF", "CzasZasGodz"},  {ReplyKind::Numbers, 82, "0A", "Prog1"},
        {ReplyKind::Numbers, 93, "4F", "MaskEditGlowny"}, {ReplyKind::GprsVaduD, 196, "5A", "pasek"},
        {ReplyKind::GprsVaduD, 200, "00", "mono_t"},      {ReplyKind::GprsVaduD, 200, "1F", "mono_t"},
        {ReplyKind::GprsVaduD, 132, "0A", "Porta"},       {ReplyKind::GprsVaduD, 134, "FF", "Porta"},
        {ReplyKind::GprsVaduD, 143, "AB", "techniczny"},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        // Porta is moved away from its initial 51 first, so a kept value can be told apart from
        // the port the initial image carries.
        c.setText("Porta", "4000");
        const ModuleConfig before = c;
        const auto result = module::applyReply(reply(r.kind, {{r.offset, r.hex}}), c);
        // notLoaded must name exactly the control whose byte was replaced, and that control must
        // keep its value from before the reply.
        EXPECT_EQ(result.notLoaded, std::vector<std::string>{r.control}) << r.control << " " << r.hex;
        EXPECT_EQ(c.value(r.control), before.value(r.control)) << r.control;
    }
    // The minutes of a quarter-hour count stay with their hours.
    ModuleConfig c = ModuleConfig::initial();
    module::applyReply(reply(ReplyKind::Parameters, {{6, "64"}}), c);
    EXPECT_EQ(c.index("CzasTestKwad"), 0);
}

// One byte of a Parameters reply carries b3, c3, a3 and d3, so replacing it alone changes all four
// checkboxes.
TEST(Reply, MaskHighBitsAndFullApn) {
    ModuleConfig c = ModuleConfig::initial();
    module::applyReply(reply(ReplyKind::Parameters, {{60, "F5"}}), c);
    EXPECT_TRUE(c.checked("b3"));
    EXPECT_FALSE(c.checked("c3"));
    EXPECT_TRUE(c.checked("a3"));
    EXPECT_FALSE(c.checked("d3"));

    std::string text = reply(ReplyKind::GprsZizoR);
    // The APN occupies bytes 148 to 178, 31 bytes or 62 hex digits starting at 6 + 2 * 21 = 48.
    // The loop sets every one of them to 7A, so no zero byte ends the text and all 31 characters
    // load.
    text.replace(6 + 2 * (148 - 127), 62, std::string(62, '7').replace(1, 1, "A"));
    for (std::size_t i = 6 + 2 * (148 - 127); i < 6 + 2 * (179 - 127); i += 2)
        text.replace(i, 2, "7A");
    module::applyReply(text, c);
    EXPECT_EQ(c.text("Apeen"), std::string(31, 'z'));
}

TEST(Reply, MalformedRepliesLoadNothing) {
    const std::string good = reply(ReplyKind::Parameters);
    std::string nonHex = good;
    // Position 46 is a digit inside byte 20, and 6 + 149 is the second digit of byte 74.
    nonHex[6 + 40] = 'G';
    std::string lastDigitBad = good;
    lastDigitBad[6 + 149] = ' ';
    // The rows cover empty, head-only and truncated texts, too few digits, a non-hex digit, a
    // wrong or shifted head word, and a tail of the wrong length or with a non-ASCII character.
    const std::string rows[] = {
        "",
        "O",
        "ODCZ1",
        "ODCZ1:",
        "ODCZ1:0200",
        good.substr(0, good.size() - 1),
        nonHex,
        lastDigitBad,
        "OXXXX:" + good.substr(6),
        "ZAP1:" + good.substr(6),
        " ODCZ1:" + good.substr(6),
        "ODCN3:" + std::string(149, '0'),
        "ODCZ2:" + std::string(91, '1') + "ą",
    };
    for (const auto& text : rows) {
        ModuleConfig c = ModuleConfig::initial();
        // CheckBox28 is checked first so that it differs from what the initial image loads, and a
        // partial load before the error would show in the comparison.
        c.setChecked("CheckBox28", true);
        const ModuleConfig before = c;
        EXPECT_THROW(module::applyReply(text, c), module::ReplyError) << text;
        EXPECT_EQ(c, before) << text;
    }
}

TEST(Reply, LowerCaseDigitsAndTrailingTextAreAccepted) {
    std::string text = reply(ReplyKind::Parameters, {{2, "1e"}, {11, "4e"}});
    // Text after the image, a line end and more words here, is expected to be ignored, just as
    // lower-case digits are accepted.
    text += "\r\nOK garbage";
    ModuleConfig c = ModuleConfig::initial();
    module::applyReply(text, c);
    EXPECT_EQ(c.index("CzasPrzel"), 29);
    EXPECT_EQ(c.text("LB"), "NB");
}

// Random texts after each reply word: whatever they hold, the reader stays inside them.
TEST(Reply, RandomTextsNeverReadPastTheEnd) {
    // A fixed seed makes every run draw the same texts, so a failure repeats.
    std::mt19937 rng(1234);
    const std::string alphabet = "0123456789ABCDEFabcdefXx: \r\n\xC5\x82\xFF";
    const char* heads[] = {"ODCZ1:", "ODCZ2:", "ODCN3:", "ODCD3:", "OXXXX", "O"};
    int loaded = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string text = heads[n % 6];
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 170)(rng);
        // Hex-only texts draw only the first 16 alphabet characters, the upper-case hex digits.
        // Because n % 3 == 0 only when n % 6 is 0 or 3, they follow only ODCZ1: and ODCN3:. The
        // other texts also mix in lower-case digits, separators, line ends and bytes of multi-byte
        // or invalid UTF-8.
        const bool hexOnly = n % 3 == 0;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<std::size_t>(
                0, hexOnly ? 15 : alphabet.size() - 1)(rng)];
        ModuleConfig c = ModuleConfig::initial();
        // Only ReplyError is caught, so any other exception fails the test. At least one text must
        // load, which shows the reader does not reject every input.
        try {
            module::applyReply(text, c);
            ++loaded;
        } catch (const module::ReplyError&) {
        }
    }
    EXPECT_GT(loaded, 0);
}

// --- Writer and reader held against each other --------------------------------------------------

TEST(Reply, ProgrammedConfigurationReadsBack) {
    test::ConfigGenerator gen(20240611);
    for (int n = 0; n < 300; ++n) {
        // Cycling by n % 3 gives each variant 100 of the 300 runs.
        const Variant variant = n % 3 == 0 ? Variant::Trx1 : n % 3 == 1 ? Variant::VaduD : Variant::ZizoR;
        ModuleConfig programmed = gen.config();
        std::string messages[3];
        const module::Message kinds[] = {module::Message::Zap1, module::Message::Zap2, module::Message::Zan3};
        for (int i = 0; i < 3; ++i)
            messages[i] = module::programmingMessage(programmed, variant, kinds[i]);

        // The module keeps what it was sent and answers with the same bytes.
        ModuleConfig loaded = ModuleConfig::initial();
        // loaded starts from initial values and takes MaskEdit2 and CheckBox3 straight from the
        // programmed configuration, so the comparison below does not rely on the replies for these
        // two.
        loaded.setText("MaskEdit2", programmed.text("MaskEdit2"));
        loaded.setChecked("CheckBox3", programmed.checked("CheckBox3"));
        const Image image = module::buildImage(programmed, variant);
        for (const ReplyKind kind :
             {ReplyKind::Parameters, ReplyKind::Numbers, module::gprsReplyKind(variant)}) {
            const auto result = module::applyReply(module::replyText(image, kind), loaded);
            EXPECT_TRUE(result.notLoaded.empty());
        }

        // Only a VADU-D module carries the dialler number and the line and SMS Contact ID flags.
        std::set<std::string> notCarried;
        if (variant != Variant::VaduD) notCarried = {"centrala", "Linia", "CIDgsm"};
        for (const auto& p : module::parameters()) {
            if (notCarried.count(std::string(p.name)) == 0) {
                EXPECT_EQ(loaded.value(p.name), programmed.value(p.name)) << p.name << " in run " << n;
            }
        }
        // Programming what was loaded sends the same messages again.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(module::programmingMessage(loaded, variant, kinds[i]), messages[i]);
        // The loop stops after the first run with a failure, so one broken field does not report
        // in all 300 runs.
        if (HasFailure()) break;
    }
}

} // namespace
