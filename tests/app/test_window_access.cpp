// The main window as every user meets it: only with the keyboard, through a screen reader's view of
// it, with larger fonts and on a small screen. Real window, offscreen platform.
#include "app/tform1.h"
#include "widgets/page_control.h"

#include "qt_test.h"

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>

// Qt's font set-up leaves fontconfig holding a pattern it never frees; it is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

using module::Variant;

class SilentPrompter : public app::Prompter {
public:
    void Message(const QString& text) override { messages.push_back(text); }
    void Information(const QString& text) override { informations.push_back(text); }
    bool Question(const QString&, const QString&) override { return false; }
    void MessageWindow(const QString&, const QString&, const QString&) override {}
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }
    std::vector<QString> messages;
    std::vector<QString> informations;
};

class WindowAccess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        form = std::make_unique<app::TForm1>();
        form->SetPrompter(&prompter);
    }
    void TearDown() override {
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    template <class W = QWidget> W* find(const char* name) const {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void showActive() {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The objectNames of the pages in the tab bar, in its order.
    std::vector<std::string> tabs() const {
        std::vector<std::string> names;
        for (int i = 0; i < form->PageControl1->count(); ++i)
            names.push_back(form->PageControl1->widget(i)->objectName().toStdString());
        return names;
    }
    // What the screen reader is told about the tab bar: the names of the tabs it reports as showing.
    std::vector<std::string> announcedTabs() const {
        std::vector<std::string> names;
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->PageControl1->tabBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* tab = bar->child(i);
            if (tab->role() == QAccessible::PageTab && !tab->state().invisible)
                names.push_back(tab->text(QAccessible::Name).trimmed().toStdString());
        }
        return names;
    }

    QTemporaryDir configHome;
    SilentPrompter prompter;
    std::unique_ptr<app::TForm1> form;
};

// ---- hidden pages ----

TEST_F(WindowAccess, HiddenPagesAreOutOfTheTabBarForEveryVariant) {
    struct Case {
        Variant variant;
        std::vector<std::string> tabs;
        std::vector<std::string> announced;
    };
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
    form->show();
    for (const Case& c : cases) {
        form->SwitchVariant(c.variant);
        EXPECT_EQ(tabs(), c.tabs) << static_cast<int>(c.variant);
        EXPECT_EQ(announcedTabs(), c.announced) << static_cast<int>(c.variant);
    }
    // The pages themselves stay in the window with their controls.
    EXPECT_NE(find("TabSheet5"), nullptr);
    EXPECT_NE(find("Apeen"), nullptr);
}

TEST_F(WindowAccess, CtrlTabAndArrowsReachEveryShownTabAndNoHiddenOne) {
    showActive();
    for (const Variant v : {Variant::Trx1, Variant::VaduD}) {
        form->SwitchVariant(v);
        const int shown = form->PageControl1->count();
        form->PageControl1->setCurrentIndex(0);
        std::vector<std::string> reached;
        // Round the bar twice with Ctrl+Tab from a field, then with Ctrl+PgDown.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_PageDown})
            for (int i = 0; i < shown; ++i) {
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
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(shown));

        // The arrows on the focused tab bar.
        form->PageControl1->setCurrentIndex(0);
        form->PageControl1->tabBar()->setFocus();
        std::set<std::string> arrowed{"TabSheet1"};
        for (int i = 0; i < shown + 1; ++i) {
            QTest::keyClick(form->PageControl1->tabBar(), Qt::Key_Right);
            arrowed.insert(form->PageControl1->currentWidget()->objectName().toStdString());
        }
        EXPECT_EQ(arrowed.size(), static_cast<std::size_t>(shown));
        EXPECT_EQ(arrowed.count("TabSheet5"), 0u);
        EXPECT_EQ(form->PageControl1->currentWidget()->isVisible(), true);
    }
}

TEST_F(WindowAccess, APageComesBackAtItsPlaceWithoutChangingTheCurrentPage) {
    form->SwitchVariant(Variant::Trx1);
    form->PageControl1->setCurrentWidget(find("TabSheet3"));
    form->SwitchVariant(Variant::ZizoR);
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet3"));
    EXPECT_EQ(form->PageControl1->indexOf(find("TabSheet4")), 3);
    EXPECT_EQ(form->PageControl1->tabText(3), QStringLiteral("Ustawienia GPRS"));
}

TEST_F(WindowAccess, BringToFrontShowsEveryPageOnTheWayOrRefusesAHiddenOne) {
    form->SwitchVariant(Variant::ZizoR);
    EXPECT_TRUE(widgets::bringToFront(find("IN8")));
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet3"));
    EXPECT_EQ(find<QTabWidget>("PageControl2")->currentWidget(), find("TabSheet10"));
    EXPECT_TRUE(widgets::bringToFront(find("Apeen")));
    EXPECT_EQ(form->PageControl1->currentWidget(), find("TabSheet4"));

    form->SwitchVariant(Variant::Trx1);
    form->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(widgets::bringToFront(find("Apeen")));
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
}

} // namespace
