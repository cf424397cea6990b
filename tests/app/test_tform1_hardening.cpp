// The main window when something goes wrong: the error box for errors that are not the line's, an
// object number that is not whole, a port typed by hand kept in config.ini.
#include "app/texts.h"
#include "app/tform1.h"
#include "widgets/maskedit.h"

#include "sim/sim_phone.h"

#include "fast_timing.h"
#include "qt_test_support.h"
#include "scripted_prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::WaitUntil;

class TForm1Hardening : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        Open();
    }
    void TearDown() override { form.reset(); }

    void Open() {
        form = std::make_unique<app::TForm1>(testing_support::FastTiming());
        // The answer timer's run from start-up would cut the first command short on a busy machine.
        form->Link().Timer2.stop();
        form->SetPrompter(&prompter);
        tab = form->TabSheet1;
    }
    void ConnectToSimulator() {
        tab->Port->setCurrentIndex(tab->Port->count() - 1);
        tab->ButtonInit->click();
        ASSERT_EQ(Panel(0), phone::texts::kConnected);
    }
    std::string Panel(int i) { return form->Panel(i).toStdString(); }

    QTemporaryDir configHome;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
    app::TabPolaczenie* tab = nullptr;
};

TEST_F(TForm1Hardening, AnIncompleteObjectNumberIsRefusedInABoxAndNothingIsSent) {
    ConnectToSimulator();
    sim::SimPhone* phone = form->Simulator().Phone();
    const std::size_t commands = phone->Commands().size();
    form->MaskEdit2->setMaskedText(QStringLiteral("+4860160"));
    ASSERT_FALSE(form->MaskEdit2->isComplete());

    const struct {
        const char* name;
        const char* button;
    } sends[] = {{"free text", "SMS"}, {"status", "Button22"}, {"programming", "Button7"}};
    for (const auto& s : sends) {
        prompter.messages.clear();
        form->findChild<QPushButton*>(QString::fromLatin1(s.button))->click();
        // An operator's error: shown in Polish, the connection kept, the window usable.
        EXPECT_EQ(prompter.messages,
                  std::vector<QString>{QString::fromUtf8(app::texts::kIncompleteObjectNumber)})
            << s.name;
        EXPECT_TRUE(form->Link().VaComm1.IsOpen()) << s.name;
        EXPECT_TRUE(form->isEnabled()) << s.name;
    }
    testing_support::PumpFor(20);
    EXPECT_EQ(phone->Commands().size(), commands); // not even AT+CMGS
    EXPECT_TRUE(phone->Sent().empty());

    // Whole again, the number is used.
    form->MaskEdit2->setMaskedText(QStringLiteral("+48601602603"));
    tab->TRESC->setText(QStringLiteral("TEST"));
    tab->SMS->click();
    ASSERT_TRUE(WaitUntil([&] { return phone->Sent().size() == 1; }));
    EXPECT_EQ(phone->Sent()[0].destination, "+48601602603");
}

TEST_F(TForm1Hardening, TheObjectNumberTypedWithItsCountryCodeIsTheOneSentTo) {
    ConnectToSimulator();
    form->MaskEdit2->selectAll();
    QTest::keyClicks(form->MaskEdit2, "+48601602603");
    EXPECT_EQ(form->MaskEdit2->maskedText(), QStringLiteral("+48601602603"));
    tab->TRESC->setText(QStringLiteral("TEST"));
    tab->SMS->click();
    sim::SimPhone* phone = form->Simulator().Phone();
    ASSERT_TRUE(WaitUntil([&] { return phone->Sent().size() == 1; }));
    EXPECT_EQ(phone->Sent()[0].destination, "+48601602603");
}

TEST_F(TForm1Hardening, APortTypedByHandIsStoredAsNoItemAndSelectsNothingNextTime) {
    tab->Port->lineEdit()->selectAll();
    QTest::keyClicks(tab->Port->lineEdit(), "/dev/serial/by-id/usb-modem");
    form->close();
    QFile ini(configHome.path() + QStringLiteral("/trx1prog/config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray record = ini.readAll();
    ASSERT_GE(record.size(), 32);
    EXPECT_EQ(record.mid(8, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));

    form.reset();
    Open();
    EXPECT_EQ(tab->Port->currentIndex(), -1);

    // An item picked from the list is stored as its index.
    tab->Port->setCurrentIndex(tab->Port->count() - 1);
    const int picked = tab->Port->currentIndex();
    form->close();
    form.reset();
    Open();
    EXPECT_EQ(tab->Port->currentIndex(), picked);
}

} // namespace
