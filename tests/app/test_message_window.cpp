// The incoming-message window TForm3: on its own, shown modally as the program shows it, and in the
// main window connected to the simulated phone, for every kind of message that reaches it.
#include "app/message_window.h"
#include "app/tform1.h"
#include "module/image.h"
#include "module/reply.h"
#include "widgets/maskedit.h"

#include "module/layout.h"
#include "sim/sim_module.h"
#include "sim/sim_phone.h"
#include "sim/sms.h"

#include "fast_timing.h"
#include "qt_test_support.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::WaitUntil;

// Decodes a UTF-8 literal, for expected texts that contain Polish letters.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A question as the window asked it: its title and text.
struct Asked {
    QString title;
    QString text;
};

// ---- the window on its own ----

class TForm3Test : public ::testing::Test {
protected:
    // The window gets two callbacks: the question callback records each question and answers with
    // `answer`, and the delete callback records the index it is given.
    std::unique_ptr<app::TForm3> make(const phone::ReceivedMessage& shown) {
        return std::make_unique<app::TForm3>(
            shown,
            [this](const QString& title, const QString& text) {
                asked.push_back({title, text});
                return answer;
            },
            [this](const QString& index) { deleted.push_back(index); });
    }

    // The fields are, in order: storage index 3, sender, time stamp and text. The tests below
    // match the window title, text and index against them.
    const phone::ReceivedMessage message{"3", "+48601602603", "24/03/15 - 10:15:00", "Alarm wejscie 3"};
    // Yes unless a test sets it otherwise.
    bool answer = true;
    std::vector<Asked> asked;
    std::vector<QString> deleted;
};

TEST_F(TForm3Test, ShowsItsCopyOfTheMessage) {
    phone::ReceivedMessage shown = message;
    const auto window = make(shown);
    // Changing the caller's message after construction must not reach the window, which keeps its
    // own copy.
    shown.text = "inna";
    shown.index = "4";
    EXPECT_EQ(window->windowTitle(), "Wiadomosc od: +48601602603  z dnia: 24/03/15 - 10:15:00");
    EXPECT_EQ(window->Memo1->toPlainText(), "Alarm wejscie 3");
    EXPECT_TRUE(window->Memo1->isReadOnly());
    EXPECT_EQ(window->MessageIndex(), "3");
    EXPECT_EQ(window->MessageText(), "Alarm wejscie 3");
    EXPECT_EQ(window->MessageTime(), "24/03/15 - 10:15:00");
    EXPECT_EQ(window->Button1->text(), "OK");
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(window->Memo1->accessibleName().isEmpty());
    EXPECT_EQ(window->Button1->accessibleName(), "OK");
}

TEST_F(TForm3Test, HasAFixedSizeWithTheTextAreaAboveTheButtonAtTheRight) {
    const auto window = make(message);
    window->show();
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_GE(window->width(), 456);
    EXPECT_GE(window->height(), 146);
    EXPECT_GE(window->Memo1->width(), 425);
    EXPECT_GE(window->Memo1->height(), 57);
    const QRect memo = window->Memo1->geometry();
    const QRect button = window->Button1->geometry();
    // The text area ends above the button, and the button lies in the lower right quarter of the
    // window.
    EXPECT_LE(memo.bottom(), button.top());
    EXPECT_GT(button.left(), window->width() / 2);
    EXPECT_GT(button.top(), window->height() / 2);
    window->close();
}

TEST_F(TForm3Test, EveryWayOfClosingAsksOnceAndYesDeletesBySavedIndex) {
    const std::vector<std::pair<const char*, std::function<void(app::TForm3&)>>> ways = {
        {"OK", [](app::TForm3& w) { w.Button1->click(); }},
        {"close box", [](app::TForm3& w) { w.close(); }},
        {"Escape", [](app::TForm3& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    // Each of the three ways of closing is tried with Yes and with No, on a fresh window each
    // time.
    for (const auto& [name, close] : ways) {
        for (const bool yes : {true, false}) {
            asked.clear();
            deleted.clear();
            answer = yes;
            const auto window = make(message);
            // Shown modally as the program shows it; closed from inside its own event loop.
            QTimer::singleShot(0, window.get(), [&] { close(*window); });
            window->exec();
            EXPECT_FALSE(window->isVisible()) << name;
            // Exactly one question is asked however the window is closed; only Yes deletes, and it
            // deletes by the index 3 saved at construction.
            ASSERT_EQ(asked.size(), 1u) << name;
            EXPECT_EQ(asked[0].title, "Uwaga!!!");
            EXPECT_EQ(asked[0].text, u("Usunąć z karty SIM?"));
            EXPECT_EQ(deleted, yes ? std::vector<QString>{"3"} : std::vector<QString>{}) << name;
        }
    }
}

TEST_F(TForm3Test, AScreenReaderSeesTheTextAndTheKeyboardAnswersIt) {
    const auto window = make(message);
    // The checks run from inside exec while the dialog is shown, and Return then ends it.
    QTimer::singleShot(0, window.get(), [&] {
        QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(window->Memo1);
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->text(QAccessible::Name), u("Treść wiadomości"));
        EXPECT_EQ(memo->text(QAccessible::Value), "Alarm wejscie 3");
        EXPECT_TRUE(memo->state().readOnly);
        QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(window->Button1);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->role(), QAccessible::Button);
        EXPECT_EQ(ok->text(QAccessible::Name), "OK");
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(window.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->text(QAccessible::Name), "Wiadomosc od: +48601602603  z dnia: 24/03/15 - 10:15:00");
        // Return presses "OK", the default button.
        QTest::keyClick(window.get(), Qt::Key_Return);
    });
    window->exec();
    ASSERT_EQ(asked.size(), 1u);
    // Return went through the default button, so the question was asked and answered Yes, since
    // `answer` defaults to true.
    EXPECT_EQ(deleted, std::vector<QString>{"3"});
}

TEST_F(TForm3Test, AMessageWithoutAStorageIndexAsksNothing) {
    phone::ReceivedMessage report = message;
    // With no storage index there is nothing to delete, so closing asks nothing.
    report.index.clear();
    const auto window = make(report);
    QTimer::singleShot(0, window.get(), [&] { window->Button1->click(); });
    window->exec();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(deleted.empty());
}

// ---- in the main window, connected to the simulated phone ----

// Answers the boxes from a script and drives the message windows as an operator would: what it
// saw, then an action while the window is open, then "OK".
class DrivingPrompter : public app::Prompter {
public:
    // What one message window showed when it opened, plus whether it still showed the same after
    // the action.
    struct Seen {
        QString caption;
        QString text;
        QString index;
        bool stillOwn = true; // after the action: the window still showed and kept its own message
    };

    void Message(const QString& text) override { messages.push_back(text); }
    void Information(const QString& text) override { messages.push_back(text); }
    // Answers are used in order; once none are left, the answer is No.
    bool Question(const QString& title, const QString& text) override {
        asked.push_back({title, text});
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // No file is ever chosen.
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }
    int Window(QDialog& dialog) override {
        auto* window = qobject_cast<app::TForm3*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return 0;
        // The entry is kept by index because an action may open further windows, and their
        // push_back can move the vector, so a reference taken here could dangle.
        const std::size_t mine = seen.size();
        seen.push_back({window->windowTitle(), window->Memo1->toPlainText(), window->MessageIndex()});
        // The window is shown without its own event loop, so the test decides when it closes; the
        // result of the OK click is returned as the dialog's result.
        window->show();
        if (!whileOpen.empty()) {
            auto action = std::move(whileOpen.front());
            whileOpen.pop_front();
            // Each window uses up one action, empty actions included; windows beyond the queue
            // just get OK.
            if (action) action();
        }
        // Compared after the action: the window must still be visible, with its caption, text and
        // index unchanged.
        seen[mine].stillOwn = window->isVisible() && window->windowTitle() == seen[mine].caption &&
                              window->Memo1->toPlainText() == seen[mine].text &&
                              window->MessageIndex() == seen[mine].index;
        // OK closes the window, which asks the delete question answered from `answers`.
        window->Button1->click();
        return window->result();
    }

    std::vector<QString> messages;
    std::vector<Asked> asked;
    std::deque<bool> answers; // for the questions; No once they run out
    std::vector<Seen> seen;
    std::deque<std::function<void()>> whileOpen; // one per window, in the order they open
};

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary directory becomes the XDG config home, so settings the window reads or
        // writes stay out of the user's own.
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        form = std::make_unique<app::TForm1>(testing_support::FastTiming());
        // The answer timer's run from start-up would cut the first command short on a busy machine.
        form->Link().Timer2.stop();
        form->SetPrompter(&prompter);
        sim::PhoneOptions options;
        options.clockTime = false; // every message stamped 24/03/15 10:15:00
        form->Simulator().SetPhoneOptions(options);
        auto* port = form->TabSheet1->Port;
        port->setCurrentIndex(port->count() - 1); // "SYMULATOR"
        // Connecting to the simulator must report kConnected in panel 0 before any test runs.
        form->TabSheet1->ButtonInit->click();
        ASSERT_EQ(form->Panel(0).toStdString(), phone::texts::kConnected);
        phone = form->Simulator().Phone();
        ASSERT_NE(phone, nullptr);
        // The commands sent while connecting are left out of commands().
        commandsBefore = phone->Commands().size();
    }
    void TearDown() override {
        // The window is destroyed before the environment variable is removed, so the temporary
        // config home is still set while it is destroyed.
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The commands the program wrote since it connected.
    std::vector<std::string> commands() const {
        const auto all = phone->Commands();
        // The slice starts at commandsBefore, which a test may move forward before storing another
        // message.
        return {all.begin() + static_cast<std::ptrdiff_t>(commandsBefore), all.end()};
    }
    bool written(const std::string& command) const {
        // Polls until the command appears; the result is false if WaitUntil gives up.
        return WaitUntil([&] {
            const auto c = commands();
            return std::find(c.begin(), c.end(), command) != c.end();
        });
    }
    bool kept(int index) const {
        // Whether the phone still stores a message at that index.
        const auto stored = phone->Stored();
        return std::any_of(stored.begin(), stored.end(),
                           [&](const sim::StoredSms& s) { return s.index == index; });
    }
    // Waits until `count` windows have been shown and closed and the last read has ended.
    bool handled(std::size_t count) {
        // All three must hold: enough windows seen, the link's result code back at OK, and panel 0
        // cleared.
        return WaitUntil([&] {
            return prompter.seen.size() >= count && form->Link().ResultCode == "OK" &&
                   form->Panel(0).isEmpty();
        });
    }

    QTemporaryDir configHome;
    DrivingPrompter prompter;
    std::unique_ptr<app::TForm1> form;
    sim::SimPhone* phone = nullptr;
    std::size_t commandsBefore = 0;
};

TEST_F(MessageWindowTest, AFreeTextOpensTheWindowAndTakIsAskedBeforeDeleting) {
    for (const bool yes : {true, false}) {
        prompter.seen.clear();
        prompter.asked.clear();
        prompter.answers = {yes};
        // The count is taken again each round, so the search for the delete command covers only
        // this round's commands.
        commandsBefore = phone->Commands().size();
        const int index = phone->StoreMessage("+48601602603", "Alarm wejscie 3");
        ASSERT_TRUE(handled(1));
        ASSERT_EQ(prompter.seen.size(), 1u);
        EXPECT_EQ(prompter.seen[0].caption, "Wiadomosc od: +48601602603  z dnia: 24/03/15 - 10:15:00");
        EXPECT_EQ(prompter.seen[0].text, "Alarm wejscie 3");
        EXPECT_EQ(prompter.seen[0].index, QString::number(index));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Uwaga!!!");
        EXPECT_EQ(prompter.asked[0].text, u("Usunąć z karty SIM?"));
        // The delete command names the stored index; index 1, for example, gives AT+CMGD=1.
        const std::string del = "AT+CMGD=" + std::to_string(index);
        if (yes) {
            ASSERT_TRUE(written(del));
            // On Yes, the message must also leave the phone's store, not only be asked for.
            ASSERT_TRUE(WaitUntil([&] { return !kept(index); }));
        } else {
            // On No, no delete command was written and the message stays in the store.
            const auto c = commands();
            EXPECT_EQ(std::find(c.begin(), c.end(), del), c.end());
            EXPECT_TRUE(kept(index));
        }
        EXPECT_TRUE(form->isEnabled());
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MessageWindowTest, ADeletionThatCannotBeDoneStillClosesTheWindow) {
    // The port is closed while the window is open; Yes then cannot reach the phone.
    prompter.answers = {true};
    // Runs once the first window is shown and before its OK; entry 0 of the port list is activated
    // as an operator would pick it.
    prompter.whileOpen.push_back([&] { form->TabSheet1->Port->activated(0); });
    const int index = phone->StoreMessage("+48601602603", "Alarm wejscie 3");
    // The wait is for the delete question alone.
    ASSERT_TRUE(WaitUntil([&] { return prompter.asked.size() == 1; }));
    ASSERT_EQ(prompter.seen.size(), 1u);
    EXPECT_FALSE(form->Link().VaComm1.IsOpen());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(kept(index));
    EXPECT_TRUE(prompter.messages.empty()); // a closed port is no error to show
    // No message window may remain shown after the failed deletion.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && qobject_cast<app::TForm3*>(w)) << "a message window stayed open";
}

TEST_F(MessageWindowTest, ADeliveryReportShowsBothTimeStamps) {
    // The report carries two time stamps one second apart, and both appear in the caption joined
    // by a colon.
    const int index =
        phone->StorePdu(sim::StatusReportPdu("", 5, "+48500600700", "240315101500", "240315101501"));
    prompter.answers = {true};
    ASSERT_TRUE(handled(1));
    EXPECT_EQ(prompter.seen[0].caption,
              "Wiadomosc od: +48500600700  z dnia: 24/03/15 - 10:15:00 : 24/03/15 - 10:15:01");
    EXPECT_EQ(prompter.seen[0].text, "RAPORT");
    ASSERT_TRUE(written("AT+CMGD=" + std::to_string(index)));
}

TEST_F(MessageWindowTest, ASecondMessageWhileTheWindowIsOpenChangesNothingInIt) {
    // The first window stays open while the second message arrives, is shown and deleted; then the
    // first is closed and deletes its own message.
    prompter.answers = {true, true};
    // Runs inside the first window: the second message arrives and its window opens, is seen and
    // asks its question, all before the first window closes.
    prompter.whileOpen.push_back([&] {
        phone->StoreMessage("+48111222444", "druga");
        // Waiting here keeps the first window open until the second one has been handled.
        ASSERT_TRUE(WaitUntil([&] { return prompter.seen.size() == 2 && prompter.asked.size() == 1; }));
    });
    phone->StoreMessage("+48111222333", "pierwsza");
    // Both answers are Yes, so the store ends up empty.
    ASSERT_TRUE(handled(2));
    ASSERT_TRUE(WaitUntil([&] { return phone->Stored().empty(); }));
    ASSERT_EQ(prompter.seen.size(), 2u);
    EXPECT_EQ(prompter.seen[0].text, "pierwsza");
    EXPECT_EQ(prompter.seen[0].index, "1");
    // The first window kept its own caption, text and index through the second message.
    EXPECT_TRUE(prompter.seen[0].stillOwn);
    EXPECT_EQ(prompter.seen[1].text, "druga");
    EXPECT_EQ(prompter.seen[1].caption, "Wiadomosc od: +48111222444  z dnia: 24/03/15 - 10:15:00");
    EXPECT_EQ(prompter.seen[1].index, "2");
    // Reads follow the order of arrival and deletions follow the order in which the windows close:
    // the inner window's message 2 first, then message 1.
    EXPECT_EQ(commands(), (std::vector<std::string>{"AT+CMGR=1", "AT+CMGR=2", "AT+CMGD=2", "AT+CMGD=1"}));
}

TEST_F(MessageWindowTest, TheOwnNumberQuestionIsShownDeletedAndAnswered) {
    // The sender equals the object number and the text is empty, which the window treats as the
    // module asking for its own number.
    form->MaskEdit2->setMaskedText(QStringLiteral("+48500600700"));
    prompter.answers = {true};
    const int index = phone->StoreMessage("+48500600700", "");
    ASSERT_TRUE(WaitUntil([&] { return !phone->Sent().empty(); }));
    EXPECT_EQ(prompter.seen[0].text, u("Obiekt przysłał zapytanie o numer własny (GPRS)"));
    EXPECT_EQ(prompter.seen[0].index, QString::number(index));
    // The answer gives the number with +48 replaced by 0 and is sent back to the asking number.
    EXPECT_EQ(phone->Sent()[0].text, "KAVLOR:0500600700");
    EXPECT_EQ(phone->Sent()[0].destination, "+48500600700");
    // Deleted before the answer went out (the module's echo of it may take the freed index).
    const auto c = commands();
    const auto del = std::find(c.begin(), c.end(), "AT+CMGD=" + std::to_string(index));
    const auto send =
        std::find_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("AT+CMGS=", 0) == 0; });
    EXPECT_NE(del, c.end());
    EXPECT_LT(del, send);
}

TEST_F(MessageWindowTest, TheModuleAskingForItsNumberLearnsItFromTheAnswer) {
    // A ZIZO-R module asks; the operator keeps the question in the phone; the module stores the
    // object number it is told.
    sim::SimModule* module = form->Simulator().Module();
    // The simulated module is set to ZIZO-R before it asks.
    module->SetVariant(module::Variant::ZizoR);
    form->MaskEdit2->setMaskedText(QStringLiteral("+48500600700"));
    // No keeps the question in the phone's store.
    prompter.answers = {false};
    ASSERT_TRUE(module->AskOwnNumber());
    ASSERT_TRUE(WaitUntil([&] { return !module->Received().empty(); }));
    EXPECT_EQ(module->Received(), std::vector<std::string>{"KAVLOR:0500600700"});
    ASSERT_EQ(prompter.seen.size(), 1u);
    EXPECT_EQ(prompter.seen[0].text, u("Obiekt przysłał zapytanie o numer własny (GPRS)"));
    // The five bytes at the object-number position of the module's image read as the ten digits
    // 0500600700.
    EXPECT_EQ(module::imageHex(module->GetImage(), module::layout::kObjectNumber, 5), "0500600700");
    // The kept message is the one whose index the window showed.
    EXPECT_TRUE(kept(prompter.seen[0].index.toInt()));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MessageWindowTest, ASingleParameterCommandsConfirmationIsDeletedAtOnce) {
    // The code of one field, typed as a free SMS: the CLIP test signal.
    form->TabSheet1->TRESC->setText(QStringLiteral("\"H,?,1\""));
    form->TabSheet1->SMS->click();
    ASSERT_TRUE(WaitUntil([&] { return !form->Simulator().Module()->Received().empty(); }));
    EXPECT_EQ(form->Simulator().Module()->Received(), std::vector<std::string>{"\"H,?,1\""});
    // The module's confirmation comes back as a stored message and must be deleted.
    ASSERT_TRUE(WaitUntil([&] {
        const auto c = commands();
        return std::any_of(c.begin(), c.end(),
                           [](const std::string& s) { return s.rfind("AT+CMGD=", 0) == 0; });
    }));
    ASSERT_TRUE(WaitUntil([&] { return phone->Stored().empty() && form->Panel(0).isEmpty(); }));
    // The last command deletes message 1, the confirmation, with no window and no question.
    EXPECT_EQ(commands().back(), "AT+CMGD=1");
    EXPECT_TRUE(prompter.seen.empty());
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MessageWindowTest, AConfirmationIsShownAndDeletedAtOnce) {
    // A confirmation text is deleted without a window or a question.
    const int index = phone->StoreMessage("+48500600700", "Parametr Zmieniony");
    ASSERT_TRUE(written("AT+CMGD=" + std::to_string(index)));
    ASSERT_TRUE(WaitUntil([&] { return !kept(index) && form->Panel(0).isEmpty(); }));
    EXPECT_TRUE(prompter.seen.empty());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MessageWindowTest, AnUndecodableMessageIsReportedAndThePortStaysOpen) {
    prompter.answers = {true};
    // The malformed PDU still opens a window naming its index and, on Yes, is deleted.
    const int bad = phone->StorePdu("0004ZZ");
    ASSERT_TRUE(handled(1));
    EXPECT_EQ(prompter.seen[0].index, QString::number(bad));
    EXPECT_TRUE(prompter.seen[0].text.contains(u("Nie można odczytać wiadomości nr %1").arg(bad)));
    ASSERT_TRUE(WaitUntil([&] { return !kept(bad); }));
    EXPECT_TRUE(form->Link().VaComm1.IsOpen());
    // The port stays open and panel 1 still reports it.
    EXPECT_EQ(form->Panel(1), u("COM otwarty"));

    // A normal message afterwards is read and shown as usual.
    phone->StoreMessage("+48601602603", "dobra");
    ASSERT_TRUE(handled(2));
    EXPECT_EQ(prompter.seen[1].text, "dobra");
    EXPECT_TRUE(form->Link().VaComm1.IsOpen());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MessageWindowTest, AReplyOfAnotherVariantSwitchesTheWindowOnlyOnYes) {
    // The reply a ZIZO-R module sends for the template image; the window starts in TRX1.
    const std::string reply = module::replyText(module::imageTemplate(), module::ReplyKind::GprsZizoR);
    auto* zizo = form->findChild<QAction*>(QStringLiteral("GPRSN1"));
    ASSERT_NE(zizo, nullptr);
    ASSERT_EQ(form->CurrentVariant(), module::Variant::Trx1);

    prompter.answers = {false};
    phone->StoreMessage("+48500600700", reply);
    // On No, the question is asked once, the variant and the GPRSN1 action stay as they were,
    // panel 0 names the sender, and no message window opens.
    ASSERT_TRUE(WaitUntil([&] { return prompter.asked.size() == 1 && form->Link().ResultCode == "OK"; }));
    EXPECT_EQ(prompter.asked[0].title, "Ustawienia ZIZO-R:");
    EXPECT_EQ(form->CurrentVariant(), module::Variant::Trx1);
    EXPECT_FALSE(zizo->isChecked());
    EXPECT_EQ(form->Panel(0), u("Ustawienia ZIZO-R z obiektu: +48500600700"));
    EXPECT_TRUE(prompter.seen.empty());

    // In the second round, Yes switches the variant to ZIZO-R, checks its menu action and shows it
    // in panel 2.
    prompter.asked.clear();
    prompter.answers = {true};
    phone->StoreMessage("+48500600700", reply);
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentVariant() == module::Variant::ZizoR; }));
    EXPECT_EQ(prompter.asked.at(0).title, "Ustawienia ZIZO-R:");
    EXPECT_TRUE(zizo->isChecked());
    EXPECT_EQ(form->Panel(2), " ZIZO-R");
}

} // namespace
