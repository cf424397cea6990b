// The status window TForm2 as an installer meets it: real widgets under the offscreen platform, the
// values read the way an assistive tool reads them (by the fixed label's name), and closing through
// every path. Through the main window it deletes the reply from the simulated phone.
#include "app/status_window.h"
#include "app/tform1.h"

#include "fast_timing.h"
#include "module/status.h"
#include "qt_test.h"
#include "qt_test_support.h"
#include "sim/sim_module.h"
#include "sim/sim_phone.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Qt's font set-up leaves fontconfig holding a pattern it never frees; it is not ours to fix, so
// the sanitizer build's leak check passes over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

using testing_support::FastTiming;
using testing_support::WaitUntil;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const QString kBad = u("BŁĘDNE DANE");

// Answers the Yes/No questions from a script (No once it runs out) and records them.
class ScriptedPrompter : public app::Prompter {
public:
    void Message(const QString& text) override { messages.push_back(text); }
    void Information(const QString& text) override { messages.push_back(text); }
    bool Question(const QString& title, const QString& text) override {
        questions.push_back(title + u'|' + text);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }
    // With `onWindow` set, the window is shown and handed to it, and closed afterwards (answering the
    // question No) if it is still open; else it runs modally as in the program.
    int Window(QDialog& window) override {
        if (!onWindow) return Prompter::Window(window);
        window.show();
        onWindow(window);
        if (window.isVisible()) window.done(QDialog::Rejected);
        return window.result();
    }

    std::function<void(QDialog&)> onWindow;
    std::deque<bool> answers;
    std::vector<QString> questions;
    std::vector<QString> messages;
};

const QString kDeleteQuestion = u("Uwaga!!!|Usunąć z karty SIM?");

// A status reply of `length` characters: "KAVLOR :" and `filler`, with texts placed at 1-based
// character positions.
QString reply(int length, const std::map<int, QString>& at = {}, QChar filler = u'.') {
    QString text = QStringLiteral("KAVLOR :");
    while (text.size() < std::max<qsizetype>(length, 130))
        text += filler;
    for (const auto& [position, s] : at)
        text.replace(position - 1, s.size(), s);
    return text.left(length);
}

// What an assistive tool finds under the window: every text that a label names, by that name, with
// the value it carries.
void collectValues(QAccessibleInterface* node, std::map<QString, QString>& out) {
    if (!node) return;
    if (node->role() == QAccessible::StaticText && !node->relations(QAccessible::Label).isEmpty())
        out.emplace(node->text(QAccessible::Name), node->text(QAccessible::Description));
    for (int i = 0; i < node->childCount(); ++i)
        collectValues(node->child(i), out);
}

// The values shown beside the fixed labels, by their captions, found by accessible name as a screen
// reader or a test tool would.
std::map<QString, QString> valuesOf(QWidget* window) {
    std::map<QString, QString> values;
    collectValues(QAccessible::queryAccessibleInterface(window), values);
    return values;
}

QString valueOf(QWidget* window, const QString& caption) {
    const std::map<QString, QString> values = valuesOf(window);
    const auto it = values.find(caption);
    return it == values.end() ? QStringLiteral("<none>") : it->second;
}

QLabel* valueLabel(QWidget* window, const QString& caption) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->accessibleName() == caption) return label;
    return nullptr;
}

class StatusWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<app::TForm2> open(const QString& text, const QString& index = QStringLiteral("7")) {
        auto window = std::make_unique<app::TForm2>(
            phone::ReceivedMessage{index, QStringLiteral("+48601602603"), QStringLiteral("24/03/15 10:15:00"),
                                   text},
            prompter, [this](const QString& i) { deleted.push_back(i); },
            [this](std::exception_ptr e) { errors.push_back(e); });
        return window;
    }

    ScriptedPrompter prompter;
    std::vector<QString> deleted;
    std::vector<std::exception_ptr> errors;
};

// The rows of decoded values: the fixed label, its caption and the value control.
struct Row {
    const char* fixed;
    const char* caption;
    const char* value;
};
const Row kRows[] = {
    // fixed     caption                              value
    {"Label3", "Numer obiektu:", "Label4"},        {"Label35", "Wersja urządzenia:", "Label36"},
    {"Label5", "Zasilanie AC:", "Label19"},        {"Label6", "Wejście 1:", "Label20"},
    {"Label7", "Wejście 2:", "Label21"},           {"Label8", "Wejście 3:", "Label22"},
    {"Label9", "Wejście 4:", "Label23"},           {"Label10", "Wejście 5:", "Label24"},
    {"Label11", "Wejście 6:", "Label25"},          {"Label12", "Wejście 7:", "Label26"},
    {"Label13", "Wejście 8:", "Label27"},          {"Label14", "Sabotaż:", "Label28"},
    {"Label16", "Moc sygnału BTS:", "Label29"},    {"Label15", "Czas od ostatniego testu (kwd):", "Label30"},
    {"Label17", "Wyjście 1:", "Label31"},          {"Label18", "Wyjście 2:", "Label32"},
    {"Label1", "Indeks w pamięci SIM:", "Label2"},
};

TEST_F(StatusWindowTest, ShowsEveryFieldInItsRowUnderItsCaption) {
    auto window = open(reply(117), QStringLiteral("12"));
    window->show();
    EXPECT_EQ(window->windowTitle(), u("Status obiektu nr: +48601602603  z dnia: 24/03/15 10:15:00"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label33"))->text(), u("Data:"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label34"))->text(), u("24/03/15 10:15:00"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label4"))->text(), u("+48601602603"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label2"))->text(), u("12"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), u("OK"));

    int previousTop = -1;
    for (const Row& r : kRows) {
        auto* fixed = window->findChild<QLabel*>(QString::fromLatin1(r.fixed));
        auto* value = window->findChild<QLabel*>(QString::fromLatin1(r.value));
        ASSERT_NE(fixed, nullptr) << r.fixed;
        ASSERT_NE(value, nullptr) << r.value;
        EXPECT_EQ(fixed->text(), u(r.caption));
        EXPECT_EQ(value->accessibleName(), u(r.caption)) << r.value;
        EXPECT_EQ(valueLabel(window.get(), u(r.caption)), value) << r.caption;
        // Each value on its fixed label's line, to its right; the rows from the top down in order.
        const QRect f = fixed->geometry();
        const QRect v = value->geometry();
        EXPECT_EQ(f.center().y(), v.center().y()) << r.caption;
        EXPECT_GT(v.left(), f.right()) << r.caption;
        EXPECT_GT(f.top(), previousTop) << r.caption;
        previousTop = f.top();
        // Nothing is cut off.
        EXPECT_GE(fixed->width(), fixed->sizeHint().width()) << r.caption;
        EXPECT_LE(v.right(), window->width()) << r.caption;
    }
    // "Data:" on the right half of the top line, "OK" at the bottom right.
    EXPECT_GE(window->findChild<QLabel*>(QStringLiteral("Label33"))->x(), window->width() / 2);
    EXPECT_GT(ok->x(), window->width() / 2);
    const QRect bottom = window->findChild<QLabel*>(QStringLiteral("Label1"))->geometry();
    EXPECT_TRUE(ok->geometry().contains(ok->x(), bottom.center().y()));
    // A fixed size, at least the layout's client area.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_GE(window->width(), 458);
    EXPECT_GE(window->height(), 326);
}

// Each code at each position of a coded field: the field shows its word, every other coded field
// (whose place holds a filler) shows "BŁĘDNE DANE".
TEST_F(StatusWindowTest, EachCodeAtEachPositionShowsItsWordInItsOwnField) {
    enum Kind { Mains, Input, Output };
    const struct Field {
        const char* caption;
        int position;
        Kind kind;
    } fields[] = {
        {"Zasilanie AC:", 14, Mains}, {"Wejście 1:", 21, Input},  {"Wejście 2:", 28, Input},
        {"Wejście 3:", 35, Input},    {"Wejście 4:", 42, Input},  {"Wejście 5:", 49, Input},
        {"Wejście 6:", 56, Input},    {"Wejście 7:", 63, Input},  {"Wejście 8:", 70, Input},
        {"Sabotaż:", 76, Input},      {"Wyjście 1:", 98, Output}, {"Wyjście 2:", 105, Output},
    };
    const std::map<Kind, std::vector<std::pair<const char*, const char*>>> codes = {
        {Mains, {{"1", "OK"}, {"0", "BRAK"}, {"R", "BŁĘDNE DANE"}, {"2", "BŁĘDNE DANE"}}},
        {Input,
         {{"1", "ROZWARTE"},
          {"R", "ROZWARTE"},
          {"0", "ZWARTE"},
          {"Z", "ZWARTE"},
          {"x", "ZABLOKOWANE"},
          {"X", "ZABLOKOWANE"},
          {"n", "NIEOBSŁUGIWANE"},
          {"N", "NIEOBSŁUGIWANE"},
          {"2", "BŁĘDNE DANE"},
          {"r", "BŁĘDNE DANE"}}},
        {Output,
         {{"1", "ZAŁĄCZONE"},
          {"Z", "ZAŁĄCZONE"},
          {"0", "WYŁĄCZONE"},
          {"R", "WYŁĄCZONE"},
          {"x", "BŁĘDNE DANE"},
          {"z", "BŁĘDNE DANE"}}},
    };
    for (const Field& field : fields) {
        for (const auto& [code, word] : codes.at(field.kind)) {
            auto window = open(reply(117, {{field.position, u(code)}}));
            const std::map<QString, QString> values = valuesOf(window.get());
            for (const Field& other : fields) {
                const QString expected = &other == &field ? u(word) : kBad;
                const auto shown = values.find(u(other.caption));
                ASSERT_NE(shown, values.end()) << other.caption;
                EXPECT_EQ(shown->second, expected)
                    << field.caption << " '" << code << "', looking at " << other.caption;
            }
        }
    }
}

// The two-character fields and the version by the reply's length; a short reply fills what it can.
TEST_F(StatusWindowTest, LengthDecidesVersionAndWhatIsLeftOfTheLastFields) {
    const std::map<int, QString> full = {
        {14, u("1")},  {21, u("R")}, {76, u("Z")},  {82, u("27")},
        {90, u("05")}, {98, u("Z")}, {105, u("R")}, {107, u("VADU-D 2.04 GPRS")}};
    const struct {
        int length;
        const char* version;
        const char* signal;
        const char* sinceTest;
        const char* output1;
        const char* output2;
    } rows[] = {
        // length version         signal sinceTest output1        output2
        {120, "VADU-D 2.04", "27", "05", "ZAŁĄCZONE", "WYŁĄCZONE"},
        {117, "VADU-D 2.04", "27", "05", "ZAŁĄCZONE", "WYŁĄCZONE"},
        {110, "VADU", "27", "05", "ZAŁĄCZONE", "WYŁĄCZONE"},
        {107, "V", "27", "05", "ZAŁĄCZONE", "WYŁĄCZONE"},
        {106, "\"TRX1\"", "27", "05", "ZAŁĄCZONE", "WYŁĄCZONE"},
        {105, "\"TRX1\"", "27", "05", "ZAŁĄCZONE", "WYŁĄCZONE"},
        {104, "\"TRX1\"", "27", "05", "ZAŁĄCZONE", "BŁĘDNE DANE"},
        {97, "\"TRX1\"", "27", "05", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {90, "\"TRX1\"", "27", "0", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {89, "\"TRX1\"", "27", "", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {82, "\"TRX1\"", "2", "", "BŁĘDNE DANE", "BŁĘDNE DANE"},
        {40, "\"TRX1\"", "", "", "BŁĘDNE DANE", "BŁĘDNE DANE"},
    };
    for (const auto& r : rows) {
        auto window = open(reply(r.length, full));
        QWidget* w = window.get();
        EXPECT_EQ(valueOf(w, u("Wersja urządzenia:")), u(r.version)) << r.length;
        EXPECT_EQ(valueOf(w, u("Moc sygnału BTS:")), u(r.signal)) << r.length;
        EXPECT_EQ(valueOf(w, u("Czas od ostatniego testu (kwd):")), u(r.sinceTest)) << r.length;
        EXPECT_EQ(valueOf(w, u("Wyjście 1:")), u(r.output1)) << r.length;
        EXPECT_EQ(valueOf(w, u("Wyjście 2:")), u(r.output2)) << r.length;
        // The fields in front are there in every reply that reaches them.
        EXPECT_EQ(valueOf(w, u("Zasilanie AC:")), u("OK")) << r.length;
        EXPECT_EQ(valueOf(w, u("Wejście 1:")), u("ROZWARTE")) << r.length;
        EXPECT_EQ(valueOf(w, u("Sabotaż:")), r.length >= 76 ? u("ZWARTE") : kBad) << r.length;
    }
}

// Positions count the characters of the text as the phone decoded it, Polish letters included.
TEST_F(StatusWindowTest, PositionsCountCharactersNotBytes) {
    auto window =
        open(reply(117, {{14, u("0")}, {35, u("X")}, {82, u("31")}, {107, u("Wersja ŁÓDŹ")}}, u'ż'));
    EXPECT_EQ(valueOf(window.get(), u("Zasilanie AC:")), u("BRAK"));
    EXPECT_EQ(valueOf(window.get(), u("Wejście 3:")), u("ZABLOKOWANE"));
    EXPECT_EQ(valueOf(window.get(), u("Moc sygnału BTS:")), u("31"));
    EXPECT_EQ(valueOf(window.get(), u("Wersja urządzenia:")), u("Wersja ŁÓDŹ"));
}

// Whatever a module writes into its reply is shown as it stands, never read as markup.
TEST_F(StatusWindowTest, ValuesAreShownAsPlainText) {
    auto window = open(reply(114, {{107, u("<b>x</b>")}}));
    QLabel* version = valueLabel(window.get(), u("Wersja urządzenia:"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), u("<b>x</b>"));
    EXPECT_EQ(version->textFormat(), Qt::PlainText);
}

// What needs the installer's attention stands out in colour and weight; the texts stay as they are.
TEST_F(StatusWindowTest, ValuesThatNeedAttentionStandOut) {
    enum Look { Plain, Green, Red, Amber, Grey };
    auto window = open(reply(115, {{14, u("0")},
                                   {21, u("0")},
                                   {28, u("R")},
                                   {35, u("x")},
                                   {42, u("N")},
                                   {49, u("2")},
                                   {76, u("1")},
                                   {82, u("12")},
                                   {98, u("Z")},
                                   {105, u("R")},
                                   {107, u("TRX1 v3.0")}}));
    const struct {
        const char* caption;
        const char* text;
        Look look;
    } rows[] = {
        // caption                    text             look
        {"Zasilanie AC:", "BRAK", Red},
        {"Wejście 1:", "ZWARTE", Green},
        {"Wejście 2:", "ROZWARTE", Red},
        {"Wejście 3:", "ZABLOKOWANE", Amber},
        {"Wejście 4:", "NIEOBSŁUGIWANE", Grey},
        {"Wejście 5:", "BŁĘDNE DANE", Amber},
        {"Sabotaż:", "ROZWARTE", Red},
        {"Moc sygnału BTS:", "12", Plain},
        {"Wyjście 1:", "ZAŁĄCZONE", Plain},
        {"Wyjście 2:", "WYŁĄCZONE", Plain},
        {"Wersja urządzenia:", "TRX1 v3.0", Plain},
    };
    const QLabel* caption = window->findChild<QLabel*>(QStringLiteral("Label5"));
    const QColor plain = caption->palette().color(QPalette::WindowText);
    for (const auto& r : rows) {
        const QLabel* value = valueLabel(window.get(), u(r.caption));
        ASSERT_NE(value, nullptr) << r.caption;
        EXPECT_EQ(value->text(), u(r.text)) << r.caption;
        const QColor c = value->palette().color(QPalette::WindowText);
        const int hue = c.hslHue();
        switch (r.look) {
        case Plain:
            EXPECT_EQ(c, plain) << r.caption;
            EXPECT_FALSE(value->font().bold()) << r.caption;
            break;
        case Green:
            EXPECT_TRUE(hue >= 90 && hue <= 150 && c.hslSaturation() > 128) << r.caption << " hue " << hue;
            break;
        case Red:
            EXPECT_TRUE((hue <= 12 || hue >= 348) && c.hslSaturation() > 128) << r.caption << " hue " << hue;
            EXPECT_TRUE(value->font().bold()) << r.caption;
            break;
        case Amber:
            EXPECT_TRUE(hue >= 20 && hue <= 50 && c.hslSaturation() > 128) << r.caption << " hue " << hue;
            EXPECT_TRUE(value->font().bold()) << r.caption;
            break;
        case Grey:
            EXPECT_LT(c.hslSaturation(), 40) << r.caption;
            EXPECT_NE(c, plain) << r.caption;
            EXPECT_FALSE(value->font().bold()) << r.caption;
            break;
        }
    }
}

// Every way of closing asks once; Yes deletes by the index the window was opened with.
TEST_F(StatusWindowTest, ClosingAsksAndDeletesByTheSavedIndexOnYes) {
    const std::pair<const char*, std::function<void(app::TForm2*)>> ways[] = {
        {"OK", [](app::TForm2* w) { w->findChild<QPushButton*>(QStringLiteral("Button2"))->click(); }},
        {"close box", [](app::TForm2* w) { w->close(); }},
        {"Escape", [](app::TForm2* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        for (const bool yes : {true, false}) {
            prompter = {};
            deleted.clear();
            prompter.answers = {yes};
            phone::ReceivedMessage message{QStringLiteral("23"), QStringLiteral("+48601602603"),
                                           QStringLiteral("24/03/15 10:15:00"), reply(117)};
            app::TForm2 window(
                message, prompter, [this](const QString& i) { deleted.push_back(i); },
                [this](std::exception_ptr e) { errors.push_back(e); });
            message.index = QStringLiteral("24"); // the caller's copy moves on; the window keeps its own
            window.show();
            close(&window);
            EXPECT_FALSE(window.isVisible()) << way;
            EXPECT_EQ(prompter.questions, std::vector<QString>{kDeleteQuestion}) << way;
            EXPECT_EQ(deleted, yes ? std::vector<QString>{QStringLiteral("23")} : std::vector<QString>{})
                << way << " " << yes;
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(StatusWindowTest, AReplyWithoutAStorageIndexIsNotOfferedForDeletion) {
    auto window = open(reply(117), QString());
    window->show();
    window->Button2Click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(deleted.empty());
}

TEST_F(StatusWindowTest, AFailedDeletionReachesTheErrorHandlerAndTheWindowStillCloses) {
    prompter.answers = {true};
    app::TForm2 window(
        {QStringLiteral("5"), QStringLiteral("+48601602603"), QStringLiteral("24/03/15 10:15:00"),
         reply(117)},
        prompter, [](const QString&) { throw std::runtime_error("port closed"); },
        [this](std::exception_ptr e) { errors.push_back(e); });
    window.show();
    window.Button2Click();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(errors[0]), std::runtime_error);
}

// ---- through the main window, connected to the built-in simulated phone ----

// Runs `act` on the status window once the program runs it modally; if `act` leaves it open, it is
// closed (answering No), so that a failed expectation never leaves a test waiting in the window.
void whenStatusWindowOpens(std::function<void(app::TForm2*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* window = qobject_cast<app::TForm2*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr) << "no status window is open";
        act(window);
        if (window->isVisible()) window->done(QDialog::Rejected);
    });
}

class MainWindowStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        form = std::make_unique<app::TForm1>(FastTiming());
        // The answer timer's run from start-up would cut the first command short whenever building the
        // window took longer than an answer time-out, as it may on a busy machine.
        form->Link().Timer2.stop();
        form->SetPrompter(&prompter);
        sim::PhoneOptions options; // every message carries the same network time
        options.timeStamp = "240315101500";
        form->Simulator().SetPhoneOptions(options);
        form->show();
        auto* port = form->TabSheet1->Port;
        port->setCurrentIndex(port->count() - 1);
        form->TabSheet1->ButtonInit->click();
        ASSERT_EQ(form->Panel(1), u("COM otwarty"));
        phone = form->Simulator().Phone();
        ASSERT_NE(phone, nullptr);
    }
    void TearDown() override {
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A status reply stored in the simulated phone, as the routing hands it to the window.
    phone::ReceivedMessage stored(const QString& text) {
        const int index = phone->StoreMessage("+48601602603", text.toStdString(), false);
        EXPECT_GT(index, 0);
        return {QString::number(index), QStringLiteral("+48601602603"), QStringLiteral("24/03/15 10:15:00"),
                text};
    }
    bool inPhone(const QString& index) const {
        for (const sim::StoredSms& sms : phone->Stored())
            if (QString::number(sms.index) == index) return true;
        return false;
    }
    int deletions() const {
        int n = 0;
        for (const std::string& command : phone->Commands())
            n += command.rfind("AT+CMGD=", 0) == 0;
        return n;
    }

    QTemporaryDir configHome;
    ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
    sim::SimPhone* phone = nullptr;
};

TEST_F(MainWindowStatusTest, StatusWindowOpensModallyOverTheMainWindowAndYesDeletesTheReply) {
    const phone::ReceivedMessage message = stored(reply(117, {{14, u("0")}, {35, u("R")}}));
    prompter.answers = {true};
    bool seen = false;
    whenStatusWindowOpens([&](app::TForm2* window) {
        seen = true;
        EXPECT_EQ(window->parentWidget(), form.get());
        EXPECT_TRUE(window->isModal());
        EXPECT_LE((window->frameGeometry().center() - form->frameGeometry().center()).manhattanLength(), 2);
        EXPECT_EQ(valueOf(window, u("Zasilanie AC:")), u("BRAK"));
        EXPECT_EQ(valueOf(window, u("Wejście 3:")), u("ROZWARTE"));
        EXPECT_EQ(valueOf(window, u("Indeks w pamięci SIM:")), message.index);
        window->Button2Click();
    });
    form->ShowStatusWindow(message);
    EXPECT_TRUE(seen);
    EXPECT_EQ(prompter.questions, std::vector<QString>{kDeleteQuestion});
    EXPECT_EQ(phone->Commands().back(), "AT+CMGD=" + message.index.toStdString());
    EXPECT_FALSE(inPhone(message.index));
    // The window is gone with its reply.
    EXPECT_EQ(form->findChild<app::TForm2*>(), nullptr);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MainWindowStatusTest, NoLeavesTheReplyInThePhone) {
    const phone::ReceivedMessage message = stored(reply(117));
    prompter.answers = {false};
    prompter.onWindow = [](QDialog& window) { window.close(); };
    form->ShowStatusWindow(message);
    EXPECT_EQ(prompter.questions, std::vector<QString>{kDeleteQuestion});
    EXPECT_EQ(deletions(), 0);
    EXPECT_TRUE(inPhone(message.index));
}

// A reply arriving while a status window is open opens a window of its own; each shows and deletes
// its own reply.
TEST_F(MainWindowStatusTest, ALaterReplyOpensItsOwnWindowAndEachDeletesItsOwn) {
    const phone::ReceivedMessage first = stored(reply(117, {{21, u("R")}}));
    const phone::ReceivedMessage second = stored(reply(117, {{21, u("Z")}}));
    ASSERT_NE(first.index, second.index);
    prompter.answers = {true, true};
    std::vector<QString> shown;
    QDialog* outer = nullptr;
    prompter.onWindow = [&](QDialog& window) {
        shown.push_back(valueOf(&window, u("Wejście 1:")));
        auto* status = qobject_cast<app::TForm2*>(&window);
        ASSERT_NE(status, nullptr);
        if (outer) {
            EXPECT_NE(&window, outer);
            shown.push_back(valueOf(outer, u("Wejście 1:")));
            status->Button2Click();
            return;
        }
        outer = &window;
        form->ShowStatusWindow(second);
        shown.push_back(valueOf(outer, u("Indeks w pamięci SIM:")));
        status->Button2Click();
    };
    form->ShowStatusWindow(first);
    EXPECT_EQ(shown, (std::vector<QString>{u("ROZWARTE"), u("ZWARTE"), u("ROZWARTE"), first.index}));
    std::vector<std::string> deleting;
    for (const std::string& command : phone->Commands())
        if (command.rfind("AT+CMGD=", 0) == 0) deleting.push_back(command);
    EXPECT_EQ(deleting, (std::vector<std::string>{"AT+CMGD=" + second.index.toStdString(),
                                                  "AT+CMGD=" + first.index.toStdString()}));
    EXPECT_FALSE(inPhone(first.index));
    EXPECT_FALSE(inPhone(second.index));
}

// "Status" on the connection tab: the simulated module answers from the state the test gave it, the
// reply comes back through the phone, and the window shows that state; the operator's answer on
// closing decides whether the reply stays in the phone.
TEST_F(MainWindowStatusTest, StatusButtonShowsTheModulesStateAndClosingDeletesOnYesOnly) {
    for (const bool yes : {true, false}) {
        module::StatusCodes state;
        state.mains = '0';
        state.inputs = {'0', 'R', '0', '0', 'x', '0', 'N', '1'};
        state.tamper = '1';
        state.signal = "17";
        state.sinceTest = "42";
        state.output1 = 'Z';
        state.output2 = '0';
        state.version = yes ? "VADU-D 2.04" : "";
        form->Simulator().Module()->SetStatus(state);
        prompter.answers = {yes};
        prompter.questions.clear();
        std::map<QString, QString> shown;
        QString title;
        QString panel;
        bool storedWhileOpen = false;
        bool closed = false;
        prompter.onWindow = [&](QDialog& window) {
            shown = valuesOf(&window);
            title = window.windowTitle();
            panel = form->Panel(0);
            storedWhileOpen = inPhone(shown[u("Indeks w pamięci SIM:")]);
            auto* status = qobject_cast<app::TForm2*>(&window);
            ASSERT_NE(status, nullptr) << window.windowTitle().toStdString();
            status->Button2Click();
            closed = true;
        };
        const int deletedBefore = deletions();
        // The window takes the next command once the send guard of the last one has run out.
        ASSERT_TRUE(WaitUntil([&] { return form->isEnabled(); }));
        form->TabSheet1->Button22->click();
        ASSERT_TRUE(WaitUntil([&] { return closed; })) << yes;
        EXPECT_EQ(phone->Sent().back().text, "STATUS");

        const std::map<QString, QString> expected = {
            {u("Numer obiektu:"), u("+48000000000")},
            {u("Data:"), u("24/03/15 - 10:15:00")},
            {u("Wersja urządzenia:"), yes ? u("VADU-D 2.04") : u("\"TRX1\"")},
            {u("Zasilanie AC:"), u("BRAK")},
            {u("Wejście 1:"), u("ZWARTE")},
            {u("Wejście 2:"), u("ROZWARTE")},
            {u("Wejście 3:"), u("ZWARTE")},
            {u("Wejście 4:"), u("ZWARTE")},
            {u("Wejście 5:"), u("ZABLOKOWANE")},
            {u("Wejście 6:"), u("ZWARTE")},
            {u("Wejście 7:"), u("NIEOBSŁUGIWANE")},
            {u("Wejście 8:"), u("ROZWARTE")},
            {u("Sabotaż:"), u("ROZWARTE")},
            {u("Moc sygnału BTS:"), u("17")},
            {u("Czas od ostatniego testu (kwd):"), u("42")},
            {u("Wyjście 1:"), u("ZAŁĄCZONE")},
            {u("Wyjście 2:"), u("WYŁĄCZONE")},
        };
        for (const auto& [caption, value] : expected)
            EXPECT_EQ(shown[caption], value) << caption.toStdString() << " " << yes;
        EXPECT_EQ(title, u("Status obiektu nr: +48000000000  z dnia: 24/03/15 - 10:15:00"));
        EXPECT_EQ(panel, u("Status obiektu"));
        EXPECT_TRUE(storedWhileOpen);

        const QString index = shown[u("Indeks w pamięci SIM:")];
        EXPECT_EQ(prompter.questions, std::vector<QString>{kDeleteQuestion});
        EXPECT_EQ(inPhone(index), !yes) << yes;
        EXPECT_EQ(deletions() - deletedBefore, yes ? 1 : 0) << yes;
        if (yes) {
            EXPECT_EQ(phone->Commands().back(), "AT+CMGD=" + index.toStdString());
        }
        EXPECT_TRUE(prompter.messages.empty());
    }
}

} // namespace
