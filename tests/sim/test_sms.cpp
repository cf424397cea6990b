/*
 * Checks the simulator's SMS helpers against the program's own PDU encoder and decoder. ReadSubmit
 * must parse every submit the encoder produces and reject malformed or non-submit input.
 * DeliverPdu and StatusReportPdu must build PDUs the decoder reads back with the expected sender,
 * text and times.
 */
#include "sim/sms.h"

#include "pdu/decoder.h"
#include "pdu/encoder.h"

#include <gtest/gtest.h>

namespace {

TEST(SimSms, ReadsTheSubmitThatTheProgramEncodes) {
    struct Case {
        std::string destination;
        std::string text;
        bool report;
        std::string expectedText; // as the module reads it
    };
    // Polish letters come back as plain ASCII letters; 160 characters is the longest
    // single-message text tested.
    const Case cases[] = {
        {"+48123456789", "STATUS", false, "STATUS"},
        {"+48000000000", "Cena 5$ a_b @x", true, "Cena 5$ a_b @x"},
        {"600123456", "", false, ""},
        {"+48500600700", "Włącz wyjście", false, "Wlacz wyjscie"},
        {"+48500600700", std::string(160, 'x'), false, std::string(160, 'x')},
    };
    for (const Case& c : cases) {
        const pdu::SubmitPdu encoded = pdu::SMSTextEncoder("", c.destination, c.text, c.report);
        const auto submit = sim::ReadSubmit(encoded.pdu);
        ASSERT_TRUE(submit.has_value()) << c.text;
        EXPECT_EQ(submit->destination, c.destination);
        EXPECT_EQ(submit->text, c.expectedText);
        EXPECT_EQ(submit->statusReport, c.report);
        // The parsed length must equal the one the encoder announces for AT+CMGS.
        EXPECT_EQ(submit->length, encoded.length);
    }
}

TEST(SimSms, RefusesWhatIsNotAWellFormedSubmit) {
    const pdu::SubmitPdu good = pdu::SMSTextEncoder("", "+48123456789", "TEST");
    // Empty, odd-length, non-hex, truncated and header-only strings, plus a deliver PDU, which is
    // a well-formed message of the wrong type.
    for (const std::string& bad :
         {std::string(), std::string("0"), std::string("ZZ"), good.pdu.substr(0, good.pdu.size() - 4),
          std::string("0004"), sim::DeliverPdu("", "+48123456789", "x", "240315101500")}) {
        EXPECT_FALSE(sim::ReadSubmit(bad).has_value()) << bad;
    }
}

TEST(SimSms, BuildsDeliversAndReportsThatTheProgramDecodes) {
    const std::string deliver =
        sim::DeliverPdu("48601000310", "+48123456789", "KAVLOR : 1_2$", "240315101500");
    const pdu::DecodedMessage msg = pdu::SMSDecoder(deliver);
    EXPECT_EQ(msg.kind, pdu::MessageKind::Deliver);
    EXPECT_EQ(msg.SenderNumber, "+48123456789");
    EXPECT_EQ(msg.text, "KAVLOR : 1\x11"
                        "2$"); // the decoder leaves "_" at its GSM position
    EXPECT_EQ(msg.MessageTime, "24/03/15 - 10:15:00");
    // The length leaves out the service-centre block, which here is 8 octets: one length octet,
    // one type octet and six octets for the 11 digits.
    EXPECT_EQ(sim::TpduLength(deliver), static_cast<int>(deliver.size() / 2) - 8);

    // Message reference 7, then the submission and completion times as YYMMDDhhmmss; the decoder
    // joins both times with " : ".
    const std::string report = sim::StatusReportPdu("", 7, "+48500600700", "240315101500", "240315101502");
    const pdu::DecodedMessage rep = pdu::SMSDecoder(report);
    EXPECT_EQ(rep.kind, pdu::MessageKind::StatusReport);
    EXPECT_EQ(rep.text, "RAPORT");
    EXPECT_EQ(rep.SenderNumber, "+48500600700");
    EXPECT_EQ(rep.MessageTime, "24/03/15 - 10:15:00 : 24/03/15 - 10:15:02");
}

} // namespace
