/*
 * These tests check that the window's programming and reading buttons send the expected SMS texts
 * through a real phone link to a simulated phone whose module answers nothing. SetUp builds the
 * phone and the link, then replaces the fixture's configurator and commands with ones whose send
 * lambda passes each text to the link, addressed to the window's object number. It then opens the
 * port on the simulated device. The tests set fields, click buttons and switch variants, then
 * compare the panels and the phone's received texts with module::programmingMessage or the fixed
 * read requests.
 */
#include "window_fixture.h"

#include "app/app_exception.h"
#include "app/texts.h"
#include "fast_timing.h"
#include "module/image.h"
#include "phone/phone_link.h"
#include "qt_test_support.h"
#include "sim/sim_phone.h"

#include <QElapsedTimer>

namespace {

using testing_support::WaitUntil;

using module::Message;
using module::ModuleConfig;
using module::Variant;

// A module that takes every SMS and answers none.
class QuietModule : public sim::Module {
public:
    std::string Number() const override { return {}; }
    // Every text is swallowed without a reply, so the phone's sent list holds only what the
    // buttons produced.
    std::vector<std::string> Receive(const std::string&) override { return {}; }
};

// The window's buttons send through the real phone link to the simulated phone.
class ProgrammingTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        phone = std::make_unique<sim::SimPhone>(std::make_unique<QuietModule>());
        phone::Timing t = testing_support::FastTiming();
        t.sendGuardMs = 50;
        const auto onError = [this](std::exception_ptr e) {
            // The link is told which line failed, and a box appears only when the error has a
            // non-empty message.
            link->AfterError(phone::PhoneLink::LineAtFault(e));
            if (const QString text = app::ErrorMessage(e); !text.isEmpty()) view.ShowMessage(text);
        };
        link = std::make_unique<phone::PhoneLink>(view, t, onError);
        // Sending goes through the link from now on, to the object number of the window.
        const auto send = [this](const std::string& text) {
            link->Wysylaj({view.ObjectNumber().toStdString(), text, false});
        };
        // Commands is reset first because it is built from the configurator's binding; TearDown
        // keeps the same order and drops the link before the phone it talks to.
        commands.reset();
        configurator.reset();
        configurator = std::make_unique<app::Configurator>(window.get(), view, send, onError);
        commands =
            std::make_unique<app::Commands>(window.get(), configurator->binding(), view, send, onError);
        view.choice.port = QString::fromStdString(phone->DevicePath());
        // The port was set to the simulated phone's device path just above, and the assert stops
        // the test at once if the port did not open.
        link->ButtonInitClick();
        ASSERT_TRUE(link->VaComm1.IsOpen());
    }
    void TearDown() override {
        commands.reset();
        configurator.reset();
        link.reset();
        phone.reset();
        WindowTest::TearDown();
    }
    // What the phone received as SMS texts, once `count` of them have arrived.
    std::vector<std::string> sentTexts(std::size_t count) {
        // On a timeout the expectation fails but the texts that did arrive are still returned, so
        // the caller's comparison shows what is missing.
        EXPECT_TRUE(WaitUntil([&] { return phone->Sent().size() >= count; }));
        std::vector<std::string> texts;
        for (const sim::SentSms& s : phone->Sent())
            texts.push_back(s.text);
        return texts;
    }

    std::unique_ptr<sim::SimPhone> phone;
    std::unique_ptr<phone::PhoneLink> link;
};

TEST_F(ProgrammingTest, EachProgramButtonSendsItsMessageToTheObject) {
    ModuleConfig c = configurator->read();
    c.setText("MaskEdit2", "+48601002003");
    c.setIndex("LimitSms", 41);
    c.setText("Prog1", "+48500600700");
    configurator->write(c);

    click("Button7");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Zapis parametrów"));
    // Programming announces itself, then the sending path reports.
    ASSERT_GE(view.panel0History.size(), 2u);
    EXPECT_EQ(view.panel0History.end()[-2], QString::fromUtf8(app::texts::kProgramming));
    EXPECT_EQ(view.panel0History.back(), QStringLiteral("Wysyłanie danych..."));
    click("Button31");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Zapis numerów"));
    // Each trigger switches the variant before Button9: GSMGPRS1 gives the VADU-D message, GPRSN1
    // the ZIZO-R one, and TRX1 sends nothing.
    trigger("GSMGPRS1");
    click("Button9");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Zapis ust. VADU-D"));
    trigger("GPRSN1");
    click("Button9");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Zapis ust. ZIZO-R"));
    trigger("TRX1");
    click("Button9"); // no GPRS settings in a TRX1

    ModuleConfig expected = c;
    const std::vector<std::string> want{
        module::programmingMessage(expected, Variant::Trx1, Message::Zap1),
        module::programmingMessage(expected, Variant::Trx1, Message::Zap2),
        module::programmingMessage(expected, Variant::VaduD, Message::Zad3),
        module::programmingMessage(expected, Variant::ZizoR, Message::Zan3),
    };
    EXPECT_EQ(sentTexts(4), want);
    for (const sim::SentSms& s : phone->Sent())
        EXPECT_EQ(s.destination, "+48601002003");
    EXPECT_EQ(want[0].substr(0, 5), "ZAP1:");
    // sentTexts waited for four texts; an exact count of four shows the TRX1 click added none.
    EXPECT_EQ(phone->Sent().size(), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgrammingTest, ReadRequestsAndTheirStatusTexts) {
    click("Button34");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Odczyt numerów"));
    click("Button6");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Odczyt parametrów"));
    trigger("GPRSN1");
    click("Button8");
    EXPECT_EQ(view.panels[3], QStringLiteral(" Odczyt ust. GPRS"));
    trigger("GSMGPRS1");
    click("Button8");
    // The order follows the clicks: numbers, parameters, then GPRS for ZIZO-R and then for VADU-D.
    EXPECT_EQ(sentTexts(4), (std::vector<std::string>{"ODCZ2", "ODCZ1", "ODCN3", "ODCD3"}));
}

TEST_F(ProgrammingTest, FailureSignalSendsRelayTwoOpenAndShowsIt) {
    ModuleConfig c = configurator->read();
    c.setChecked("RadioButton6", true);
    c.setChecked("CheckBox28", true);
    configurator->write(c);
    click("Button7");
    // Choosing the failure signal with relay 2 on RadioButton6 leaves RadioButton7 checked after
    // programming.
    EXPECT_TRUE(configurator->read().checked("RadioButton7"));
    const std::string text = sentTexts(1).at(0);
    // Byte 9 after "ZAP1:": test kind, failure signal 1, relay 2 open, relay 1 open, type, CLIP.
    EXPECT_EQ(text.substr(5 + 18, 2), "10");
}

TEST_F(ProgrammingTest, TypedValueWithoutAnEntryIsNotSentAndTheFieldIsShown) {
    ModuleConfig c = configurator->read();
    c.setText("CzasTestGodz", "x");
    configurator->write(c);
    // Starting on the first tab lets the test see the window switch to the tab that holds the bad
    // field.
    find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    click("Button7");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].contains(QStringLiteral("CzasTestGodz"))) << view.messages[0].toStdString();
    EXPECT_TRUE(view.formEnabled);
    EXPECT_TRUE(link->VaComm1.IsOpen()) << "the connection survives a wrong field";
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(find<QTabWidget>("PageControl2")->currentWidget()->objectName(), QStringLiteral("TabSheet6"));
    // Letting queued events run means a send that had been scheduled would reach the phone before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(phone->Sent().empty());
}

} // namespace
