/*
 * Tests the main window's connection page: the controls it starts with, connecting to the built-in
 * simulator, to a simulated phone found by typed device path, or to a phone simulator run as a
 * separate process, and what the operator sees when a port cannot be opened or the phone
 * disappears. Each test gets a new window in its own configuration folder. Message boxes go to a
 * scripted prompter that records them. Message windows are closed at once, and their caption and
 * text are collected in `shown`.
 */
#include "app/message_window.h"
#include "app/tform1.h"
#include "widgets/maskedit.h"

#include "sim/sim_phone.h"

#include "fast_timing.h"
#include "qt_test_support.h"
#include "scripted_prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared by hand because `posix_spawn` takes the environment as an argument. Passing it lets the
// child process see the same `XDG_CONFIG_HOME` and other variables as the test.
extern char** environ;

// Qt's font set-up leaves fontconfig holding a pattern it never frees; it is not ours to fix, so
// the sanitizer build's leak check passes over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

using testing_support::FastTiming;
using testing_support::WaitUntil;

// Sets up one window per test. The environment variable must be set before the window is built,
// and the prompter must be installed before any button is clicked. Otherwise the window would use
// the real configuration folder or open real dialogs.
class TForm1Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The window reads and writes its files in the configuration folder: a fresh one per test.
        ASSERT_TRUE(configHome.isValid());
        // Set before `make_unique` below, because the window reads its stored settings while it is
        // being built.
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        form = std::make_unique<app::TForm1>(FastTiming());
        // The answer timer's run from start-up would cut the first command short whenever building the
        // window took longer than an answer time-out, as it may on a busy machine.
        form->Link().Timer2.stop();
        // Any box the window raises from here on is recorded in `prompter` instead of waiting for
        // a user.
        form->SetPrompter(&prompter);
        // The message window, closed unanswered: its caption and text.
        prompter.onWindow = [this](QDialog& window) {
            // `qobject_cast` gives null for any dialog that is not a `TForm3`. Such a window is
            // recorded as its caption followed by ": " and nothing else.
            const auto* form3 = qobject_cast<app::TForm3*>(&window);
            shown.push_back(window.windowTitle().toStdString() + ": " +
                            (form3 ? form3->MessageText().toStdString() : std::string()));
            return 0;
        };
        // Owned by the window, so this pointer dangles once `form` is reset.
        tab = form->TabSheet1;
    }
    // The window is destroyed here while the prompter and the temporary folder still exist, so
    // anything it writes on the way out still lands in the test's folder.
    void TearDown() override { form.reset(); }

    // `findChild` matches on object name and type, and returns null when nothing matches. Tests
    // that call a method on the result depend on the existence checks in the first test.
    template <class W> W* Find(const char* name) { return form->findChild<W*>(QString::fromLatin1(name)); }
    // Converted to `std::string` so gtest failure output prints the text readably.
    std::string Panel(int i) { return form->Panel(i).toStdString(); }

    QTemporaryDir configHome;
    testsupport::ScriptedPrompter prompter;
    std::vector<std::string> shown; // the message windows opened
    std::unique_ptr<app::TForm1> form;
    app::TabPolaczenie* tab = nullptr;
};

TEST_F(TForm1Test, ConnectionTabHasItsControlsAndTheirInitialStates) {
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("KAVLOR - Zelvan programator modułów TRX1/GPRS v3.0"));
    // Five pages; TRX1 shows three of them in the tab bar (no GPRS settings, and never the extra page).
    for (const char* page : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"})
        EXPECT_NE(Find<QWidget>(page), nullptr) << page;
    // Five pages exist as children, but only three have tabs in the TRX1 variant.
    ASSERT_EQ(form->PageControl1->count(), 3);
    EXPECT_EQ(form->PageControl1->tabText(0), "Polaczenie       ");
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    for (const char* name : {"GroupBox1", "GroupBox10", "GroupBox19", "GroupBox20", "GroupBox2"})
        EXPECT_NE(Find<QGroupBox>(name), nullptr) << name;
    for (const char* name :
         {"ButtonInit", "Button35", "Button27", "Button4", "Button1", "Button5", "Button22", "ButtonTest",
          "Resetuj", "Button11", "Button10", "Button2", "Button3", "Button12", "SMS"})
        EXPECT_NE(Find<QPushButton>(name), nullptr) << name;
    EXPECT_EQ(Find<QGroupBox>("GroupBox20")->title(), QString::fromUtf8("Wyślij dowolny SMS"));
    EXPECT_EQ(Find<QPushButton>("ButtonInit")->text(), QString::fromUtf8("Połącz"));
    EXPECT_EQ(Find<QPushButton>("SMS")->text(), QString::fromUtf8("Wyślij"));
    // `Button35` becomes enabled only after a successful connect (see the simulator test).
    EXPECT_FALSE(Find<QPushButton>("Button35")->isEnabled());

    const auto* baud = Find<QComboBox>("ComboBox1");
    // Thirteen fixed rates. Index 0 is 110 and index 12 is 115200; the index is what the settings
    // file stores (see the config tests).
    ASSERT_EQ(baud->count(), 13);
    EXPECT_FALSE(baud->isEditable());
    EXPECT_EQ(baud->itemText(0), "110");
    EXPECT_EQ(baud->itemText(12), "115200");
    EXPECT_EQ(baud->currentText(), "9600");
    const auto* port = Find<QComboBox>("Port");
    EXPECT_TRUE(port->isEditable());
    EXPECT_EQ(port->currentIndex(), 0);
    // Other tests pick the simulator by choosing `count() - 1`, so this entry must stay last.
    EXPECT_EQ(port->itemText(port->count() - 1), "SYMULATOR");
    for (const char* name : {"CheckBox2", "DTR", "RTS"})
        EXPECT_FALSE(Find<QCheckBox>(name)->isChecked()) << name;
    EXPECT_EQ(Find<QLineEdit>("TRESC")->maxLength(), 160);
    EXPECT_TRUE(Find<QCheckBox>("Raport")->isHidden());
    EXPECT_EQ(Find<QLineEdit>("MaskEdit2")->text(), "+48000000000");

    ASSERT_NE(Find<QStatusBar>("StatusBar1"), nullptr);
    // Panel 0 carries the connection state and panel 1 the port state. Panel 3 stays empty until a
    // command text is shown.
    EXPECT_EQ(Panel(0), "Rozłączony...! Ustaw parametry połączenia i połącz!");
    EXPECT_EQ(Panel(1), "COM zamknięty");
    EXPECT_EQ(Panel(3), "");
}

// Thirteen digits are typed. The mask keeps the literal `+48` and accepts only nine digits, so
// "5006007001234" becomes "+48500600700" and the trailing "1234" is dropped.
TEST_F(TForm1Test, ObjectNumberKeepsPlus48AndNineDigits) {
    QLineEdit* edit = form->MaskEdit2;
    edit->selectAll();
    QTest::keyClicks(edit, "5006007001234");
    EXPECT_EQ(edit->text(), "+48500600700");
    EXPECT_EQ(form->MaskEdit2->maskedText(), "+48500600700");
}

TEST_F(TForm1Test, SimulatorItemConnectsAndWyslijSendsTheFreeText) {
    tab->Port->setCurrentIndex(tab->Port->count() - 1);
    tab->ButtonInit->click();
    EXPECT_EQ(Panel(0), "Połączony... wpisz numer obiektu i wybierz funkcję!");
    EXPECT_EQ(Panel(1), "COM otwarty");
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(tab->ButtonInit->isEnabled());
    EXPECT_TRUE(tab->Button35->isEnabled());
    // The AUTO box is locked while a connection is open.
    EXPECT_FALSE(tab->CheckBox2->isEnabled());

    tab->TRESC->setText(QString::fromUtf8("Ala ma kota"));
    tab->SMS->click();
    EXPECT_FALSE(form->isEnabled()); // until the send guard
    // Panel 3 shows the text being sent, preceded by one space.
    EXPECT_EQ(Panel(3), " Ala ma kota");
    sim::SimPhone* phone = form->Simulator().Phone();
    ASSERT_NE(phone, nullptr);
    // `WaitUntil` keeps the event loop running until the condition holds, so the send, which takes
    // several steps, can finish.
    ASSERT_TRUE(WaitUntil([&] { return phone->Sent().size() == 1; }));
    EXPECT_EQ(phone->Sent()[0].text, "Ala ma kota");
    // No number was entered, so the message goes to the mask's default "+48000000000".
    EXPECT_EQ(phone->Sent()[0].destination, "+48000000000");
    ASSERT_TRUE(WaitUntil([&] { return form->isEnabled(); }));
    EXPECT_EQ(form->Simulator().Module()->Received(), std::vector<std::string>{"Ala ma kota"});
    // A module has no answer to a text it does not know; told to, it answers with a free text in UCS2,
    // which comes back as a new message.
    form->Simulator().Module()->SetMisbehaviour(sim::Misbehaviour::Ucs2Text);
    form->Simulator().Module()->SetFreeText("Zażółć gęślą jaźń");
    tab->SMS->click();
    // The module's UCS2 answer arrives as a new message and opens exactly one message window.
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 1; }));
    // The caption names the sender and the machine's time the simulated phone stamped it with.
    const std::string& window = shown[0];
    // `rfind(prefix, 0) == 0` is a starts-with check. The time stamp that follows varies, so only
    // the prefix and the suffix are compared.
    EXPECT_EQ(window.rfind("Wiadomosc od: +48000000000  z dnia: ", 0), 0u) << window;
    EXPECT_EQ(window.substr(window.size() - std::string(": Zażółć gęślą jaźń").size()),
              ": Zażółć gęślą jaźń");
    // No error box was raised during either send.
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TForm1Test, TypedDevicePathConnects) {
    // A stand-alone simulated phone with its own device path, separate from the SYMULATOR entry.
    sim::SimPhone phone;
    tab->Port->lineEdit()->selectAll();
    QTest::keyClicks(tab->Port->lineEdit(), QString::fromStdString(phone.DevicePath()));
    tab->ButtonInit->click();
    EXPECT_EQ(Panel(0), "Połączony... wpisz numer obiektu i wybierz funkcję!");
    // Connecting sends a sequence of AT commands. It starts with flow control off and ends by
    // selecting SIM storage for messages.
    EXPECT_EQ(phone.Commands().front(), "AT+IFC=0,0");
    EXPECT_EQ(phone.Commands().back(), "AT+CPMS=\"SM\"");

    // Picking another port disconnects.
    tab->Port->setCurrentIndex(0);
    // `setCurrentIndex` does not emit `activated`, which Qt only emits for a user's choice, so the
    // test emits it itself to trigger the disconnect handler.
    emit tab->Port->activated(0);
    EXPECT_EQ(Panel(0), "Rozłączony...!");
    EXPECT_EQ(Panel(1), "Naciśnij \"Połącz\" ...");
    EXPECT_TRUE(tab->ButtonInit->isEnabled());
    EXPECT_FALSE(tab->Button35->isEnabled());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TForm1Test, ATypedPathThatCannotBeOpenedIsShownAndTheWindowStaysUsable) {
    tab->Port->lineEdit()->selectAll();
    QTest::keyClicks(tab->Port->lineEdit(), "/dev/trx1-no-such-port");
    tab->ButtonInit->click();
    // Exactly one box is shown: the port error naming the typed path, then on a second line the
    // hint to check the cable and device name.
    EXPECT_EQ(prompter.messages, std::vector<QString>{QString::fromUtf8(
                                     "Invalid port number (/dev/trx1-no-such-port)\nNie ma "
                                     "takiego urządzenia: sprawdź kabel i nazwę urządzenia.")});
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(tab->ButtonInit->isEnabled());
}

TEST_F(TForm1Test, ThePhoneVanishingIsShownOnceAndLeavesTheWindowUsable) {
    tab->Port->setCurrentIndex(tab->Port->count() - 1);
    tab->ButtonInit->click();
    ASSERT_EQ(Panel(0), "Połączony... wpisz numer obiektu i wybierz funkcję!");
    form->Simulator().Phone()->Vanish();
    ASSERT_TRUE(WaitUntil([&] { return !prompter.messages.empty(); }));
    // Events keep being processed after the first report, so a second report of the same failure
    // would show up in `messages`.
    testing_support::PumpFor(20);
    EXPECT_EQ(prompter.messages, std::vector<QString>{QStringLiteral("Read error (5), Input/output error")});
    EXPECT_EQ(Panel(1), "COM zamknięty");
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(tab->ButtonInit->isEnabled());
    // The port is closed after the read error, so a later click on connect starts over.
    EXPECT_FALSE(form->Link().VaComm1.IsOpen());
}

// `trx1tool phonesim` in its own process: gives the device path it prints, stops it at the end.
class PhoneSimProcess {
public:
    // The child's stdout becomes the write end of a pipe, and the child closes its copy of the
    // read end. If `pipe` fails, both members stay -1 and `DevicePath` returns empty.
    PhoneSimProcess() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        // Copied into arrays because `argv` needs non-const `char*`. `posix_spawn` does not search
        // `PATH`, so `TRX1TOOL` must be a usable path.
        char tool[] = TRX1TOOL;
        char command[] = "phonesim";
        char* argv[] = {tool, command, nullptr};
        if (posix_spawn(&pid_, tool, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so the read end reports end of file once the child
        // exits. Without this, `DevicePath` would only stop at the poll time-out.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~PhoneSimProcess() {
        // Only a child that is still running is stopped. After an explicit `Stop`, `pid_` is -1
        // and this is skipped.
        if (pid_ > 0) Stop();
        if (out_ >= 0) close(out_);
    }
    // Reads one byte at a time so that nothing after the first newline is consumed. It stops at a
    // newline, end of file, a read error, or 10 s without data, and returns whatever was
    // collected, possibly empty.
    std::string DevicePath() {
        std::string line;
        char c = 0;
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Sends SIGTERM and waits for the child. Returns its exit code, or -1 when it ended by a
    // signal, so a test expecting 0 needs the tool to catch SIGTERM and exit normally.
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST_F(TForm1Test, PhoneSimFromTheCommandLineServesTheWindowThroughATypedPath) {
    PhoneSimProcess phonesim;
    const std::string path = phonesim.DevicePath();
    // The tool prints a pseudo-terminal path, which the window then opens like any serial device.
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    tab->Port->lineEdit()->selectAll();
    QTest::keyClicks(tab->Port->lineEdit(), QString::fromStdString(path));
    tab->ButtonInit->click();
    EXPECT_EQ(Panel(0), "Połączony... wpisz numer obiektu i wybierz funkcję!");
    tab->TRESC->setText("TEST");
    tab->SMS->click();
    // The phone stored the module's answer and announced it; the window read it back.
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 1; }));
    // The last six characters are ": TEST", that is the separator added in `SetUp` plus the
    // module's echo.
    EXPECT_EQ(shown[0].substr(shown[0].size() - 6), ": TEST");
    EXPECT_EQ(shown[0].rfind("Wiadomosc od: +48000000000  z dnia: ", 0), 0u);
    // The window, and with it its open port, is released before the tool is stopped.
    form.reset();
    EXPECT_EQ(phonesim.Stop(), 0);
}

// With AUTO checked the rate list is disabled; unchecking it enables the list again.
TEST_F(TForm1Test, AutoBoxDisablesTheRateList) {
    tab->CheckBox2->click();
    EXPECT_FALSE(tab->ComboBox1->isEnabled());
    tab->CheckBox2->click();
    EXPECT_TRUE(tab->ComboBox1->isEnabled());
}

} // namespace
