// The phone link when the line lets it down: writes that do not go, a PDU cut short, a port that
// cannot be opened, a phone that vanishes; and the phones' own spellings of the lines it reads.
#include "phone_fixture.h"

#include "pdu/encoder.h"
#include "pty_pair.h"

#include <QTimer>

#include <chrono>
#include <thread>

namespace {

using phone::Control;
using testing_support::PhoneLinkTest;
using testing_support::WaitUntil;
namespace texts = phone::texts;

// The link on a pseudo-terminal whose far end the test plays, byte by byte.
class LinkOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureApplication();
        link = std::make_unique<phone::PhoneLink>(view, testing_support::FastTiming(),
                                                  [this](std::exception_ptr e) {
                                                      try {
                                                          std::rethrow_exception(e);
                                                      } catch (const std::exception& ex) {
                                                          view.ShowMessage(QString::fromStdString(ex.what()));
                                                      }
                                                      link->AfterError(phone::PhoneLink::LineAtFault(e));
                                                  });
        link->VaComm1.SetDeviceName(pty.Path());
        // A line that takes nothing for a while is given up on soon.
        link->VaComm1.Buffers().SetWriteTimeout(50);
    }
    void Run(const std::function<void()>& action) {
        serial::Guarded(
            [this](std::exception_ptr e) {
                link->AfterError(phone::PhoneLink::LineAtFault(e));
                try {
                    std::rethrow_exception(e);
                } catch (const std::exception& ex) {
                    view.ShowMessage(QString::fromStdString(ex.what()));
                }
            },
            action);
    }

    testing_support::PtyPair pty;
    testing_support::ScriptedView view;
    std::unique_ptr<phone::PhoneLink> link;
};

TEST_F(LinkOnPty, AWriteTheLineDoesNotTakeEndsTheCommandInsteadOfWaitingForAnAnswer) {
    link->VaComm1.Open();
    // The phone stops reading: once the terminal's buffers are full nothing more goes.
    const std::string filler(1 << 20, 'x');
    ASSERT_LT(link->VaComm1.Write(filler.data(), static_cast<int>(filler.size())),
              static_cast<int>(filler.size()));
    Run([this] { link->NaPort("AT\r\n"); });
    EXPECT_EQ(view.messages, std::vector<std::string>{"Write error (110), Connection timed out"});
    EXPECT_NE(link->ResultCode, "CZAS");
    EXPECT_FALSE(view.Shown(texts::kTimeout));
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kDisconnected);
    EXPECT_TRUE(view.formEnabled);
}

TEST_F(LinkOnPty, APduCutShortLeavesThePhoneOutOfItsPromptForTheNextCommand) {
    // A phone with software flow control that stops the line right after its prompt.
    link->VaComm1.SetFlowControl(serial::TVaFlowControl::fcXonXoff);
    link->VaComm1.Open();
    const pdu::SubmitPdu submit = pdu::SMSTextEncoder("", "+48000000000", "TEST");
    const std::string command = "AT+CMGS=" + std::to_string(submit.length) + "\r\n";
    std::string heard;
    std::thread phoneSide([&] {
        heard = pty.Receive(command.size());
        pty.Send("\x13");   // XOFF: taken by the terminal before the prompt can be read
        pty.Send("\r\n> "); // the prompt
    });
    Run([this] { link->Wysylaj({"+48000000000", "TEST", false}); });
    phoneSide.join();
    ASSERT_EQ(heard, command);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Write error (110), Connection timed out"});
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_TRUE(view.formEnabled);

    // The line flows again; the next command reaches a phone that has left its prompt first.
    link->VaComm1.SetFlowControl(serial::TVaFlowControl::fcNone);
    link->VaComm1.Open();
    std::thread answer([&] {
        heard = pty.Receive(5);
        pty.Send("\r\nOK\r\n");
    });
    Run([this] { link->NaPort("AT\r\n"); });
    answer.join();
    EXPECT_EQ(heard, "\x1B"
                     "AT\r\n");
    EXPECT_EQ(link->ResultCode, "OK");
}

TEST_F(PhoneLinkTest, APortThatCannotBeOpenedLeavesTheConnectionGroupReadyForTheNextTry) {
    const QString good = view.choice.port;
    view.choice.port = "/dev/trx1-no-such-port";
    Run([this] { link->ButtonInitClick(); });
    EXPECT_EQ(view.messages, std::vector<std::string>{"Invalid port number (/dev/trx1-no-such-port)"});
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kDisconnected);
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortClosed);
    for (Control c :
         {Control::ButtonInit, Control::CheckBox2, Control::DTR, Control::RTS, Control::ComboBox1})
        EXPECT_TRUE(view.Enabled(c)) << static_cast<int>(c);
    EXPECT_TRUE(view.formEnabled);

    view.choice.port = good;
    Connect();
}

TEST_F(PhoneLinkTest, APhoneThatVanishesLeavesTheDisconnectedStateAndConnectingAgainWorks) {
    Connect();
    phone->Vanish();
    ASSERT_TRUE(WaitUntil([&] { return !link->VaComm1.IsOpen(); }));
    testing_support::PumpFor(20);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Read error (5), Input/output error"});
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kDisconnected);
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortClosed);
    for (Control c :
         {Control::ButtonInit, Control::CheckBox2, Control::DTR, Control::RTS, Control::ComboBox1})
        EXPECT_TRUE(view.Enabled(c)) << static_cast<int>(c);
    EXPECT_FALSE(view.Enabled(Control::Button35));

    // Another phone on the same link, without a restart.
    auto second = std::make_unique<sim::SimPhone>();
    view.choice.port = QString::fromStdString(second->DevicePath());
    Run([this] { link->ButtonInitClick(); });
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kConnected);
    Run([this] { link->PortClick(); });
}

TEST_F(PhoneLinkTest, IndicationsAreReadHoweverThePhoneSpellsThem) {
    const struct {
        const char* line;
        const char* read;
    } cases[] = {
        {"+CMTI: \"SM\",12", "AT+CMGR=12\r\n"},
        {"+CMTI:\"ME\",12", "AT+CMGR=12\r\n"},
        {"+CMTI: \"SM_P\",3", "AT+CMGR=3\r\n"},
        {"+CMTI: \"SM\", 7", "AT+CMGR=7\r\n"},
    };
    Connect();
    for (const auto& c : cases) {
        Written();
        phone->SendLine(c.line);
        EXPECT_TRUE(WaitForWritten(c.read)) << c.line;
        EXPECT_EQ(link->MessageIndex, std::string(c.read).substr(8, std::string(c.read).size() - 10))
            << c.line;
    }
}

TEST_F(PhoneLinkTest, TheStorageListIsReadWithoutTheSpaceBeforeItsParenthesis) {
    sim::PhoneOptions options;
    options.cpmsTest = "+CPMS:(\"ME\",\"SM\"),(\"ME\",\"SM\"),(\"ME\",\"SM\")";
    Start(options);
    Connect();
    EXPECT_EQ(phone->Commands().back(), "AT+CPMS=\"ME\"");
}

TEST(PhoneLinkSlice, NoSliceOutlivesItsBoundBesideOtherTimers) {
    testing_support::EnsureApplication();
    testing_support::ScriptedView view;
    phone::Timing timing;
    // Long enough that Qt makes a timer of that length a coarse one, which may fire 5 % early.
    timing.sliceMs = 25;
    phone::PhoneLink link(view, timing);
    // Long coarse timers, as the answer timer and the send guard are: a wait left to the next
    // event would last until one of them fires.
    QTimer answer;
    answer.start(4000);
    QTimer guard;
    guard.start(3000);
    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        link.Delay(20); // one slice
        longest = std::max(longest, Clock::now() - start);
    }
    // Far above any scheduling delay of a busy machine, far below the stall of a lost wake-up.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 1000);
}

} // namespace
