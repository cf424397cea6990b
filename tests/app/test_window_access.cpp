// The main window as every user meets it: only with the keyboard, through a screen reader's view of
// it, with larger fonts and on a small screen. Real window, offscreen platform.
#include "app/polish.h"
#include "app/tform1.h"
#include "serial/vacomm.h"
#include "sim/sim_phone.h"
#include "widgets/keyboard.h"
#include "widgets/page_control.h"

#include "qt_test.h"
#include "scripted_prompter.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <set>

// Qt's font set-up leaves fontconfig holding a pattern it never frees; it is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads its default suppressions from this hook; each line is one rule, and
    // "leak:" matches any leak whose allocation stack passes through the named library.
    return "leak:libfontconfig\n";
}

namespace {

using module::Variant;

// Each test gets a new main window whose settings directory is a fresh temporary one and whose
// messages go to a scripted prompter that the tests read back through its messages list. The
// members are declared so that the form is destroyed before the prompter it was given and before
// the directory goes away.
class WindowAccess : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a usable temporary directory the test stops here, before the environment or the
        // form is touched.
        ASSERT_TRUE(configHome.isValid());
        // This is set before the form is built, so whatever the form reads or writes under the
        // configuration home goes to the temporary directory.
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        form = std::make_unique<app::TForm1>();
        // The prompter is passed by address; as a member declared before the form, it outlives the
        // form.
        form->SetPrompter(&prompter);
    }
    void TearDown() override {
        // The form is destroyed while XDG_CONFIG_HOME still points to the temporary directory, so
        // anything it saves on the way out stays there.
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Looks the name up among all descendants of the form, not only its direct children. A missing
    // object is reported as a non-fatal failure naming it, and null is still returned, so a caller
    // that uses the result must check it. W may be any QObject type, as find<QAction> shows.
    template <class W = QWidget> W* find(const char* name) const {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The focus checks rely on QApplication::focusWidget, which stays null while the window is not
    // active. So the window is shown, made active and waited for before any key is sent, and the
    // wait fails if activation never comes.
    void showActive() {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The objectNames of the pages in the tab bar, in its order.
    std::vector<std::string> tabs() const {
        // Walks the page control by index, so a page taken out of the bar is simply not among the
        // names.
        std::vector<std::string> names;
        for (int i = 0; i < form->PageControl1->count(); ++i)
            names.push_back(form->PageControl1->widget(i)->objectName().toStdString());
        return names;
    }
    // What the screen reader is told about the tab bar: the names of the tabs it reports as showing.
    std::vector<std::string> announcedTabs() const {
        std::vector<std::string> names;
        // The bar's accessible interface is queried instead of the bar itself, so the test sees
        // what assistive technology is given.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->PageControl1->tabBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* tab = bar->child(i);
            // Children of any other role are passed over, and so are tabs the interface marks
            // invisible. A name is trimmed of surrounding spaces before it is compared.
            if (tab->role() == QAccessible::PageTab && !tab->state().invisible)
                names.push_back(tab->text(QAccessible::Name).trimmed().toStdString());
        }
        return names;
    }

    QTemporaryDir configHome;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
};

// ---- hidden pages ----

TEST_F(WindowAccess, HiddenPagesAreOutOfTheTabBarForEveryVariant) {
    // The expected state after switching to a variant: the pages' objectNames in bar order, and
    // the tab names announced for them, position by position.
    struct Case {
        Variant variant;
        std::vector<std::string> tabs;
        std::vector<std::string> announced;
    };
    // Trx1 comes again right after VaduD, so the fourth page must leave the bar once more; ZizoR
    // then brings it back.
    const Case cases[] = {
        {Variant::Trx1,
         {"TabSheet1", "TabSheet2", "TabSheet3"},
         {"Polaczenie", "Numery telefonów", "Ustawienia SMS/CLIP"}},
        {Variant::VaduD,
         {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"},
         {"Polaczenie", "Numery telefonów", "Ustawienia SMS/CLIP", "Ustawienia GPRS"}},
        {Variant::Trx1,
         {"TabSheet1", "TabSheet2", "TabSheet3"},
         {"Polaczenie", "Numery telefonów", "Ustawienia SMS/CLIP"}},
        {Variant::ZizoR,
         {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"},
         {"Polaczenie", "Numery telefonów", "Ustawienia SMS/CLIP", "Ustawienia GPRS"}},
    };
    // The window is shown but not made active; no keys are sent in this test.
    form->show();
    for (const Case& c : cases) {
        form->SwitchVariant(c.variant);
        // The variant is printed as its underlying number, which names the failing case.
        EXPECT_EQ(tabs(), c.tabs) << static_cast<int>(c.variant);
        EXPECT_EQ(announcedTabs(), c.announced) << static_cast<int>(c.variant);
    }
    // The pages themselves stay in the window with their controls.
    EXPECT_NE(find("TabSheet5"), nullptr);
    // TabSheet5 is in no case's bar, and Apeen's page is in only some of them, yet both must still
    // exist as children of the form; find fails the test if either is missing.
    EXPECT_NE(find("Apeen"), nullptr);
}

// For Trx1 and VaduD, Ctrl+Tab, Ctrl+PgDown and the Right arrow must reach every tab in the bar
// and none of the pages left out of it.
TEST_F(WindowAccess, CtrlTabAndArrowsReachEveryShownTabAndNoHiddenOne) {
    showActive();
    for (const Variant v : {Variant::Trx1, Variant::VaduD}) {
        form->SwitchVariant(v);
        // The number of pages in the bar for this variant: three for Trx1 and four for VaduD, as
        // the first test expects.
        const int shown = form->PageControl1->count();
        // Each variant starts from the first tab, so one round of shown presses visits every page
        // once and ends where it began.
        form->PageControl1->setCurrentIndex(0);
        std::vector<std::string> reached;
        // Round the bar twice with Ctrl+Tab from a field, then with Ctrl+PgDown.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_PageDown})
            for (int i = 0; i < shown; ++i) {
                // The key goes to the page control itself; each press moves to the next tab and
                // wraps after the last one.
                QTest::keyClick(form->PageControl1, key, Qt::ControlModifier);
                reached.push_back(form->PageControl1->currentWidget()->objectName().toStdString());
            }
        for (const std::string& page : reached) {
            EXPECT_NE(page, "TabSheet5");
            if (v == Variant::Trx1) {
                EXPECT_NE(page, "TabSheet4");
            }
        }
        std::set<std::string> distinct(reached.begin(), reached.end());
        // Two rounds give 2 × shown entries. For Trx1 that is six presses from index 0, reaching
        // TabSheet2, TabSheet3, TabSheet1 and then the same three again. Exactly three distinct
        // pages therefore means every shown tab was reached and nothing else.
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(shown));

        // The arrows on the focused tab bar.
        form->PageControl1->setCurrentIndex(0);
        // The arrows are sent to the tab bar, which first gets the focus as it would when a user
        // tabs to it.
        form->PageControl1->tabBar()->setFocus();
        // The starting page counts as reached, because the arrows only add the pages after it.
        std::set<std::string> arrowed{"TabSheet1"};
        // This is one press more than there are pages. Whatever Right does at the last tab, a
        // hidden page reachable this way would push the set past shown.
        for (int i = 0; i < shown + 1; ++i) {
            QTest::keyClick(form->PageControl1->tabBar(), Qt::Key_Right);
            arrowed.insert(form->PageControl1->currentWidget()->objectName().toStdString());
        }
        EXPECT_EQ(arrowed.size(), static_cast<std::size_t>(shown));
        EXPECT_EQ(arrowed.count("TabSheet5"), 0u);
        // Whatever page the arrows ended on must actually be on screen.
        EXPECT_EQ(form->PageControl1->currentWidget()->isVisible(), true);
    }
}

// Switching from Trx1 to ZizoR puts TabSheet4 back at index 3, the fourth place, with its label,
// while the page chosen before the switch stays current.
TEST_F(WindowAccess, APageComesBackAtItsPlaceWithoutChangingTheCurrentPage) {
    form->SwitchVariant(Variant::Trx1);
    // TabSheet3 is made current before the switch, so the check below sees whether reinserting a
    // page moved the selection.
    form->PageControl1->setCurrentWidget(find("TabSheet3"));
    form->SwitchVariant(Variant::ZizoR);
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet3"));
    EXPECT_EQ(form->PageControl1->indexOf(find("TabSheet4")), 3);
    EXPECT_EQ(form->PageControl1->tabText(3), QStringLiteral("Ustawienia GPRS"));
}

// bringToFront makes a widget visible by selecting each page on its way up. For IN8 that is
// TabSheet3 in the outer control and TabSheet10 in the inner PageControl2. For a widget whose page
// is out of the bar, it returns false.
TEST_F(WindowAccess, BringToFrontShowsEveryPageOnTheWayOrRefusesAHiddenOne) {
    form->SwitchVariant(Variant::ZizoR);
    EXPECT_TRUE(widgets::bringToFront(find("IN8")));
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet3"));
    EXPECT_EQ(find<QTabWidget>("PageControl2")->currentWidget(), find("TabSheet10"));
    EXPECT_TRUE(widgets::bringToFront(find("Apeen")));
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet4"));

    form->SwitchVariant(Variant::Trx1);
    // Index 0 is chosen first, so the check after the refusal shows that nothing was switched.
    form->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(widgets::bringToFront(find("Apeen")));
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
}

// ---- keyboard ----

// The controls Tab reaches from `start`, by their names, until it comes back to `start` (at most `limit`).
std::vector<std::string> tabRound(QWidget* start, int limit = 80) {
    std::vector<std::string> names;
    // The focus is set with the reason Tab would give, so the start widget behaves as if Tab had
    // reached it; a line edit, for one, selects its text only for that reason.
    start->setFocus(Qt::TabFocusReason);
    // limit caps the walk at 80 steps by default, so a focus chain that never leads back to start
    // still ends.
    for (int i = 0; i < limit; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // With nothing focused the round cannot go on; "(none)" is recorded so the mismatch shows
        // where the chain broke off.
        if (focus == nullptr) {
            names.push_back("(none)");
            break;
        }
        // At step 0 the focus is start itself, which must be recorded. From then on, reaching
        // start again closes the round, and start is not recorded twice.
        if (i > 0 && focus == start) break;
        // Unnamed widgets are listed by their class name, so a failure still says what took the
        // focus.
        names.push_back(focus->objectName().isEmpty() ? focus->metaObject()->className()
                                                      : focus->objectName().toStdString());
        // Tab is pressed on whatever has the focus now, so the next step follows Qt's focus chain
        // from there.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return names;
}

// Each page is brought to the front, and Tab is followed from the outer tab bar all the way round
// and back to it. The controls reached must match the expected list exactly and in order.
TEST_F(WindowAccess, TabGoesThroughEveryPageInReadingOrder) {
    using Names = std::vector<std::string>;
    // From the tab bar round to it again; disabled controls (the GPRS commands of TRX1) are passed over.
    struct Case {
        Variant variant;
        const char* page;
        Names order;
    };
    // These are the controls of TabSheet10 in Tab order. Its case below has an empty list and uses
    // these instead, followed by the same last three as TabSheet6.
    const Names events{"LB",  "PF",   "IN8",  "IN7",  "IN6",  "IN5",  "IN4",  "IN3",  "IN2",  "IN1", "SB",
                       "b1",  "b2",   "b3",   "b4",   "b5",   "b6",   "b7",   "b8",   "b9",   "b10", "b11",
                       "a1",  "a2",   "a3",   "a4",   "a5",   "a6",   "a7",   "a8",   "a9",   "a10", "a11",
                       "PFp", "IN8p", "IN7p", "IN6p", "IN5p", "IN4p", "IN3p", "IN2p", "IN1p", "SBp", "c2",
                       "c3",  "c4",   "c5",   "c6",   "c7",   "c8",   "c9",   "c10",  "c11",  "d2",  "d3",
                       "d4",  "d5",   "d6",   "d7",   "d8",   "d9",   "d10",  "d11"};
    // TabSheet1 is walked for both Trx1 and VaduD. VaduD adds Button11, Button10, Button2, Button3
    // and Button12 after Resetuj, and these five are absent from the Trx1 round.
    const Case cases[] = {
        {Variant::Trx1,
         "TabSheet1",
         {"Port", "ComboBox1", "CheckBox2", "DTR", "RTS", "ButtonInit", "Button27", "Button4", "Button1",
          "Button5", "Button22", "ButtonTest", "Resetuj", "MaskEdit2", "TRESC", "SMS"}},
        {Variant::VaduD,
         "TabSheet1",
         {"Port",     "ComboBox1", "CheckBox2", "DTR",      "RTS",        "ButtonInit", "Button27",
          "Button4",  "Button1",   "Button5",   "Button22", "ButtonTest", "Resetuj",    "Button11",
          "Button10", "Button2",   "Button3",   "Button12", "MaskEdit2",  "TRESC",      "SMS"}},
        {Variant::Trx1,
         "TabSheet2",
         {"Prog1", "Prog2", "MaskEditGlowny", "MaskEditClip", "MaskEditZapas", "MaskEditKlient", "MaskEdit2",
          "Button34", "Button31"}},
        {Variant::Trx1, "TabSheet10", {}},
        {Variant::Trx1,
         "TabSheet6",
         {"RodzTest",  "TypTest",   "KodTest",   "CzasTestGodz", "CzasTestKwad", "LimitSms",
          "LimitCzas", "CzasBlok",  "CzasPrzel", "CzasZasGodz",  "CzasZas",      "CzasPol",
          "IloscProb", "OkresProb", "CzasClip",  "RadioButton4", "RadioButton6", "CheckBox28",
          "MaskEdit2", "Button6",   "Button7"}},
        {Variant::VaduD, "TabSheet4", {"IP",   "Porta", "Apeen",     "techniczny", "CIDgsm",    "CID",
                                       "INT",  "INTp",  "Linia",     "centrala",   "test_gprs", "CheckBox5",
                                       "Box2", "Box3",  "mono_t",    "pasek",      "W1",        "W2",
                                       "W3",   "W4",    "Ws",        "X1",         "X2",        "X3",
                                       "X4",   "Xs",    "MaskEdit2", "Button8",    "Button9"}},
    };
    showActive();
    for (const Case& c : cases) {
        form->SwitchVariant(c.variant);
        // The page is selected through every page control above it; if that fails, the round would
        // start from the wrong page, so the test stops.
        ASSERT_TRUE(widgets::bringToFront(find(c.page))) << c.page;
        // The round starts and ends at the outer tab bar, whose object name Qt gives it, so that
        // name leads every expected list.
        Names expected{"qt_tabwidget_tabbar"};
        Names order = c.order;
        if (std::string(c.page) == "TabSheet10") {
            order = events;
            order.insert(order.end(), {"MaskEdit2", "Button6", "Button7"});
        }
        if (std::string(c.page) == "TabSheet10" || std::string(c.page) == "TabSheet6")
            expected.push_back("qt_tabwidget_tabbar"); // the inner page control's buttons
        expected.insert(expected.end(), order.begin(), order.end());
        // The failure names both the page and the variant, since TabSheet1 is walked for two
        // variants.
        EXPECT_EQ(tabRound(form->PageControl1->tabBar()), expected)
            << c.page << ", " << module::variantName(c.variant);
    }
}

// On each page of VaduD, every label with a buddy, unless flagged with kNoMnemonicProperty, must
// carry an Alt letter. That letter must be unique on the page and not one of the menu's, and
// pressing Alt with it must move the focus to the buddy.
TEST_F(WindowAccess, AltWithAnUnderlinedLetterReachesEveryLabelledFieldOfThePage) {
    showActive();
    form->SwitchVariant(Variant::VaduD);
    // These letters are taken by the menu bar; a field with the same letter would clash with
    // opening the menu.
    const QString menuLetters = QStringLiteral("pwo");
    for (const char* name : {"TabSheet1", "TabSheet2", "TabSheet10", "TabSheet6", "TabSheet4"}) {
        QWidget* page = find(name);
        ASSERT_TRUE(widgets::bringToFront(page)) << name;
        // Pending events are handled so the page switch has taken effect before visibility is read
        // below.
        QApplication::processEvents();
        std::vector<QLabel*> labels;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->buddy() != nullptr && !label->property(widgets::kNoMnemonicProperty).toBool())
                labels.push_back(label);
        // GroupBox2's label is added for pages that do not contain the group, so its letter is
        // checked against each page's own letters.
        if (!page->isAncestorOf(form->GroupBox2))
            labels.push_back(form->GroupBox2->findChild<QLabel*>()); // the object number's, on every page
        // The letters seen so far on this page. It starts empty for each page, so the same letter
        // may be used on different pages.
        QString used;
        for (QLabel* label : labels) {
            ASSERT_NE(label, nullptr);
            // mnemonicOf yields a null character when the text has no Alt letter, and the next
            // check then fails.
            const QChar letter = widgets::mnemonicOf(label->text());
            ASSERT_FALSE(letter.isNull()) << name << ": " << label->text().toStdString();
            EXPECT_FALSE(menuLetters.contains(letter)) << name << ": " << label->text().toStdString();
            EXPECT_FALSE(used.contains(letter)) << name << ": " << label->text().toStdString() << " repeats "
                                                << QString(letter).toStdString();
            used += letter;
            // The letter is counted as used before this skip, so another label still cannot take a
            // disabled or hidden field's letter; only the key press is skipped.
            if (!label->buddy()->isEnabled() || !label->buddy()->isVisible()) continue;
            // The focus is first put on the tab bar, away from any field, so reaching the buddy
            // can only come from the Alt key.
            form->PageControl1->tabBar()->setFocus();
            QTest::keyClick(form->PageControl1->tabBar(), letter.toLatin1(), Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            // The focus may also land on a widget inside the buddy, which counts as reaching it.
            EXPECT_TRUE(focus == label->buddy() || label->buddy()->isAncestorOf(focus))
                << name << ": Alt+" << QString(letter).toStdString() << " for "
                << label->text().toStdString();
        }
    }
    // The menu's own letters.
    EXPECT_EQ(form->menuBar()->actions()[0]->text(), QStringLiteral("&Plik"));
    // The file menu's actions keep the platform's standard Open and Save key sequences.
    EXPECT_EQ(find<QAction>("Za1")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(find<QAction>("Zapiszustawienia1")->shortcut(), QKeySequence(QKeySequence::Save));
}

// At start the focus is in the Port list. Typing SYMULATOR into its text and pressing Enter there
// must connect, just as pressing Połącz would.
TEST_F(WindowAccess, StartsInThePortFieldAndEnterThereConnects) {
    showActive();
    EXPECT_EQ(QApplication::focusWidget(), form->TabSheet1->Port);
    QLineEdit* port = form->TabSheet1->Port->lineEdit();
    // The text is selected first, so the typed name replaces whatever the field held.
    port->selectAll();
    QTest::keyClicks(port, "SYMULATOR");
    QTest::keyClick(port, Qt::Key_Return);
    // Panel 1 of the status bar shows this text once the port is open.
    EXPECT_EQ(form->Panel(1), QStringLiteral("COM otwarty"));
    EXPECT_FALSE(form->TabSheet1->ButtonInit->isEnabled());
    // "Połącz" is disabled once connected: the focus went on, not nowhere.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(QApplication::focusWidget()->isEnabled());
}

// When an operation ends, the focus must come back to the control that started it. This holds
// whether the operation failed at once, ran with the window disabled, or was started from a
// configuration tab.
TEST_F(WindowAccess, FocusReturnsToTheControlThatStartedAnOperation) {
    showActive();
    // Pressing "Połącz" on a port that cannot be opened: a message, the window enabled again.
    QLineEdit* port = form->TabSheet1->Port->lineEdit();
    port->selectAll();
    // This device path cannot be opened, so pressing the button fails with exactly one message
    // through the prompter.
    QTest::keyClicks(port, "/dev/trx1-no-such-port");
    form->TabSheet1->ButtonInit->setFocus();
    // Space presses the focused button as a keyboard user would, whereas click() would not involve
    // the focus.
    QTest::keyClick(form->TabSheet1->ButtonInit, Qt::Key_Space);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->TabSheet1->ButtonInit);

    // Sending the free text through the simulator: the window is disabled until the send guard ends.
    form->TabSheet1->Port->setCurrentIndex(form->TabSheet1->Port->count() - 1);
    form->TabSheet1->ButtonInit->click();
    ASSERT_EQ(form->Panel(1), QStringLiteral("COM otwarty"));
    form->TabSheet1->TRESC->setText(QStringLiteral("TEST"));
    form->TabSheet1->SMS->setFocus();
    QTest::keyClick(form->TabSheet1->SMS, Qt::Key_Space);
    // Right after the key the whole window is disabled while sending runs; the wait then allows up
    // to 20 seconds for it to be enabled again.
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isEnabled(); }, 20000));
    EXPECT_EQ(QApplication::focusWidget(), form->TabSheet1->SMS);

    // Programming from a configuration tab.
    ASSERT_TRUE(widgets::bringToFront(find("Button7")));
    find("Button7")->setFocus();
    QTest::keyClick(find("Button7"), Qt::Key_Space);
    // The same wait for the window to be enabled again, after which the focus must be back on
    // Button7.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isEnabled(); }, 20000));
    EXPECT_EQ(QApplication::focusWidget(), find("Button7"));
}

// ZizoR shows four tabs. From whatever field has the focus, Ctrl+PgDown must step through
// TabSheet2, 3 and 4, then wrap to TabSheet1, moving the focus into the page shown each time.
TEST_F(WindowAccess, CtrlPageDownFromAFieldTakesTheFocusToTheNextTab) {
    showActive();
    form->SwitchVariant(Variant::ZizoR);
    const std::vector<std::string> expected{"TabSheet2", "TabSheet3", "TabSheet4", "TabSheet1"};
    std::vector<std::string> reached;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The key is sent to the focused field, not to the page control, so the shortcut is
        // exercised from inside a page.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
        reached.push_back(form->PageControl1->currentWidget()->objectName().toStdString());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(form->PageControl1->currentWidget()->isAncestorOf(QApplication::focusWidget()))
            << "the focus is on the page shown";
    }
    EXPECT_EQ(reached, expected);
    // Ctrl+PgUp from TabSheet1 wraps back to the last tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet4"));
}

// ---- screen readers ----

TEST_F(WindowAccess, EveryControlIsNamedForAScreenReaderAndChoicesAreRadioButtons) {
    // Every widget that Tab can reach must give a screen reader a name, with lists named through a
    // label. The six choice controls must be presented as radio buttons.
    form->show();
    form->SwitchVariant(Variant::VaduD);
    int checked = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // isHidden reflects only a widget's own hide, so controls on pages not currently shown are
        // still checked. Widgets that hand their focus to a proxy are left to that proxy.
        if ((w->focusPolicy() & Qt::TabFocus) == 0 || w->isHidden() || w->focusProxy() != nullptr) continue;
        if (w->inherits("QComboBoxListView") || qobject_cast<QComboBox*>(w->parentWidget()) != nullptr)
            continue; // a list's own parts
        // Tab bars and Qt's internal widgets, whose objectNames start with qt_, are not the
        // window's own controls.
        if (qobject_cast<QTabBar*>(w) != nullptr || w->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr) << w->objectName().toStdString();
        // A list is announced by its current text; its name comes from the label whose buddy it is.
        const bool labelled = !a->relations(QAccessible::Label).isEmpty();
        const QString name = a->text(QAccessible::Name);
        if (qobject_cast<QComboBox*>(w) != nullptr)
            EXPECT_TRUE(labelled) << w->objectName().toStdString() << " has no label";
        else
            EXPECT_TRUE(labelled || !name.trimmed().isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " has no name";
        ++checked;
    }
    // More than a hundred widgets checked shows that the filters above did not skip nearly the
    // whole window.
    EXPECT_GT(checked, 100);
    for (const char* name :
         {"RadioButton4", "RadioButton5", "RadioButton6", "RadioButton7", "RadioButton8", "RadioButton9"})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(find(name))->role(), QAccessible::RadioButton)
            << name;
    // The minute lists beside the hours are named by their unit.
    for (const char* name : {"CzasTestKwad", "CzasZas"}) {
        bool byUnit = false;
        // relations gives pairs of the related interface and the relation kind; a label counts
        // only if its name is exactly min.
        for (const auto& label :
             QAccessible::queryAccessibleInterface(find(name))->relations(QAccessible::Label))
            byUnit = byUnit || label.first->text(QAccessible::Name) == QStringLiteral("min.");
        EXPECT_TRUE(byUnit) << name;
    }
    // Hints stay descriptions.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(find("Box3"))
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Ilość powtórzeń ramki GPRS")));
}

// ---- Polish, hints, icon ----

TEST_F(WindowAccess, QtsOwnButtonsSpeakPolishOnceTheTranslationIsLoaded) {
    // installQtPolish must succeed; the failure message names the translation file it needs.
    ASSERT_TRUE(app::installQtPolish()) << "qtbase_pl.qm of Qt's translations (qt6-translations-l10n)";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The & that marks an Alt letter is removed before comparing, so only the words are checked.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Anuluj"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Zachowaj"));
    // Both the application's icon and the window's must be set.
    EXPECT_FALSE(app::windowIcon().isNull());
    EXPECT_FALSE(form->windowIcon().isNull());
}

// Two failed opens, each reported through the prompter: one for a missing device, and one for a
// device another connection already holds.
TEST_F(WindowAccess, AFailedOpenSaysInPolishWhatToDo) {
    QLineEdit* port = form->TabSheet1->Port->lineEdit();
    port->selectAll();
    QTest::keyClicks(port, "/dev/trx1-no-such-port");
    form->TabSheet1->ButtonInit->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    // section from field 1 onward drops the message's first line and keeps everything after it.
    EXPECT_EQ(prompter.messages[0].section(u'\n', 1),
              QStringLiteral("Nie ma takiego urządzenia: sprawdź kabel i nazwę urządzenia."));

    // A port another program holds.
    sim::SimPhone phone;
    serial::TVaComm other;
    other.SetDeviceName(phone.DevicePath());
    other.Open();
    port->selectAll();
    QTest::keyClicks(port, QString::fromStdString(phone.DevicePath()));
    form->TabSheet1->ButtonInit->click();
    ASSERT_EQ(prompter.messages.size(), 2u);
    // The whole message is compared: a first line naming the device, then the advice for a busy
    // port.
    EXPECT_EQ(prompter.messages[1],
              QStringLiteral("Can't open device ") + QString::fromStdString(phone.DevicePath()) +
                  QStringLiteral("\nPort jest zajęty przez inny program: zamknij go i połącz ponownie."));
    other.Close();
}

// A long hint shown over a field must be wrapped narrower than its longest line and no wider than
// 90 average characters. It must also lie within the screen and be tall enough for its wrapped
// text.
TEST_F(WindowAccess, LongHintsWrapInsideTheScreen) {
    showActive();
    ASSERT_TRUE(widgets::bringToFront(find("MaskEditKlient")));
    QWidget* field = find("MaskEditKlient");
    QApplication::processEvents();
    // A tooltip help event two pixels into the field, given in both local and global coordinates,
    // asks the field to show its hint as hovering would.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), field->toolTip());
    QLabel* tip = nullptr;
    // The tooltip is a top-level widget of Qt's internal class QTipLabel, which is a QLabel; the
    // visible one is taken.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
    ASSERT_NE(tip, nullptr);
    // The width this sentence would take on a single line, measured with the tip's own font.
    const int longestLine = tip->fontMetrics().horizontalAdvance(QStringLiteral(
        "Wpisz numer dodatkowego telefonu odbiorczego np. telefonu klienta - na numer ten będą "
        "wysyłane tylko wybrane kody zdarzeń"));
    EXPECT_LT(tip->width(), longestLine) << "the longest line is wrapped";
    // Ninety average-width characters is the upper bound; at an average width of 7 pixels, that is
    // 630 pixels.
    EXPECT_LE(tip->width(), tip->fontMetrics().averageCharWidth() * 90);
    EXPECT_TRUE(form->screen()->availableGeometry().contains(tip->geometry()));
    // heightForWidth gives the height the wrapped text needs at the tip's width; anything less
    // would cut lines off.
    EXPECT_GE(tip->height(), tip->heightForWidth(tip->width()));
    // The tip is hidden so it does not stay on screen into later tests.
    QToolTip::hideText();
}

} // namespace
