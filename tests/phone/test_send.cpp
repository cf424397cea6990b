#include "phone_fixture.h"

#include "pdu/encoder.h"

namespace {

using testing_support::FastTiming;
using testing_support::HeldGuard;
using testing_support::PhoneLinkTest;
using testing_support::WaitUntil;
namespace texts = phone::texts;

TEST_F(PhoneLinkTest, WysylajWritesTheCommandThePduAndOneCtrlZ) {
    // The product's guard: a phone that has not answered when it fires is reported as failed, and
    // this phone answers at once, however busy the machine.
    Start({}, {}, [] {
        phone::Timing t = FastTiming();
        t.sendGuardMs = 3000;
        return t;
    }());
    Connect();
    Run([this] { link->Wysylaj(Sms("TEST", "+48500600700")); });
    // Nothing was dispatched while sending: the window waits for the guard.
    EXPECT_FALSE(view.formEnabled);
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kSending);
    EXPECT_EQ(view.Panel(3), " TEST");
    const pdu::SubmitPdu expected = pdu::SMSTextEncoder("", "+48500600700", "TEST");
    ASSERT_TRUE(WaitUntil([&] { return phone->Sent().size() == 1; }));
    EXPECT_EQ(phone->Sent()[0].text, "TEST");
    EXPECT_EQ(phone->Sent()[0].destination, "+48500600700");

    ASSERT_TRUE(WaitUntil([&] { return view.formEnabled; })); // the guard
    ASSERT_TRUE(WaitUntil([&] { return view.Shown(texts::kSent); }));
    EXPECT_FALSE(view.Shown(texts::kSendFailed));
    // The module's answer comes back as a new message.
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 1; }));
    EXPECT_EQ(view.windows[0].text, "TEST");
    // In this order, however the bytes fell between reads; no line end follows the Ctrl-Z.
    EXPECT_EQ(Written(), "AT+CMGS=" + std::to_string(expected.length) + "\r\n" + expected.pdu + "\x1A" +
                             "AT+CMGR=1\r\n");
}

TEST_F(PhoneLinkTest, AnEmptyTextIsSentAsAnSmsWithoutText) {
    Connect();
    Run([this] { link->Wysylaj(Sms("")); });
    EXPECT_EQ(view.Panel(3), " ");
    // The phone's echo of it comes back as the module's own-number question, which is answered:
    // a second SMS may follow before the wait looks.
    ASSERT_TRUE(WaitUntil([&] { return !phone->Sent().empty(); }));
    EXPECT_EQ(phone->Sent()[0].text, "");
}

TEST_F(PhoneLinkTest, SendingWhileDisconnectedWritesNothing) {
    Run([this] { link->Wysylaj(Sms("STATUS")); });
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kNotConnected);
    EXPECT_EQ(view.Panel(3), " STATUS");
    EXPECT_TRUE(view.formEnabled);
    EXPECT_FALSE(link->Timer1.isActive());
    EXPECT_EQ(phone->Received(), "");
}

TEST_F(PhoneLinkTest, TheGuardReportsAMessageThePhoneRefused) {
    for (const int code : {321, 322, 512}) {
        sim::Faults faults;
        faults.sendError = code;
        Start({}, faults, HeldGuard());
        Connect();
        Run([this] { link->Wysylaj(Sms("TEST")); });
        ASSERT_TRUE(WaitUntil([&] { return link->ResultCode == "ERROR"; }));
        EXPECT_FALSE(view.formEnabled);
        FireGuard();
        ASSERT_TRUE(WaitUntil([&] { return view.formEnabled; }));
        EXPECT_EQ(view.Panel(0).toStdString(), texts::kSendFailed) << code;
        EXPECT_EQ(link->ResultCode, "ERROR");
        EXPECT_TRUE(phone->Sent().empty());
    }
}

TEST_F(PhoneLinkTest, ASlowPromptIsAwaitedBeforeThePdu) {
    Connect();
    sim::Faults faults;
    faults.answerDelayMs = 600; // longer than the blind pause of 400 ms would have waited
    phone->SetFaults(faults);
    Run([this] { link->Wysylaj(Sms("TEST")); });
    ASSERT_TRUE(WaitUntil([&] { return phone->Sent().size() == 1; }));
    EXPECT_EQ(phone->Sent()[0].text, "TEST");
}

TEST_F(PhoneLinkTest, APhoneThatRefusesTheCommandGetsNoPdu) {
    sim::Faults faults;
    faults.errorCommands = {"AT+CMGS"};
    Start({}, faults, HeldGuard());
    Connect();
    Run([this] { link->Wysylaj(Sms("TEST")); });
    EXPECT_EQ(Written().substr(0, 8), "AT+CMGS=");
    ASSERT_TRUE(WaitUntil([&] { return link->ResultCode == "ERROR"; }));
    FireGuard();
    ASSERT_TRUE(WaitUntil([&] { return view.formEnabled; }));
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kSendFailed);
    EXPECT_EQ(phone->Received().find('\x1A'), std::string::npos);
}

TEST_F(PhoneLinkTest, TheGuardRunsFromTheFirstOfTwoQuickSends) {
    Start({}, {}, [] {
        phone::Timing t = FastTiming();
        t.sendGuardMs = 3000;
        return t;
    }());
    Connect();
    Run([this] { link->Wysylaj(Sms("A")); });
    const int left = link->Timer1.remainingTime();
    testing_support::PumpFor(100);
    Run([this] { link->Wysylaj(Sms("B")); });
    EXPECT_TRUE(link->Timer1.isActive());
    EXPECT_LT(link->Timer1.remainingTime(), left - 50); // not restarted by the second send
    EXPECT_EQ(view.Panel(3), " B");
}

} // namespace
