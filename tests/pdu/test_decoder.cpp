/*
 * Checks SMSDecoder on hand-built hex PDUs: DELIVER with and without a service centre, each
 * address type, the data codings, status reports, and malformed or truncated input. kHead is a
 * whole DELIVER header up to its time stamp, so a case only appends the user-data length and data.
 */
#include "pdu/decoder.h"
#include "pdu/numbers.h"

#include <gtest/gtest.h>

#include <string>

using namespace pdu;

namespace {

// DELIVER from +48000000000 at 12/03/09 14:05:00, no service centre, PID 00, DCS 00.
const std::string kHead = "00040B918400000000F0000021309041500000";
// Each semi-octet pair has its digits swapped, so "21" reads as "12". The last pair does not
// appear in the shown time.
const std::string kStamp = "21309041500000";

} // namespace

// Address length counts digits, not octets: 0B means eleven digits, followed by one F filler,
// while 0A needs none. Type 91 adds '+', 81 and A1 do not, and D0 is read as packed 7-bit text.
TEST(Decoder, DeliverTable) {
    struct Case {
        const char* name;
        std::string pdu;
        const char* text;
        const char* sender;
    };
    // The literal is split after the \x11 escape so that the following A is not taken as a further
    // hex digit of it.
    const Case cases[] = {
        {"worked example", kHead + "0361F118", "abc", "+48000000000"},
        {"service centre skipped",
         "07918406010013F0040B918400000000F0000021309041500000"
         "0361F118",
         "abc", "+48000000000"},
        {"even length, no filler",
         "00040A918406103254000021309041500000"
         "0161",
         "a", "+4860012345"},
        {"national type 81",
         "0004098106103254F6000021309041500000"
         "0161",
         "a", "600123456"},
        {"unknown type keeps no plus",
         "000409A106103254F6000021309041500000"
         "0161",
         "a", "600123456"},
        {"UDL 8 over 7 octets: fill bits read as @", kHead + "0861F1985C369F01", "abcdefg@", "+48000000000"},
        {"UDL 7 over the same octets", kHead + "0761F1985C369F01", "abcdefg", "+48000000000"},
        {"UDL larger than the data", kHead + "2061F118", "abc", "+48000000000"},
        {"septets 0, 2, 10 and 17", kHead + "050081221204",
         "@$ \x11"
         "A",
         "+48000000000"},
        {"lower-case hex",
         "00040b918400000000f0000021309041500000"
         "0361f118",
         "abc", "+48000000000"},
        {"alphanumeric sender",
         "00040BD04F79D87D2E03000021309041500000"
         "0361F118",
         "abc", "Orange"},
    };
    for (const auto& c : cases) {
        const DecodedMessage m = SMSDecoder(c.pdu);
        EXPECT_EQ(m.kind, MessageKind::Deliver) << c.name;
        EXPECT_EQ(m.text, c.text) << c.name;
        EXPECT_EQ(m.SenderNumber, c.sender) << c.name;
        EXPECT_EQ(m.MessageTime, "12/03/09 - 14:05:00") << c.name;
    }
}

// DCS 08, 18 and E8 all select UCS2, and first octet 44 flags a user-data header, which is
// skipped. A 6-octet header takes 48 bits, padded to 49, that is 7 septets, so UDL 0C = 12 leaves
// 5 for "Hello".
TEST(Decoder, OtherCodingsAndUserDataHeaders) {
    struct Case {
        const char* name;
        std::string pdu;
        const char* text;
    };
    const Case cases[] = {
        {"UCS2 with Polish letters", "00040B918400000000F00008" + kStamp + "0C005A0061017C00F301420107",
         "Zażółć"},
        {"UCS2 surrogate pair", "00040B918400000000F00008" + kStamp + "04D83DDE00", "\xF0\x9F\x98\x80"},
        {"UCS2, class 1 group", "00040B918400000000F00018" + kStamp + "0400410042", "AB"},
        {"UCS2 in the message-waiting group", "00040B918400000000F000E8" + kStamp + "020041", "A"},
        {"7-bit with a concatenation header",
         "00440B918400000000F00000" + kStamp + "0C0500032A0201906536FB0D", "Hello"},
        {"UCS2 with a concatenation header", "00440B918400000000F00008" + kStamp + "0A0500032A02010041017C",
         "Aż"},
        {"8-bit data", "00040B918400000000F00004" + kStamp + "03414243", "ABC"},
        {"class 0 (F0) stays 7-bit", "00040B918400000000F000F0" + kStamp + "0361F118", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SMSDecoder(c.pdu).text, c.text) << c.name;
}

TEST(Decoder, StatusReport) {
    // First octet 06, MR 2A, recipient, two stamps, then any status octet.
    for (const char* status : {"00", "45", "60"}) {
        // The message time joins both stamps with " : ", giving 19 + 3 + 19 = 41 characters, and
        // the status octet leaves the text unchanged.
        const std::string pdu = std::string("00062A0B918400000000F0") + kStamp + "21309041500100" + status;
        const DecodedMessage m = SMSDecoder(pdu);
        EXPECT_EQ(m.kind, MessageKind::StatusReport);
        EXPECT_EQ(m.text, "RAPORT");
        EXPECT_EQ(m.SenderNumber, "+48000000000");
        EXPECT_EQ(m.MessageTime, "12/03/09 - 14:05:00 : 12/03/09 - 14:05:10");
        EXPECT_EQ(m.MessageTime.size(), 41u);
    }
    // Some phones set further flag bits in a report's first octet; the message type is what counts.
    EXPECT_EQ(SMSDecoder("00262A0B918400000000F0" + kStamp + kStamp + "00").kind, MessageKind::StatusReport);
}

TEST(Decoder, MalformedInputRaisesTheConversionError) {
    const std::string cases[] = {
        "",                     // empty
        "0",                    // cut inside the service-centre length
        "G0",                   // service-centre length not hex
        "0004",                 // no address length
        "00040G918400000000F0", // address length not hex
        kHead,                  // no user-data length
        "FF04",                 // service centre longer than the line
        kHead + "03ZZF118",     // user data not hex
    };
    for (const auto& pdu : cases)
        EXPECT_THROW(SMSDecoder(pdu), ConversionError) << pdu;
    try {
        // The address length is read past the end of "0004", and the error names the empty text it
        // got.
        SMSDecoder("0004");
        ADD_FAILURE() << "no error for 0004";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(Decoder, ShortFieldsReadOnlyWhatIsThere) {
    // A PDU cut inside its time stamp or user data never reads past its end.
    EXPECT_EQ(SMSDecoder(kHead + "0361F1").text, "ab");
    EXPECT_EQ(SMSDecoder(kHead + "03").text, "");
    // The odd digit makes no octet, so two whole octets remain, enough for two septets.
    EXPECT_EQ(SMSDecoder(kHead + "0361F11").text, "ab"); // odd last digit ignored
    // A negative septet count yields an empty text.
    EXPECT_EQ(Dekompresja("61F118", -1), "");
}

TEST(Decoder, Helpers) {
    EXPECT_EQ(NumerDecoder("0B918400000000F00"), "48000000000");
    EXPECT_EQ(NumerDecoder("0A91840610325400"), "4860012345");
    // The plus sign is never added here, only digits.
    EXPECT_EQ(NumerDecoder("0B9184"), "48"); // digits missing: only those present
    EXPECT_EQ(TimeStampText("21309041500000"), "12/03/09 - 14:05:00");
    // Missing pairs leave their fields empty between the separators.
    EXPECT_EQ(TimeStampText("2130"), "12/03/ - ::");
    EXPECT_EQ(Dekompresja("61F118", 3), "abc");
    EXPECT_EQ(Dekompresja("", 5), "");
}
