// "SYMULATOR" as an installer meets it: the built-in phone with a module of the window's variant
// behind it, programmed with the "Programuj" buttons and asked with the matching "Odczytaj".
#include "app/tform1.h"
#include "fast_timing.h"
#include "module/reply.h"
#include "pdu/decoder.h"
#include "qt_test_support.h"
#include "scripted_prompter.h"
#include "sim/sim_module.h"
#include "sim/sim_phone.h"
#include "widgets/maskedit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::WaitUntil;

using module::ModuleConfig;
using module::Variant;

class SimulatorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        phone::Timing t = testing_support::FastTiming();
        t.sendGuardMs = 50;
        form = std::make_unique<app::TForm1>(t);
        // The answer timer's run from start-up would cut the first command short whenever building the
        // window took longer than an answer time-out, as it may on a busy machine.
        form->Link().Timer2.stop();
        form->SetPrompter(&prompter);
    }
    void TearDown() override {
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    void Click(const char* button) {
        ASSERT_TRUE(WaitUntil([&] { return form->isEnabled(); })) << "before " << button;
        form->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    }

    void ConnectSimulator() {
        app::TabPolaczenie* tab = form->TabSheet1;
        tab->Port->setCurrentIndex(tab->Port->findText(QStringLiteral("SYMULATOR")));
        tab->ButtonInit->click();
        ASSERT_EQ(form->Panel(0), QStringLiteral("Połączony... wpisz numer obiektu i wybierz funkcję!"));
    }

    QTemporaryDir configHome;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
};

TEST_F(SimulatorWindowTest, ProgrammujThenOdczytajLeavesTheModulesReplyInThePhonesStore) {
    const struct {
        Variant variant;
        const char* program;
        const char* read;
        module::ReplyHead head;
        const char* control; // a field the reply carries
        int index;           // its new item, or -1 for a text
        const char* text;
    } rows[] = {
        // variant        Programuj  Odczytaj   reply                           field
        {Variant::Trx1, "Button7", "Button6", module::ReplyHead::Parameters, "LimitSms", 4, ""},
        {Variant::Trx1, "Button31", "Button34", module::ReplyHead::Numbers, "Prog1", -1, "+48512345678"},
        {Variant::VaduD, "Button9", "Button8", module::ReplyHead::GprsVaduD, "Apeen", -1, "m2m.example"},
        {Variant::ZizoR, "Button9", "Button8", module::ReplyHead::GprsZizoR, "Apeen", -1, "iot.example"},
        {Variant::ZizoR, "Button7", "Button6", module::ReplyHead::Parameters, "CzasPol", 9, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.program);
        form->Configuration().switchVariant(r.variant);
        ConnectSimulator();
        sim::SimModule* m = form->Simulator().Module();
        // The module follows the window's variant when the program connects.
        EXPECT_EQ(m->GetVariant(), r.variant);
        form->MaskEdit2->setMaskedText(QStringLiteral("+48601002003"));

        ModuleConfig wanted = form->Configuration().read();
        if (r.index >= 0)
            wanted.setIndex(r.control, r.index);
        else
            wanted.setText(r.control, r.text);
        form->Configuration().binding().write(wanted);

        sim::SimPhone* phone = form->Simulator().Phone();
        const std::size_t before = phone->Stored().size();
        Click(r.program);
        Click(r.read);
        ASSERT_TRUE(WaitUntil([&] { return phone->Stored().size() == before + 1; }));
        const pdu::DecodedMessage reply = pdu::SMSDecoder(phone->Stored().back().pdu);
        EXPECT_EQ(reply.SenderNumber, "+48601002003");
        EXPECT_EQ(module::replyHead(reply.text), r.head) << reply.text;
        ModuleConfig loaded = ModuleConfig::initial();
        module::applyReply(reply.text, loaded);
        EXPECT_EQ(loaded.value(r.control), wanted.value(r.control)) << reply.text;

        // Picking the port again disconnects, so that the next row connects in its own variant.
        ASSERT_TRUE(WaitUntil([&] { return form->isEnabled(); }));
        app::TabPolaczenie* tab = form->TabSheet1;
        emit tab->Port->activated(tab->Port->currentIndex());
        ASSERT_EQ(form->Panel(0), QStringLiteral("Rozłączony...!"));
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SimulatorWindowTest, StatusButtonGetsTheStateTheTestSet) {
    form->Configuration().switchVariant(Variant::VaduD);
    ConnectSimulator();
    sim::SimModule* m = form->Simulator().Module();
    module::StatusCodes codes = m->GetStatus();
    codes.inputs[2] = 'X';
    codes.signal = "09";
    m->SetStatus(codes);
    sim::SimPhone* phone = form->Simulator().Phone();
    Click("Button22");
    ASSERT_TRUE(WaitUntil([&] { return phone->Stored().size() == 1; }));
    const pdu::DecodedMessage reply = pdu::SMSDecoder(phone->Stored().back().pdu);
    EXPECT_EQ(reply.text, module::statusReplyText(codes));
    EXPECT_EQ(module::decodeStatus(reply.text).inputs[2], "ZABLOKOWANE");
    EXPECT_EQ(module::decodeStatus(reply.text).version, "VADU-D A7");
    // The link reads the reply and opens the status window for it.
    ASSERT_TRUE(WaitUntil([&] { return prompter.windows.size() == 1; }));
    EXPECT_TRUE(prompter.windows[0].startsWith(QStringLiteral("Status obiektu nr: +48000000000")))
        << prompter.windows[0].toStdString();
}

} // namespace
