// The whole main window: start-up and shutdown with its files, and programming through the built-in
// simulated phone, as an installer meets them.
#include "app/paths.h"
#include "app/texts.h"
#include "app/tform1.h"
#include "files/record.h"
#include "sim/sim_phone.h"
#include "widgets/maskedit.h"

#include "fast_timing.h"
#include "file_util.h"
#include "qt_test.h"
#include "scripted_prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using module::ModuleConfig;
using module::Variant;
using testsupport::fileBytes;
using testsupport::writeBytes;

// Unlike the other fixtures, the window is built on demand by `open()`, so a test can first write
// settings and default files into the empty configuration folder.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    }
    // Removed so that later tests in the same process do not inherit a folder that no longer
    // exists.
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Uses the fast timing but with a 50 ms send guard. The caller owns the window and any files
    // it writes when it closes.
    std::unique_ptr<app::TForm1> open() {
        phone::Timing t = testing_support::FastTiming();
        t.sendGuardMs = 50;
        auto form = std::make_unique<app::TForm1>(t);
        // The answer timer's run from start-up would cut the first command short whenever building the
        // window took longer than an answer time-out, as it may on a busy machine.
        form->Link().Timer2.stop();
        form->SetPrompter(&prompter);
        return form;
    }
    static QString panel(app::TForm1& f, int i) { return f.Panel(i); }

    QTemporaryDir configHome;
    testsupport::ScriptedPrompter prompter;
};

TEST_F(MainWindowTest, FirstStartAndCloseWriteTheDefaultFileAndTheSettings) {
    auto form = open();
    EXPECT_EQ(form->Configuration().variant(), Variant::Trx1);
    EXPECT_EQ(panel(*form, 0), QStringLiteral("Rozłączony...! Ustaw parametry połączenia i połącz!"));
    // The TRX1 label carries two leading spaces, one more than the " VADU-D" label.
    EXPECT_EQ(panel(*form, 2), QStringLiteral("  TRX1"));
    EXPECT_FALSE(form->PageControl1->isTabVisible(
        form->PageControl1->indexOf(form->findChild<QWidget*>(QStringLiteral("TabSheet4")))));
    EXPECT_EQ(form->Configuration().read(), ModuleConfig::initial());
    // Closing writes `config.ini` and `default.gsm` and reports the save once through the
    // prompter.
    form->close();
    // `config.ini` is compared byte for byte with this fixed 32-byte record.
    const std::vector<std::uint8_t> expected{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x06, 0x00, 0x00, 0x00, 0x0C, '+',  '4',  '8',  '0',  '0',
                                             '0',  '0',  '0',  '0',  '0',  '0',  '0',  0x00, 0x00, 0x00};
    EXPECT_EQ(fileBytes(app::configPath("config.ini")), expected);
    EXPECT_EQ(fileBytes(app::configPath("default.gsm")).size(), files::kRecordSize);
    EXPECT_EQ(prompter.informations, std::vector<QString>{QStringLiteral("Plik zostal zapisany")});
    form.reset(); // destroying a closed window writes nothing more
    EXPECT_EQ(prompter.informations.size(), 1u);
}

TEST_F(MainWindowTest, StartsInTheStoredVariantWithItsDefaultFile) {
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("LimitSms", 7);
    c.setText("Apeen", "m2m.example");
    // A VADU-D record is written to `default.gs1` before the window opens, so start-up has a file
    // to load.
    const files::Record r = files::saveRecord(c, Variant::VaduD);
    writeBytes(app::configPath("default.gs1"), {r.begin(), r.end()});
    std::vector<std::uint8_t> settings(32, 0);
    settings[1] = 1; // VADU-D
    settings[4] = 1; // RTS
    settings[12] = 12;
    writeBytes(app::configPath("config.ini"), settings);

    auto form = open();
    EXPECT_EQ(form->Configuration().variant(), Variant::VaduD);
    EXPECT_EQ(form->windowTitle(),
              QString::fromUtf8(app::texts::kTitleText) + QStringLiteral(" - (default.gs1)"));
    EXPECT_EQ(panel(*form, 2), QStringLiteral(" VADU-D"));
    EXPECT_EQ(panel(*form, 3), QString());
    EXPECT_EQ(form->Configuration().read().index("LimitSms"), 7);
    EXPECT_EQ(form->Configuration().read().text("Apeen"), "m2m.example");
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(),
              QStringLiteral("115200"));
    EXPECT_TRUE(form->TabSheet1->RTS->isChecked());
    EXPECT_FALSE(form->TabSheet1->CheckBox2->isChecked()) << "AUTO is off after every start";
    // `Button2` is one of the buttons enabled only in variants with GPRS.
    EXPECT_TRUE(form->TabSheet1->Button2->isEnabled());
}

TEST_F(MainWindowTest, PointingAtAFieldShowsItsCommandAndTheBackgroundClearsIt) {
    auto form = open();
    // Sends a button-less mouse move at (1,1) straight to the widget, so no real pointer or shown
    // window is needed.
    const auto move = [](QWidget* w) {
        const QPointF at(1, 1);
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    move(form->findChild<QWidget*>(QStringLiteral("MaskEditGlowny")));
    // Panel 3 shows the command for the field under the pointer; moving onto the background clears
    // it again.
    EXPECT_EQ(panel(*form, 3), QStringLiteral("\"4,?,+48000000000\""));
    move(form->centralWidget());
    EXPECT_EQ(panel(*form, 3), QString());
    move(form->TabSheet1->Button5);
    EXPECT_EQ(panel(*form, 3), QStringLiteral("\"W,?,20\""));
}

TEST_F(MainWindowTest, ProgrammingThroughTheBuiltInSimulator) {
    auto form = open();
    form->MaskEdit2->setMaskedText(QStringLiteral("+48601002003"));
    app::TabPolaczenie* tab = form->TabSheet1;
    // Found by its text rather than by position.
    tab->Port->setCurrentIndex(tab->Port->findText(QStringLiteral("SYMULATOR")));
    tab->ButtonInit->click();
    ASSERT_EQ(panel(*form, 0), QStringLiteral("Połączony... wpisz numer obiektu i wybierz funkcję!"));
    // `Button7` sends the programming message, as the hardening tests also show.
    form->findChild<QAbstractButton*>(QStringLiteral("Button7"))->click();
    sim::SimPhone* phone = form->Simulator().Phone();
    ASSERT_NE(phone, nullptr);
    QElapsedTimer timer;
    timer.start();
    // Waits up to 10 s, letting each `processEvents` call block for at most 5 ms while no events
    // are pending.
    while (phone->Sent().empty() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    ASSERT_EQ(phone->Sent().size(), 1u);
    ModuleConfig c = form->Configuration().read();
    // The expected text is built from the configuration the window holds, so the test does not
    // depend on the field values.
    EXPECT_EQ(phone->Sent()[0].text, module::programmingMessage(c, Variant::Trx1, module::Message::Zap1));
    EXPECT_EQ(phone->Sent()[0].destination, "+48601002003");
}

} // namespace
