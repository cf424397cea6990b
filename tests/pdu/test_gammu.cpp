// Our codec held against libgammu's: both must read the same number and text from each other's PDUs.
#include "gammu_pdu.h"
#include "pdu/decoder.h"
#include "pdu/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Characters whose code means the same in ASCII and in the GSM default alphabet, plus "$", which both
// directions move to and from its GSM position. "_" is sent at its GSM position too, but a received
// septet 17 stays the control character 17, as module replies expect.
const std::string kCommonAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !\"#%&'()*+,-./:;<=>?$";

std::string randomText(std::mt19937& rng, std::size_t length, std::string_view extra = "") {
    const std::string alphabet = kCommonAlphabet + std::string(extra);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s += alphabet[pick(rng)];
    return s;
}

const char* const kNumbers[] = {"+48600123456", "+4860012345", "+48000000000", "600123456", "0600123456"};

} // namespace

TEST(Gammu, ReadsOurSubmitPdus) {
    const std::string texts[] = {
        "abc",
        "STATUS",
        "\"T,?,+48600123456\"",
        "a$b_c",
        "ODCZ1",
        std::string(160, 'Z'),
        "ZAP1:"
        "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"
        "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF01234",
    };
    for (const char* number : kNumbers) {
        for (const auto& text : texts) {
            const pdu::SubmitPdu ours = pdu::SMSTextEncoder("", number, text);
            const gammu_ref::Message theirs = gammu_ref::decode(ours.pdu);
            ASSERT_TRUE(theirs.ok) << ours.pdu;
            EXPECT_TRUE(theirs.submit);
            EXPECT_EQ(theirs.number, number) << ours.pdu;
            EXPECT_EQ(theirs.text, text) << ours.pdu;
            EXPECT_EQ(static_cast<std::size_t>(ours.length) * 2, ours.pdu.size() - 2);
        }
    }
}

TEST(Gammu, ReadsOurSubmitPdusForRandomTexts) {
    std::mt19937 rng(20261212);
    for (int i = 0; i < 300; ++i) {
        const std::string text = randomText(rng, static_cast<std::size_t>(i % 161), "_");
        const pdu::SubmitPdu ours = pdu::SMSTextEncoder("", "+48600123456", text);
        const gammu_ref::Message theirs = gammu_ref::decode(ours.pdu);
        ASSERT_TRUE(theirs.ok) << ours.pdu;
        ASSERT_EQ(theirs.text, text) << ours.pdu;
    }
}

TEST(Gammu, OurSubmitMatchesGammusOwnEncodingAfterTheHeader) {
    // Gammu asks for a validity period only when told; from TP-UDL on, the packed text must be identical.
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i) {
        const std::string text = randomText(rng, static_cast<std::size_t>(1 + i * 3));
        const std::string ours = pdu::SMSTextEncoder("", "+48600123456", text).pdu;
        const std::string theirs = gammu_ref::encodeSubmit("+48600123456", text);
        ASSERT_FALSE(theirs.empty());
        const std::size_t udl = 28; // "00", "11", "00", "0B", "91", 12 digits, "0000A8"
        const std::size_t tail = ours.size() - udl;
        ASSERT_GE(theirs.size(), tail);
        EXPECT_EQ(ours.substr(udl), theirs.substr(theirs.size() - tail)) << text;
    }
}

TEST(Gammu, WeReadGammusDeliverPdus) {
    const char* const centres[] = {"", "+48601000310", "+4860100031"};
    for (const char* centre : centres) {
        for (const char* number : kNumbers) {
            for (const char* text : {"abc", "STATUS: zasilanie OK", "ODCZ1:00FF", "x"}) {
                const std::string theirs = gammu_ref::encodeDeliver(centre, number, text);
                ASSERT_FALSE(theirs.empty());
                const pdu::DecodedMessage ours = pdu::SMSDecoder(theirs);
                EXPECT_EQ(ours.kind, pdu::MessageKind::Deliver);
                EXPECT_EQ(ours.text, text) << theirs;
                EXPECT_EQ(ours.SenderNumber, number) << theirs;
                EXPECT_EQ(ours.MessageTime, "12/03/09 - 14:05:00") << theirs;
            }
        }
    }
}

TEST(Gammu, WeReadGammusDeliverPdusForRandomTexts) {
    std::mt19937 rng(42);
    for (int i = 0; i < 300; ++i) {
        const std::string text = randomText(rng, static_cast<std::size_t>(i % 161));
        const std::string theirs =
            gammu_ref::encodeDeliver(i % 2 ? "+48601000310" : "", "+48600123456", text);
        ASSERT_EQ(pdu::SMSDecoder(theirs).text, text) << theirs;
    }
}
