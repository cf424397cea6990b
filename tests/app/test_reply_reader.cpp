// Reading a module's configuration into the main window: the real window under the offscreen
// platform, connected to the simulated phone, so that deleting a reply really goes out as AT+CMGD.
#include "app/tform1.h"
#include "module/image.h"
#include "module/reply.h"
#include "sim/sim_module.h"
#include "sim/sim_phone.h"
#include "widgets/maskedit.h"

#include "config_generator.h"
#include "fast_timing.h"
#include "qt_test.h"
#include "qt_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <set>

namespace {

using testing_support::WaitUntil;

using module::Image;
using module::ModuleConfig;
using module::ReplyKind;
using module::Variant;

const QString kSender = QStringLiteral("+48601602603");

// A module that keeps what it is programmed with and answers nothing; the test sends its replies.
class ImageModule : public sim::Module {
public:
    std::string Number() const override { return {}; }
    std::vector<std::string> Receive(const std::string& text) override {
        const std::lock_guard<std::mutex> hold(lock_);
        module::storeProgrammingMessage(image_, text);
        ++received_;
        return {};
    }
    Image image() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return image_;
    }
    int received() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return received_;
    }

private:
    mutable std::mutex lock_;
    Image image_ = module::imageTemplate();
    int received_ = 0;
};

// Answers the questions from a script and records every box with what the window showed meanwhile.
class ScriptedPrompter : public app::Prompter {
public:
    struct Asked {
        QString title, text;
        QString panel0;
        bool windowEnabled;
        QString tab;
    };
    void Message(const QString& text) override { messages.push_back(text); }
    void Information(const QString& text) override { messages.push_back(text); }
    bool Question(const QString& title, const QString& text) override {
        questions.push_back({title, text, form->Panel(0), form->isEnabled(),
                             form->PageControl1->currentWidget()->objectName()});
        if (decide) return decide(title);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << text.toStdString();
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    // The program's own windows are closed at once, as with Escape.
    int Window(QDialog& window) override {
        windows.push_back(window.windowTitle());
        return QDialog::Rejected;
    }
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }

    app::TForm1* form = nullptr;
    std::deque<bool> answers;
    // Answers instead of the script when set.
    std::function<bool(const QString& title)> decide;
    std::vector<Asked> questions;
    std::vector<QString> messages;
    std::vector<QString> windows;
};

const QString kDeleteCaption = QStringLiteral("Uwaga!!!");
const QString kDeleteQuestion = QStringLiteral("Usunąć z karty SIM?");

class ReplyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        auto owned = std::make_unique<ImageModule>();
        module = owned.get();
        phone = std::make_unique<sim::SimPhone>(std::move(owned));
        // A busy machine may keep the phone's answers to the connecting commands well beyond the usual
        // answer time: waiting longer costs nothing while the phone answers.
        phone::Timing t = testing_support::FastTiming(10000);
        t.sendGuardMs = 50;
        form = std::make_unique<app::TForm1>(t);
        // The answer timer's run from start-up would cut the first command short whenever building the
        // window took longer than an answer time-out, as it may on a busy machine.
        form->Link().Timer2.stop();
        prompter.form = form.get();
        form->SetPrompter(&prompter);
        form->TabSheet1->Port->lineEdit()->setText(QString::fromStdString(phone->DevicePath()));
        form->TabSheet1->ButtonInit->click();
        ASSERT_TRUE(form->Link().VaComm1.IsOpen())
            << form->Panel(0).toStdString() << "; the phone received: " << phone->Received();
    }
    void TearDown() override {
        form.reset();
        phone.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    app::Configurator& config() { return form->Configuration(); }
    void click(const char* name) {
        form->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        // Sending disables the window until the send guard has run.
        ASSERT_TRUE(WaitUntil([&] { return form->isEnabled() && !form->Link().Timer1.isActive(); }));
    }
    // Stores `text` in the phone as a message from the object and hands it to the reply reader as
    // the routing does.
    phone::ReceivedMessage store(const std::string& text) {
        const int index = phone->StoreMessage(kSender.toStdString(), text, false);
        EXPECT_GT(index, 0);
        return {QString::number(index), kSender, QStringLiteral("24/03/15 10:15:00"),
                QString::fromStdString(text)};
    }
    bool stored(const phone::ReceivedMessage& m) const {
        for (const sim::StoredSms& s : phone->Stored())
            if (QString::number(s.index) == m.index) return true;
        return false;
    }
    std::vector<std::string> deletions() const {
        std::vector<std::string> out;
        for (const std::string& c : phone->Commands())
            if (c.rfind("AT+CMGD=", 0) == 0) out.push_back(c);
        return out;
    }
    // The text of a reply for `kind` from a module holding `image`, some bytes replaced.
    static std::string replyWith(Image image, ReplyKind kind,
                                 std::initializer_list<std::pair<int, int>> bytes) {
        for (const auto& [offset, value] : bytes)
            image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
        return module::replyText(image, kind);
    }
    static Image initialImage(Variant v = Variant::VaduD) {
        return module::buildImage(ModuleConfig::initial(), v);
    }

    QTemporaryDir configHome;
    ImageModule* module = nullptr;
    std::unique_ptr<sim::SimPhone> phone;
    ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
};

// The configuration tab a control sits on.
QString tabOf(QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name == QLatin1String("TabSheet2") || name == QLatin1String("TabSheet3") ||
            name == QLatin1String("TabSheet4"))
            return name;
    }
    return {};
}

const char* tabOf(ReplyKind kind) {
    switch (kind) {
    case ReplyKind::Numbers:
        return "TabSheet2";
    case ReplyKind::Parameters:
        return "TabSheet3";
    case ReplyKind::GprsZizoR:
    case ReplyKind::GprsVaduD:
        return "TabSheet4";
    }
    return "";
}

// Programmed through the window, the controls changed, one group read back with Yes: the fields of
// that group's tab show what was programmed, every other field keeps what the window showed.
TEST_F(ReplyReaderTest, EachGroupOfEachVariantReadsBackWhatWasProgrammed) {
    const struct {
        Variant variant;
        ReplyKind kind;
        const char* caption;
        const char* question;
        const char* loaded;
    } rows[] = {
        // variant       group                  caption                   question panel 0
        {Variant::Trx1, ReplyKind::Parameters, "Ustawienia parametrów:", "Załadować ustawienia parametrów?",
         "Załadowano parametry z obiektu: "},
        {Variant::Trx1, ReplyKind::Numbers, "Ustawienia numerów:", "Załadować ustawienia numerów?",
         "Załadowano numery z obiektu: "},
        {Variant::VaduD, ReplyKind::Parameters, "Ustawienia parametrów:", "Załadować ustawienia parametrów?",
         "Załadowano parametry z obiektu: "},
        {Variant::VaduD, ReplyKind::Numbers, "Ustawienia numerów:", "Załadować ustawienia numerów?",
         "Załadowano numery z obiektu: "},
        {Variant::VaduD, ReplyKind::GprsVaduD, "Ustawienia GPRS:", "Załadować ustawienia GPRS?",
         "Załadowano ust. GPRS z obiektu: "},
        {Variant::ZizoR, ReplyKind::Parameters, "Ustawienia parametrów:", "Załadować ustawienia parametrów?",
         "Załadowano parametry z obiektu: "},
        {Variant::ZizoR, ReplyKind::Numbers, "Ustawienia numerów:", "Załadować ustawienia numerów?",
         "Załadowano numery z obiektu: "},
        {Variant::ZizoR, ReplyKind::GprsZizoR, "Ustawienia GPRS:", "Załadować ustawienia GPRS?",
         "Załadowano ust. GPRS z obiektu: "},
    };
    test::ConfigGenerator gen(4711);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(module::variantName(row.variant)) + " " +
                     std::string(module::requestText(row.kind)));
        form->SwitchVariant(row.variant);
        config().write(gen.config());
        const int before = module->received();
        click("Button7");
        click("Button31");
        if (module::isGprs(row.variant)) click("Button9");
        const int messages = module::isGprs(row.variant) ? 3 : 2;
        ASSERT_TRUE(WaitUntil([&] { return module->received() == before + messages; }));
        const ModuleConfig programmed = config().read();

        ModuleConfig other = gen.config();
        other.setText("MaskEdit2", programmed.text("MaskEdit2"));
        config().write(other);
        const ModuleConfig shown = config().read();
        form->PageControl1->setCurrentIndex(0);

        const phone::ReceivedMessage reply = store(module::replyText(module->image(), row.kind));
        prompter.questions.clear();
        prompter.answers = {true, true};
        form->Odczyt1(reply);

        ASSERT_EQ(prompter.questions.size(), 2u);
        const auto& load = prompter.questions[0];
        EXPECT_EQ(load.title, QString::fromUtf8(row.caption));
        EXPECT_EQ(load.text, QString::fromUtf8(row.question));
        EXPECT_FALSE(load.windowEnabled);
        EXPECT_EQ(load.tab, QString::fromLatin1(tabOf(row.kind)));
        const auto& erase = prompter.questions[1];
        EXPECT_EQ(erase.title, kDeleteCaption);
        EXPECT_EQ(erase.text, kDeleteQuestion);
        EXPECT_EQ(erase.panel0, QString::fromUtf8(row.loaded) + kSender);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(deletions().back(), "AT+CMGD=" + reply.index.toStdString());
        EXPECT_FALSE(stored(reply));
        EXPECT_TRUE(prompter.messages.empty());

        // Only a VADU-D module carries the dialler number and the line and SMS Contact ID flags.
        std::set<std::string> notCarried;
        if (row.variant != Variant::VaduD) notCarried = {"centrala", "Linia", "CIDgsm"};
        const ModuleConfig now = config().read();
        for (const module::Parameter& p : module::parameters()) {
            const std::string name(p.name);
            const bool inGroup =
                tabOf(config().binding().control(p.name)) == QString::fromLatin1(tabOf(row.kind));
            if (name == "CheckBox3" || !inGroup) { // CheckBox3 is written and never read back
                EXPECT_EQ(now.value(p.name), shown.value(p.name)) << name;
            } else if (notCarried.count(name) == 0) {
                EXPECT_EQ(now.value(p.name), programmed.value(p.name)) << name;
            }
        }
        if (HasFailure()) break;
    }
}

TEST_F(ReplyReaderTest, NoLoadsNothingAndTheDeletionAnswerDecides) {
    const struct { bool load, erase; } rows[] = {{false, true}, {false, false}, {true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.load) + std::to_string(row.erase));
        config().write(ModuleConfig::initial());
        const phone::ReceivedMessage reply =
            store(replyWith(initialImage(), ReplyKind::Parameters, {{73, 42}}));
        const std::size_t deleted = deletions().size();
        prompter.questions.clear();
        prompter.answers = {row.load, row.erase};
        form->Odczyt1(reply);
        ASSERT_EQ(prompter.questions.size(), 2u);
        EXPECT_EQ(prompter.questions[1].text, kDeleteQuestion);
        EXPECT_EQ(config().read().index("LimitSms"),
                  row.load ? 41 : ModuleConfig::initial().index("LimitSms"));
        EXPECT_EQ(prompter.questions[1].panel0.startsWith(QStringLiteral("Załadowano")), row.load);
        EXPECT_EQ(stored(reply), !row.erase);
        EXPECT_EQ(deletions().size(), deleted + (row.erase ? 1 : 0));
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(form->Link().VaComm1.IsOpen());
    }
}

TEST_F(ReplyReaderTest, VersionAndOperatorStayInPanelThreeAfterLoading) {
    const struct {
        int byte9;
        const char* panel3; // nullptr: no version text
    } rows[] = {
        {0x43, "Wersja: 19  -  GSM IDEA"},
        {0x03, "Wersja: 19  -  PLUS GSM"},
        {0x83, "Wersja: 19  -  ERA GSM"},
        {0xC3, nullptr},
    };
    for (const auto& row : rows) {
        config().write(ModuleConfig::initial());
        form->SetPanel(3, QStringLiteral(" Odczyt parametrów"));
        // The fixed test code differs, so loading changes a field that shows its own command.
        const phone::ReceivedMessage reply =
            store(replyWith(initialImage(), ReplyKind::Parameters, {{1, 0x19}, {9, row.byte9}, {71, 'Q'}}));
        prompter.answers = {true, true};
        form->Odczyt1(reply);
        EXPECT_EQ(config().read().text("KodTest").substr(0, 1), "Q");
        if (row.panel3)
            EXPECT_EQ(form->Panel(3), QString::fromUtf8(row.panel3));
        else // the changed test code's own command, as after any change of that field
            EXPECT_EQ(form->Panel(3), QStringLiteral("\"I,?,Q0\""));
        // Byte 9 = 43: CLIP (res), measured test code, both relays open, no failure signal.
        if (row.byte9 == 0x43) {
            const ModuleConfig c = config().read();
            EXPECT_EQ(c.text("RodzTest"), "CLIP (res)");
            EXPECT_EQ(c.text("TypTest"), "Pomiar mocy");
            EXPECT_TRUE(c.checked("RadioButton5"));
            EXPECT_TRUE(c.checked("RadioButton7"));
            EXPECT_FALSE(c.checked("CheckBox28"));
        }
    }
}

TEST_F(ReplyReaderTest, ReadErrorIsShownInABoxAndDeletionIsOffered) {
    config().write(ModuleConfig::initial());
    const ModuleConfig before = config().read();
    const phone::ReceivedMessage reply = store("OXXXX");
    prompter.answers = {true};
    form->Odczyt1(reply);
    const QString error = QStringLiteral("Błąd odczytu danych ! Sprawdź podłączenie TRX1");
    EXPECT_EQ(prompter.messages, std::vector<QString>{error});
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, kDeleteQuestion);
    EXPECT_EQ(prompter.questions[0].panel0, error);
    EXPECT_FALSE(stored(reply));
    EXPECT_EQ(config().read(), before);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->Link().VaComm1.IsOpen());
}

// A reply that cannot be read loads nothing, names its group, leaves the port open and can be deleted.
TEST_F(ReplyReaderTest, MalformedRepliesAreReportedAndOfferedForDeletion) {
    const std::string params = module::replyText(initialImage(), ReplyKind::Parameters);
    std::string nonHex = module::replyText(initialImage(), ReplyKind::GprsVaduD);
    nonHex[6 + 10] = 'G';
    const struct {
        std::string text;
        const char* group;  // named in the box
        const char* reason; // a part of the box's text
    } rows[] = {
        {params.substr(0, 6 + 75), "parametrów", "niepełna"},
        {nonHex, "GPRS", "spoza cyfr szesnastkowych na pozycji 11"},
        {"Odp: " + module::replyText(initialImage(), ReplyKind::Numbers), "numerów", "ODCZ2:"},
        {"ODCZ2:", "numerów", "niepełna"},
    };
    form->SwitchVariant(Variant::VaduD);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ModuleConfig c = ModuleConfig::initial();
        c.setIndex("LimitSms", 7);
        c.setText("Prog1", "+48111222333");
        c.setText("Apeen", "apn.example");
        config().write(c);
        const ModuleConfig before = config().read();
        const phone::ReceivedMessage reply = store(row.text);
        prompter.messages.clear();
        prompter.questions.clear();
        prompter.answers = {true};
        form->Odczyt1(reply);
        ASSERT_EQ(prompter.messages.size(), 1u);
        const QString box = prompter.messages[0];
        EXPECT_TRUE(box.startsWith(QStringLiteral("Nie załadowano ustawień ") + QString::fromUtf8(row.group) +
                                   QStringLiteral(" z obiektu: ") + kSender))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(row.reason))) << box.toStdString();
        ASSERT_EQ(prompter.questions.size(), 1u) << "no loading question for a reply that cannot be loaded";
        EXPECT_EQ(prompter.questions[0].text, kDeleteQuestion);
        EXPECT_FALSE(stored(reply));
        EXPECT_EQ(config().read(), before);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(form->Link().VaComm1.IsOpen());
    }
}

TEST_F(ReplyReaderTest, ValuesWithoutAPlaceAreNamedAndTheRestIsLoaded) {
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("CzasPrzel", 3);
    config().write(c);
    // Byte 2 (CzasPrzel) and byte 73 (LimitSms) hold counts outside their lists; byte 74 is sound.
    const phone::ReceivedMessage reply =
        store(replyWith(initialImage(), ReplyKind::Parameters, {{2, 0xF0}, {73, 0}, {74, 5}}));
    prompter.answers = {true, false};
    form->Odczyt1(reply);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const QString box = prompter.messages[0];
    EXPECT_TRUE(
        box.startsWith(QStringLiteral("Nie załadowano pól ustawień parametrów z obiektu: ") + kSender))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("(CzasPrzel)"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Limit SMS (LimitSms)"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("LimitCzas"))) << box.toStdString();
    const ModuleConfig now = config().read();
    EXPECT_EQ(now.index("CzasPrzel"), 3);
    EXPECT_EQ(now.index("LimitCzas"), 4);
    EXPECT_EQ(prompter.questions.back().panel0, QStringLiteral("Załadowano parametry z obiektu: ") + kSender);
    EXPECT_TRUE(stored(reply));
}

// Loading runs the rules of the check boxes it changes, as a click would; a list it sets runs no
// change handling.
TEST_F(ReplyReaderTest, ChangedCheckBoxesRunTheirRulesListsDoNot) {
    form->SwitchVariant(Variant::VaduD);
    ModuleConfig c = ModuleConfig::initial();
    c.setChecked("CID", true);
    c.setChecked("CIDgsm", false);
    c.setChecked("CheckBox28", false);
    c.setIndex("RodzTest", 0);
    config().write(c);
    auto* cidpot = config().binding().control("CIDpot");
    auto* relay2 = config().binding().control("RadioButton6");
    auto* noConfirmation = config().binding().control("CheckBox3");
    ASSERT_TRUE(cidpot->isEnabled());
    ASSERT_TRUE(relay2->isEnabled());
    ASSERT_FALSE(noConfirmation->isEnabled());

    // GPRS: byte 146 bit 4 set (no GPRS Contact ID), bits 5..7 clear.
    prompter.answers = {true, false};
    form->Odczyt1(store(replyWith(initialImage(), ReplyKind::GprsVaduD, {{146, 0x10}})));
    EXPECT_FALSE(config().read().checked("CID"));
    EXPECT_FALSE(cidpot->isEnabled());

    // Parameters: byte 9 with the failure signal (bit 4) and a CLIP test (bit 0).
    prompter.answers = {true, false};
    form->Odczyt1(store(replyWith(initialImage(), ReplyKind::Parameters, {{9, 0x11}})));
    EXPECT_TRUE(config().read().checked("CheckBox28"));
    EXPECT_FALSE(relay2->isEnabled());
    EXPECT_EQ(config().read().index("RodzTest"), 1);
    EXPECT_FALSE(noConfirmation->isEnabled()) << "a list set by a reply leaves CheckBox3 as it was";
    EXPECT_TRUE(prompter.messages.empty());
}

// A second message arrives while the first reply waits in its pause: the first reply's values are
// loaded and only the first reply is deleted, by the index it was read with.
TEST_F(ReplyReaderTest, AMessageArrivingDuringThePauseIsNeitherLoadedNorDeleted) {
    config().write(ModuleConfig::initial());
    const phone::ReceivedMessage first = store(replyWith(initialImage(), ReplyKind::Parameters, {{73, 20}}));
    const std::string second =
        replyWith(initialImage(), ReplyKind::Numbers, {{81, 0x48}, {82, 0x05}, {83, 0x55}});
    int secondIndex = 0;
    std::string linkIndex;
    bool enabledAfterSecond = true;
    const auto secondHandled = [&] {
        if (!prompter.windows.empty()) return true;
        for (const auto& q : prompter.questions)
            if (q.title == QStringLiteral("Ustawienia numerów:")) return true;
        return false;
    };
    // The pause is the first time the reader lets events run.
    QTimer::singleShot(0, form.get(), [&] {
        secondIndex = phone->StoreMessage(kSender.toStdString(), second, true);
        EXPECT_TRUE(WaitUntil(secondHandled));
        linkIndex = form->Link().MessageIndex;
        enabledAfterSecond = form->isEnabled();
    });
    // The first reply is loaded and deleted; the second, should it reach the reader, is declined and kept.
    // The second reply reaches the reader nested inside the first: its loading question and then its
    // deletion question, the last it asks, are declined; the first's questions are answered Yes.
    bool inSecond = false;
    prompter.decide = [&](const QString& title) {
        if (title == QStringLiteral("Ustawienia numerów:")) {
            inSecond = true;
            return false;
        }
        if (inSecond) {
            inSecond = false;
            return false;
        }
        return true;
    };
    form->Odczyt1(first);

    ASSERT_GT(secondIndex, 0);
    EXPECT_EQ(linkIndex, std::to_string(secondIndex)) << "the phone link holds the second message meanwhile";
    EXPECT_FALSE(enabledAfterSecond);
    EXPECT_EQ(config().read().index("LimitSms"), 19);
    EXPECT_EQ(config().read().text("Prog1"), ModuleConfig::initial().text("Prog1"));
    EXPECT_EQ(deletions(), std::vector<std::string>{"AT+CMGD=" + first.index.toStdString()});
    EXPECT_FALSE(stored(first));
    bool secondKept = false;
    for (const sim::StoredSms& s : phone->Stored())
        secondKept = secondKept || s.index == secondIndex;
    EXPECT_TRUE(secondKept);
    EXPECT_TRUE(form->isEnabled());
}

// A reply handled inside another's pause (the routing calls the reader again) leaves the window
// disabled until the outer one has ended.
TEST_F(ReplyReaderTest, ANestedReplyKeepsTheWindowDisabledUntilTheOuterEnds) {
    const phone::ReceivedMessage outer = store(replyWith(initialImage(), ReplyKind::Parameters, {{73, 3}}));
    const phone::ReceivedMessage inner = store(replyWith(initialImage(), ReplyKind::Parameters, {{74, 3}}));
    bool enabledAfterInner = true;
    QTimer::singleShot(0, form.get(), [&] {
        form->Odczyt1(inner);
        enabledAfterInner = form->isEnabled();
    });
    prompter.answers = {true, false, true, true};
    form->Odczyt1(outer);
    EXPECT_FALSE(enabledAfterInner);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(config().read().index("LimitSms"), 2) << "the outer reply is loaded last";
    EXPECT_FALSE(stored(outer));
    EXPECT_TRUE(stored(inner));
}

// ---- Through the built-in simulator: the buttons, the module's answer, the routing, the reader ----

class SimulatorReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        // A busy machine may keep the phone's answers to the connecting commands well beyond the usual
        // answer time: waiting longer costs nothing while the phone answers.
        phone::Timing t = testing_support::FastTiming(10000);
        t.sendGuardMs = 50;
        form = std::make_unique<app::TForm1>(t);
        // The answer timer's run from start-up would cut the first command short on a busy machine.
        form->Link().Timer2.stop();
        prompter.form = form.get();
        form->SetPrompter(&prompter);
    }
    void TearDown() override {
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Connects to "SYMULATOR", whose module takes the window's variant.
    void connect(Variant v) {
        form->Configuration().switchVariant(v);
        app::TabPolaczenie* tab = form->TabSheet1;
        if (form->Link().VaComm1.IsOpen()) emit tab->Port->activated(tab->Port->currentIndex());
        tab->Port->setCurrentIndex(tab->Port->findText(QStringLiteral("SYMULATOR")));
        tab->ButtonInit->click();
        ASSERT_TRUE(form->Link().VaComm1.IsOpen());
        form->MaskEdit2->setMaskedText(QStringLiteral("+48601602603"));
    }
    void click(const char* name) {
        ASSERT_TRUE(WaitUntil([&] { return form->isEnabled() && !form->Link().Timer1.isActive(); }));
        form->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        ASSERT_TRUE(WaitUntil([&] { return form->isEnabled() && !form->Link().Timer1.isActive(); }));
    }
    // Presses an "Odczytaj" button and waits until the module's reply has been dealt with: `questions`
    // asked and the window enabled again.
    void read(const char* button, std::size_t questions) {
        prompter.questions.clear();
        click(button);
        ASSERT_TRUE(WaitUntil([&] { return prompter.questions.size() >= questions && form->isEnabled(); }))
            << prompter.questions.size();
        // Nothing more is asked.
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.questions.size(), questions);
    }
    sim::SimPhone& phone() { return *form->Simulator().Phone(); }
    sim::SimModule& module() { return *form->Simulator().Module(); }
    std::size_t deletions() const {
        std::size_t n = 0;
        for (const std::string& c : form->Simulator().Phone()->Commands())
            n += c.rfind("AT+CMGD=", 0) == 0 ? 1 : 0;
        return n;
    }

    QTemporaryDir configHome;
    ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
};

// An installer's audit: a value changed and programmed, changed again in the window, read back with
// "Tak": the window shows the programmed value, and with "Tak" again the reply leaves the phone.
TEST_F(SimulatorReadingTest, ReadingBackUndoesAChangeMadeAfterProgramming) {
    connect(Variant::Trx1);
    ModuleConfig c = form->Configuration().read();
    c.setIndex("LimitSms", 24);
    form->Configuration().write(c);
    click("Button7");
    c.setIndex("LimitSms", 3);
    form->Configuration().write(c);

    prompter.answers = {true, true};
    read("Button6", 2);
    EXPECT_EQ(form->Configuration().read().index("LimitSms"), 24);
    EXPECT_EQ(prompter.questions[0].title, QStringLiteral("Ustawienia parametrów:"));
    EXPECT_EQ(prompter.questions[1].panel0, QStringLiteral("Załadowano parametry z obiektu: +48601602603"));
    EXPECT_EQ(form->Panel(3), QStringLiteral("Wersja: 19  -  PLUS GSM"));
    EXPECT_TRUE(phone().Stored().empty());
    EXPECT_EQ(deletions(), 1u);
}

// Each group of each variant through the buttons: the window holds what was programmed.
TEST_F(SimulatorReadingTest, EachGroupReadsBackThroughTheModule) {
    const struct {
        Variant variant;
        const char* program;
        const char* read;
        const char* tab;
    } rows[] = {
        // variant       Programuj   Odczytaj    tab
        {Variant::Trx1, "Button7", "Button6", "TabSheet3"},
        {Variant::Trx1, "Button31", "Button34", "TabSheet2"},
        {Variant::VaduD, "Button7", "Button6", "TabSheet3"},
        {Variant::VaduD, "Button31", "Button34", "TabSheet2"},
        {Variant::VaduD, "Button9", "Button8", "TabSheet4"},
        {Variant::ZizoR, "Button7", "Button6", "TabSheet3"},
        {Variant::ZizoR, "Button31", "Button34", "TabSheet2"},
        {Variant::ZizoR, "Button9", "Button8", "TabSheet4"},
    };
    test::ConfigGenerator gen(815);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(module::variantName(row.variant)) + " " + row.read);
        connect(row.variant);
        ModuleConfig c = gen.config();
        c.setText("MaskEdit2", "+48601602603");
        form->Configuration().write(c);
        click(row.program);
        const ModuleConfig programmed = form->Configuration().read();
        ModuleConfig other = gen.config();
        other.setText("MaskEdit2", "+48601602603");
        form->Configuration().write(other);
        const ModuleConfig shown = form->Configuration().read();

        prompter.answers = {true, true};
        read(row.read, 2);
        EXPECT_EQ(prompter.questions[0].tab, QString::fromLatin1(row.tab));
        std::set<std::string> notCarried{"CheckBox3"};
        if (row.variant != Variant::VaduD) notCarried.insert({"centrala", "Linia", "CIDgsm"});
        const ModuleConfig now = form->Configuration().read();
        for (const module::Parameter& p : module::parameters()) {
            const std::string name(p.name);
            if (tabOf(form->Configuration().binding().control(p.name)) != QString::fromLatin1(row.tab)) {
                EXPECT_EQ(now.value(p.name), shown.value(p.name)) << name;
            } else if (notCarried.count(name) == 0) {
                EXPECT_EQ(now.value(p.name), programmed.value(p.name)) << name;
            }
        }
        EXPECT_TRUE(phone().Stored().empty());
        if (HasFailure()) break;
    }
    EXPECT_TRUE(prompter.messages.empty());
}

// A GPRS module of the other kind answers: with "Tak" the window switches and loads, with "Nie" it
// stays as it was and the reply stays in the phone.
TEST_F(SimulatorReadingTest, AReplyOfTheOtherGprsVariant) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        connect(Variant::VaduD);
        ModuleConfig c = form->Configuration().read();
        c.setText("Apeen", yes ? "m2m.yes" : "m2m.no");
        form->Configuration().write(c);
        click("Button9");
        c.setText("Apeen", "changed");
        form->Configuration().write(c);
        module().SetMisbehaviour(sim::Misbehaviour::OtherGprsVariant);
        const std::size_t stored = phone().Stored().size();

        prompter.answers = yes ? std::deque<bool>{true, true, true} : std::deque<bool>{false};
        read("Button8", yes ? 3 : 1);
        EXPECT_EQ(prompter.questions[0].title, QStringLiteral("Ustawienia ZIZO-R:"));
        if (yes) {
            EXPECT_EQ(form->CurrentVariant(), Variant::ZizoR);
            EXPECT_EQ(form->Configuration().read().text("Apeen"), "m2m.yes");
            EXPECT_EQ(phone().Stored().size(), stored);
        } else {
            EXPECT_EQ(form->CurrentVariant(), Variant::VaduD);
            EXPECT_EQ(form->Configuration().read().text("Apeen"), "changed");
            EXPECT_EQ(phone().Stored().size(), stored + 1);
        }
        module().SetMisbehaviour(sim::Misbehaviour::None);
    }
}

// Replies the module spoils: a cut one and one with a letter that is no hex digit are reported and
// can be deleted; one with text before its word is loaded.
TEST_F(SimulatorReadingTest, SpoiledRepliesFromTheModule) {
    connect(Variant::VaduD);
    const struct {
        sim::Misbehaviour misbehaviour;
        bool loads;
    } rows[] = {
        {sim::Misbehaviour::ShortReply, false},
        {sim::Misbehaviour::NonHexReply, false},
        {sim::Misbehaviour::LeadingText, true},
        {sim::Misbehaviour::LowerCaseReply, true},
    };
    for (const auto& row : rows) {
        ModuleConfig c = form->Configuration().read();
        c.setIndex("LimitSms", 30);
        form->Configuration().write(c);
        click("Button7");
        c.setIndex("LimitSms", 2);
        form->Configuration().write(c);
        module().SetMisbehaviour(row.misbehaviour);
        prompter.messages.clear();
        prompter.answers = row.loads ? std::deque<bool>{true, true} : std::deque<bool>{true};
        read("Button6", row.loads ? 2 : 1);
        EXPECT_EQ(form->Configuration().read().index("LimitSms"), row.loads ? 30 : 2);
        EXPECT_EQ(prompter.messages.size(), row.loads ? 0u : 1u);
        EXPECT_TRUE(phone().Stored().empty());
        EXPECT_TRUE(form->Link().VaComm1.IsOpen());
    }
}

} // namespace
