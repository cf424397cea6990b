/*
 * Drives the main window through the WindowTest fixture as an operator would, and checks what
 * reaches the module and status panel 3. It covers button commands collected in `sent`, the code a
 * panel or control shows when the pointer moves over it, the command of a list entry picked with
 * the keyboard, and the remote PIN change dialog. Values are changed either through the widgets or
 * by reading the configuration from `configurator`, editing it and writing it back, which lets a
 * test tell operator changes from loaded values. PinTest answers the modal PIN dialog from a
 * zero-delay timer queued before the button that opens it.
 */
#include "window_fixture.h"

#include "file_util.h"

#include "app/paths.h"
#include "files/record.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

using module::ModuleConfig;

class CommandsTest : public testsupport::WindowTest {
protected:
    // The pointer moves over `name`'s own area.
    void pointAt(const char* name) {
        // The event goes straight to the widget at local point (1,1), so no real pointer position
        // is involved.
        QWidget* w = find(name);
        const QPointF at(1, 1);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QString panel3() const { return view.panels[3]; }
    // The operator picks the entry with `text` from a list, with the keyboard.
    void pick(const char* list, const char* text) {
        auto* box = find<widgets::ComboBox>(list);
        box->setFocus();
        if (box->isEditable()) {
            // Typed text is no pick until Enter names an entry with it.
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), QString::fromLatin1(text));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else {
            // Home, then down to the entry: each step is a pick, as with the arrow keys.
            const int index = box->findText(QString::fromLatin1(text));
            // Pressing End first means Home always changes the selection, even when the list
            // already stood on the first entry, so entry 0 counts as a pick too. After Home,
            // `index` presses of Down reach the entry; index 2, for example, gives two more picks.
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Home);
            for (int i = 0; i < index; ++i)
                QTest::keyClick(box, Qt::Key_Down);
        }
        // findText gives -1 for a missing entry; the loop then does nothing and this check fails.
        ASSERT_EQ(box->currentText(), QString::fromLatin1(text));
    }
};

TEST_F(CommandsTest, ButtonsSendTheirCommands) {
    struct Row {
        const char* button;
        const char* text;
    };
    const Row rows[] = {
        {"Button27", "\"W,?,11\""},  {"Button4", "\"W,?,10\""},
        {"Button1", "\"W,?,21\""},   {"Button5", "\"W,?,20\""},
        {"Button22", "STATUS"},      {"ButtonTest", "TEST"},
        {"Resetuj", "RESETS"},       {"Button11", "\"V,?,\""},
        {"Button10", "NUMSN"},       {"Button3", "KAVLOR:0000000000"},
        {"Button12", "\"x,?,2id\""},
    };
    trigger("GPRSN1"); // the GPRS-only buttons work in a GPRS variant
    for (const Row& r : rows) {
        // The vector is cleared for each button so that it holds only that button's command,
        // exactly one.
        sent.clear();
        click(r.button);
        EXPECT_EQ(sent, std::vector<std::string>{r.text}) << r.button;
    }
    // The number is loaded through the configurator rather than typed. Button3 then sends it with
    // its +48 replaced by 0, so +48601002003 becomes 0601002003 after KAVLOR:, where the initial
    // number gave ten zeros.
    ModuleConfig c = configurator->read();
    c.setText("MaskEdit2", "+48601002003");
    configurator->write(c);
    sent.clear();
    click("Button3");
    EXPECT_EQ(sent, std::vector<std::string>{"KAVLOR:0601002003"});
}

TEST_F(CommandsTest, PointingAtAPanelShowsItsListAndAGroupClearsIt) {
    const struct {
        const char* panel;
        const char* code;
    } rows[] = {
        {"Panel1", "\"A,?,NB,AZ,A8,A7,A6,A5,A4,A3,A2,A1,OB\""},
        {"Panel2", "\"B,?,ZZ,PZ,P8,P7,P6,P5,P4,P3,P2,P1,CB\""},
        {"Panel3", "\"C,?,1,1,1,1,1,1,1,1,1,1,1\""},
        {"Panel5", "\"D,?,0,1,1,1,1,1,1,1,1,1,1\""},
        {"Panel4", "\"E,?,0,0,0,0,0,0,0,0,0,0,0\""},
        {"Panel6", "\"F,?,0,0,0,0,0,0,0,0,0,0,0\""},
        {"Button27", "\"W,?,11\""},
        {"Button22", "STATUS"},
        {"Prog2", "\"3,?,+48000000000\""},
    };
    for (const auto& r : rows) {
        // Pointing at a group first must clear panel 3, so each row's text comes from its own
        // panel and not from the row before.
        pointAt("GroupBox3");
        EXPECT_EQ(panel3(), QString()) << r.panel;
        pointAt(r.panel);
        EXPECT_EQ(panel3(), QString::fromLatin1(r.code)) << r.panel;
    }
    // Unchecking the box of input 1 changes the tenth entry.
    find<QCheckBox>("b3")->click();
    pointAt("Panel3");
    EXPECT_EQ(panel3(), QStringLiteral("\"C,?,1,1,1,1,1,1,1,1,1,0,1\""));
    // GroupBox8 clears the panel as well.
    pointAt("GroupBox8");
    EXPECT_EQ(panel3(), QString());
}

TEST_F(CommandsTest, MovingOverTheSameControlShowsItsCodeAsTheValuesNowStand) {
    const QString all = QStringLiteral("\"C,?,1,1,1,1,1,1,1,1,1,1,1\"");
    const QString noInput1 = QStringLiteral("\"C,?,1,1,1,1,1,1,1,1,1,0,1\"");
    pointAt("Panel3");
    ASSERT_EQ(panel3(), all);
    // The operator changes a value while the pointer stays over the panel.
    find<QCheckBox>("b3")->click();
    // Moving over the same control again: the code is worked out from the current values on each
    // move, not kept from the first move.
    pointAt("Panel3");
    EXPECT_EQ(panel3(), noInput1);
    // A loaded configuration changes it back.
    ModuleConfig c = configurator->read();
    c.setChecked("b3", true);
    // A written configuration counts as a change as well.
    configurator->write(c);
    pointAt("Panel3");
    EXPECT_EQ(panel3(), all);
    // Something else was shown in the panel meanwhile.
    view.SetPanel(3, QStringLiteral(" STATUS"));
    pointAt("Panel3");
    EXPECT_EQ(panel3(), all);
}

TEST_F(CommandsTest, PickingAnEntryShowsItsCommand) {
    const struct {
        const char* list;
        const char* entry;
        const char* code;
    } rows[] = {
        {"LimitCzas", "60", "\"M,?,30\""},   {"LimitCzas", "2", "\"M,?,01\""},
        {"LimitSms", "9", "\"L,?,09\""},     {"LimitSms", "10", "\"L,?,10\""},
        {"CzasTestGodz", "2", "\"G,?,08\""}, {"CzasPol", "15", "\"S,?,15\""},
    };
    for (const auto& r : rows) {
        // The panel is cleared before each pick so that a code left over from the row before
        // cannot pass the check.
        view.panels[3].clear();
        // The shown code need not repeat the entry's text: LimitCzas entry 60 shows 30 and entry 2
        // shows 01, so each row fixes both the entry and the code.
        pick(r.list, r.entry);
        EXPECT_EQ(panel3(), QString::fromLatin1(r.code)) << r.list << " " << r.entry;
    }
    // TypTest: one digit.
    auto* type = find<widgets::ComboBox>("TypTest");
    type->setFocus();
    // One Down key on the focused list is a pick.
    QTest::keyClick(type, Qt::Key_Down);
    EXPECT_EQ(panel3(), QStringLiteral("\"T,?,1\""));
}

TEST_F(CommandsTest, EditedNumbersShowTheirCommandButFilesSetNoListCodes) {
    auto* prog1 = find<widgets::MaskEdit>("Prog1");
    prog1->setFocus();
    // Position 3 is just after +48; the typed 5 takes the first digit's place, giving
    // +48500000000.
    prog1->setCursorPosition(3);
    QTest::keyClicks(prog1, QStringLiteral("5"));
    EXPECT_EQ(panel3(), QStringLiteral("\"2,?,+48500000000\""));

    // A loaded file changes a number and a list: the number shows its command, the list does not.
    ModuleConfig c = ModuleConfig::initial();
    c.setText("MaskEditKlient", "+48777888999");
    c.setIndex("LimitSms", 3);
    // The record is saved for TRX1, written under the program's configuration directory and queued
    // as the answer of the next file dialog, which Za1 opens.
    const files::Record r = files::saveRecord(c, module::Variant::Trx1);
    const QString path = app::configPath("k.gsm");
    testsupport::writeBytes(path, {r.begin(), r.end()});
    view.fileAnswers.push_back(path);
    trigger("Za1");
    // Only MaskEditKlient's command 7 shows; the LimitSms index 3 from the file leaves no L code
    // in the panel.
    EXPECT_EQ(panel3(), QStringLiteral("\"7,?,+48777888999\""));
}

TEST_F(CommandsTest, TestKindRuleAndTestCodeClick) {
    auto* kind = find<widgets::ComboBox>("RodzTest");
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down); // "CLIP (res)"
    EXPECT_TRUE(find("CheckBox3")->isEnabled());
    // This kind of signal shows two codes joined by oraz.
    EXPECT_EQ(panel3(), QStringLiteral("\"H,?,1\" oraz \"H,?,2\""));
    QTest::keyClick(kind, Qt::Key_Down); // "SMS"
    EXPECT_FALSE(find("CheckBox3")->isEnabled());
    // A reply or a file selecting the list leaves the box as it was.
    ModuleConfig c = configurator->read();
    c.setIndex("RodzTest", 3);
    configurator->write(c);
    EXPECT_FALSE(find("CheckBox3")->isEnabled());

    // A mouse click on the code edit shows its code too.
    QTest::mouseClick(find("KodTest"), Qt::LeftButton);
    EXPECT_EQ(panel3(), QStringLiteral("\"I,?,00\""));
}

// The PIN dialog, answered while it is open.
class PinTest : public CommandsTest {
protected:
    // The timer is queued before Button2 is clicked, so the modal dialog's own event loop runs it
    // while the dialog is open.
    void answerDialog(const std::function<void(QDialog*)>& answer) {
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zdalna zmiana kodu PIN karty SIM"));
            answer(dialog);
        });
        // GPRSN1 selects a GPRS variant before Button2 opens the dialog.
        trigger("GPRSN1");
        click("Button2");
    }
    // Returns null when the dialog has no button of that name.
    static QAbstractButton* button(QDialog* d, const char* name) {
        return d->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
};

TEST_F(PinTest, OkSendsTheInitialPin) {
    answerDialog([](QDialog* d) { button(d, "Button1")->click(); });
    // Without any typing, OK sends the initial PIN 5927 in quotes after 1,?, which is ten
    // characters in all.
    EXPECT_EQ(sent, std::vector<std::string>{"\"1,?,5927\""});
    EXPECT_EQ(sent[0].size(), 10u);
}

TEST_F(PinTest, TypedPinIsSentAndNotRememberedForTheNextOpening) {
    answerDialog([](QDialog* d) {
        auto* edit = d->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit1"));
        edit->selectAll();
        // The letter does not reach the PIN, which leaves the four digits 1234.
        QTest::keyClicks(edit, QStringLiteral("12a34"));
        QTest::keyClick(edit, Qt::Key_Return); // OK is the default button
    });
    EXPECT_EQ(sent, std::vector<std::string>{"\"1,?,1234\""});
    answerDialog([](QDialog* d) {
        // The next opening shows 5927 again, not the 1234 typed before, and is then cancelled.
        EXPECT_EQ(d->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit1"))->maskedText(),
                  QStringLiteral("5927"));
        button(d, "Button2")->click();
    });
}

TEST_F(PinTest, CancelReportsInPanelZero) {
    answerDialog([](QDialog* d) { button(d, "Button2")->click(); });
    // Cancel sends nothing, reports in panel 0 and leaves #### as the new PIN text.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(view.panels[0], QStringLiteral("Anulowano zmianę hasła !!!"));
    EXPECT_EQ(commands->NewPinText(), QStringLiteral("####"));
}

TEST_F(PinTest, ClosingTheWindowAsksForAPin) {
    answerDialog([](QDialog* d) { d->close(); });
    EXPECT_TRUE(sent.empty());
    // Closing the window is handled differently from Cancel: the PIN text becomes **** and the
    // operator is told to type a valid PIN.
    EXPECT_EQ(commands->NewPinText(), QStringLiteral("****"));
    EXPECT_EQ(view.informations,
              std::vector<QString>{QStringLiteral("Wpisz poprawny czterocyfrowy kod PIN !!!")});
}

TEST_F(PinTest, AnIncompletePinIsNotSent) {
    answerDialog([](QDialog* d) {
        auto* edit = d->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit1"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("12"));
        button(d, "Button1")->click();
    });
    EXPECT_TRUE(sent.empty());
    // Two digits leave the last two places blank, so the PIN is incomplete and nothing is sent.
    EXPECT_EQ(commands->NewPinText(), QStringLiteral("12  "));
    EXPECT_EQ(view.informations,
              std::vector<QString>{QStringLiteral("Wpisz poprawny czterocyfrowy kod PIN !!!")});
}

TEST_F(CommandsTest, AboutBox) {
    trigger("Oprogramie1");
    ASSERT_EQ(view.informations.size(), 1u);
    // Only the start of the about text is checked.
    EXPECT_TRUE(view.informations[0].startsWith(QStringLiteral("Zelvan programator modułów TRX1/GPRS v3.0")));
}

} // namespace
