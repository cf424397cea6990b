// The texts of the gateways' spool files: a module gets the septets the window's phone would send,
// and a reply reads as the phone link would read it.
#include "gateway_text.h"
#include "tool.h"

#include "pdu/decoder.h"
#include "sim/sms.h"

#include <gtest/gtest.h>

namespace {

TEST(GatewayText, ModulesGetTheSeptetsThePhoneWouldSendAndRepliesReadAsThePhoneReadsThem) {
    const struct {
        const char* text;
        const char* inFile; // as the gateway file holds it
    } cases[] = {
        // text                           in the file
        {"STATUS", "STATUS"},
        {"ODCZ1", "ODCZ1"},
        {"\"A,?,+48500600700\"", "\"A,?,+48500600700\""},
        {"user@apn $1_x", "user¡apn $1_x"}, // "@" is septet 0x40 for the module
        {"[a]{b}~|^\\`", "ÄaÑäbñüöÜÖ¿"},    // ASCII codes as septets
        {"Zażółć", "Zazolc"},               // accents dropped, as the phone does
        {"€", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::gatewayTextOf(c.text), c.inFile) << c.text;
        // What the module answers with the same septets reads back as the phone link decodes them.
        const std::string viaPhone =
            pdu::SMSDecoder(sim::DeliverPdu("48601000310", "+48500600700", c.text, "240315101500")).text;
        EXPECT_EQ(tool::phoneTextOf(c.inFile), viaPhone) << c.text;
    }
    // "@" as a gateway stores GSM septet 0 is what the phone decodes from septet 0.
    EXPECT_EQ(tool::phoneTextOf("a@b"), "a@b");
    EXPECT_THROW(tool::gatewayTextOf("a\x1B"
                                     "b"),
                 tool::InputError);
}

TEST(GatewayText, ReadsTheCharacterSetsTheDaemonsStore) {
    EXPECT_EQ(tool::utf8FromUtf16(std::string("\xFE\xFF\x00K\x00\xF3", 6)), "Kó");
    EXPECT_EQ(tool::utf8FromUtf16(std::string("\xFF\xFEK\x00\xF3\x00", 6)), "Kó");
    EXPECT_EQ(tool::utf8FromUtf16(std::string("\x00K\xD8\x3D\xDE\x00", 6)), "K\U0001F600");
    EXPECT_EQ(tool::utf16FromUtf8("K\U0001F600"), std::string("\xFE\xFF\x00K\xD8\x3D\xDE\x00", 8));
    EXPECT_EQ(tool::utf8FromLatin9("\xA1\xA4"), "¡€");
    EXPECT_TRUE(tool::isUtf8("Kó"));
    EXPECT_FALSE(tool::isUtf8("K\xF3"));
}

} // namespace
