/*
 * Tests that faults on the line or in an operation are reported exactly once and leave the window
 * usable. Serial and unforeseen errors close the port and stop its thread, while operator, field
 * and encoding errors keep the connection. A phone that vanishes mid-command or mid-send must
 * produce a single read or write error. Closing while lines keep arriving must not hang. `PumpFor`
 * after each fault lets queued events run, so a second report would be caught.
 */
#include "phone_fixture.h"

#include "module/model.h"
#include "pdu/encoder.h"

#include <atomic>
#include <thread>

namespace {

using phone::Control;
using testing_support::PhoneLinkTest;
using testing_support::PumpFor;
using testing_support::WaitUntil;
namespace texts = phone::texts;

TEST_F(PhoneLinkTest, PhoneVanishingMidCommandIsReportedOnceAndEndsTheConnection) {
    sim::Faults faults;
    // The phone disappears on the first initialisation command, so "connected" is never shown.
    faults.vanishOn = "AT+CNMI?";
    Start({}, faults);
    Run([this] { link->ButtonInitClick(); });
    PumpFor(20);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Read error (5), Input/output error"});
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_FALSE(link->VaComm1.ThreadRunning());
    EXPECT_FALSE(view.Shown(texts::kConnected));
    EXPECT_TRUE(view.formEnabled);
    EXPECT_TRUE(view.Enabled(Control::ButtonInit));
    EXPECT_FALSE(view.Enabled(Control::Button35));
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortClosed);
}

TEST_F(PhoneLinkTest, PhoneVanishingMidSendIsReportedOnce) {
    const struct {
        const char* on;
        const char* message;
    } cases[] = {
        {"AT+CMGS", "Write error (5), Input/output error"}, // before the PDU could be written
        {"PDU", "Read error (5), Input/output error"},      // after it
    };
    for (const auto& c : cases) {
        Start();
        Connect();
        sim::Faults faults;
        faults.vanishOn = c.on;
        phone->SetFaults(faults);
        view.messages.clear();
        Run([this] { link->Wysylaj(Sms("TEST")); });
        // Waits for the close before pumping, so the single-message check covers every report the
        // close causes.
        ASSERT_TRUE(WaitUntil([&] { return !link->VaComm1.IsOpen(); }));
        PumpFor(30);
        EXPECT_EQ(view.messages, std::vector<std::string>{c.message}) << c.on;
        EXPECT_TRUE(view.formEnabled);
        EXPECT_FALSE(link->VaComm1.ThreadRunning());
    }
}

TEST_F(PhoneLinkTest, ClosingWhileLinesArriveNeverHangs) {
    // Several rounds raise the chance of closing while the reader is in the middle of a line.
    for (int round = 0; round < 5; ++round) {
        Connect();
        link->InfoLine.clear();
        std::atomic<bool> noisy{true};
        std::thread noise([&] {
            while (noisy) {
                phone->SendLine("+CPIN: READY");
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // Waits until the reader is handling the noise lines before the click closes the port.
        ASSERT_TRUE(WaitUntil([&] { return link->InfoLine == "READY"; }));
        Run([this] { link->PortClick(); });
        // The noise thread is stopped and joined before the checks, so no line arrives after them.
        noisy = false;
        noise.join();
        EXPECT_FALSE(link->VaComm1.IsOpen());
        EXPECT_FALSE(link->VaComm1.ThreadRunning());
        EXPECT_TRUE(view.messages.empty());
        EXPECT_TRUE(view.formEnabled);
    }
}

// Sending on a closed port writes nothing and shows no message; panel 0 says the link is not
// connected.
TEST_F(PhoneLinkTest, NaPortOnAClosedPortEndsTheOperationSilently) {
    Run([this] { link->Kasuj_sms("3"); });
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kNotConnected);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.formEnabled);
    EXPECT_EQ(phone->Received(), "");
}

TEST_F(PhoneLinkTest, AnErrorClosesTheLineOnlyWhenTheLineIsAtFault) {
    const struct {
        const char* name;
        std::function<void()> fail;
        bool closes;
    } cases[] = {
        {"serial", [] { throw serial::EVaCommError("Write error (5), Input/output error"); }, true},
        {"unforeseen", [] { throw std::runtime_error("any other error"); }, true},
        {"operator", [] { throw phone::OperatorError("Numer obiektu jest niepełny."); }, false},
        {"field", [] { throw module::ValueError("KodTest", "Pole KodTest: nie wybrano wartości z listy"); },
         false},
        {"encoding", [] { throw pdu::EncodeError("Tekst SMS ma 161 znaków, a mieści się 160"); }, false},
    };
    for (const auto& c : cases) {
        Start();
        Connect();
        view.messages.clear();
        // Disabled beforehand, so the check below proves the error path enabled the form again.
        view.formEnabled = false;
        Run(c.fail);
        // Every error is shown once and the window is usable again.
        EXPECT_EQ(view.messages.size(), 1u) << c.name;
        EXPECT_TRUE(view.formEnabled) << c.name;
        // Only line-related errors close the port and re-enable the connect button. The other
        // errors leave the connection as it was.
        EXPECT_EQ(link->VaComm1.IsOpen(), !c.closes) << c.name;
        if (c.closes) {
            EXPECT_EQ(view.Panel(0).toStdString(), texts::kDisconnected) << c.name;
            EXPECT_TRUE(view.Enabled(Control::ButtonInit)) << c.name;
        } else {
            EXPECT_EQ(view.Panel(0).toStdString(), texts::kConnected) << c.name;
        }
    }
}

} // namespace
