/*
 * Checks the button-style page control. Each tab's size comes from its caption's font metrics plus
 * the ButtonTabBar border, padding and gap constants. The shown page's button is painted pressed
 * in and the others raised. Keyboard focus repaints only the pressed button, and a new font
 * measures the captions again. Every test builds a Fixture that lays out and shows a real window,
 * then reads geometry from tabRect and colours from a grab of the tab bar.
 */
#include "widgets/button_tabs.h"

#include "qt_test.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using widgets::ButtonTabBar;

// A shown window holding the page control with its two pages, as the SMS/CLIP page has it.
struct Fixture {
    // Declared before tabs because members are initialised in declaration order, so window.get()
    // is valid when tabs is made; deleting the window also deletes the tab control it parents.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window through its parent, not by the fixture, so the fixture never deletes it.
    widgets::ButtonTabs* tabs = new widgets::ButtonTabs(window.get());
    Fixture() {
        tabs->setDocumentMode(true);
        // The spaces around the captions are part of the tab text and are counted in the measured
        // width.
        tabs->addTab(new QLabel(QStringLiteral("a")), QStringLiteral("   Konfiguracja wejsc   "));
        tabs->addTab(new QLabel(QStringLiteral("b")), QStringLiteral("   Parametry pracy SMS/CLIP   "));
        (new QVBoxLayout(window.get()))->addWidget(tabs);
        window->resize(600, 200);
        window->show();
        // Lets the show and layout events run, so tabRect and grab see the final geometry.
        QApplication::processEvents();
    }
    QTabBar* bar() const { return tabs->tabBar(); }
    // Paints the bar afresh on each call, so the image follows the current index and focus.
    QImage image() const { return bar()->grab().toImage(); }
};

TEST(ButtonTabs, EachPageHasAButtonAsWideAsItsCaptionWithItsBorderPaddingAndGap) {
    Fixture f;
    const QFontMetrics metrics = f.bar()->fontMetrics();
    for (int i = 0; i < 2; ++i) {
        const QRect tab = f.bar()->tabRect(i);
        // For a caption measuring 100 pixels the expected width is 100 + 2 × (kBorder + kPaddingX)
        // + kGap: the border and padding count on both sides, the gap once. TextShowMnemonic
        // measures an '&' as a shortcut marker, not as a character.
        EXPECT_EQ(tab.width(), metrics.size(Qt::TextShowMnemonic, f.bar()->tabText(i)).width() +
                                   2 * (ButtonTabBar::kBorder + ButtonTabBar::kPaddingX) + ButtonTabBar::kGap)
            << i;
        EXPECT_EQ(tab.height(), metrics.height() + 2 * (ButtonTabBar::kBorder + ButtonTabBar::kPaddingY))
            << i;
    }
    // The tabs touch: the gap lies inside each tab's rect, not between the rects.
    EXPECT_EQ(f.bar()->tabRect(1).left(), f.bar()->tabRect(0).right() + 1);
}

TEST(ButtonTabs, ThePageShownHasItsButtonPressedInOnMidAndTheOthersRaisedOnButton) {
    Fixture f;
    const QPalette palette = f.bar()->palette();
    const QColor mid = palette.color(QPalette::Mid);
    const QColor button = palette.color(QPalette::Button);
    // A point 5 pixels in from the corner, taken to lie on the button's face rather than its
    // border.
    const auto inside = [&](int i) { return f.bar()->tabRect(i).topLeft() + QPoint(5, 5); };
    // Upper-left border light, lower-right mid for a raised button; the other way round pressed in.
    const auto upperLeft = [&](int i) { return f.bar()->tabRect(i).topLeft() + QPoint(5, 0); };
    const auto lowerRight = [&](int i) {
        // The button's right edge sits kGap pixels left of the rect's edge, so this point is on
        // the bottom border row, 5 pixels short of that edge.
        return f.bar()->tabRect(i).bottomRight() - QPoint(ButtonTabBar::kGap + 5, 0);
    };
    // Both indexes are tried, so each button is checked once pressed in and once raised.
    for (int shown : {0, 1}) {
        f.tabs->setCurrentIndex(shown);
        // Lets the repaint after the index change happen before the grab.
        QApplication::processEvents();
        const QImage image = f.image();
        const auto at = [&](QPoint p) { return QColor(image.pixel(p)); };
        const int other = 1 - shown;
        EXPECT_EQ(at(inside(shown)).name(), mid.name()) << shown;
        EXPECT_EQ(at(inside(other)).name(), button.name()) << shown;
        EXPECT_EQ(at(upperLeft(shown)).name(), mid.name()) << shown;
        EXPECT_EQ(at(lowerRight(shown)).name(), mid.lighter().name()) << shown;
        EXPECT_EQ(at(upperLeft(other)).name(), mid.lighter().name()) << shown;
        EXPECT_EQ(at(lowerRight(other)).name(), mid.name()) << shown;
    }
}

TEST(ButtonTabs, TheKeyboardsPlaceIsShownOnThePressedButton) {
    Fixture f;
    // Taken before focus is given, as the reference the focused image is compared with.
    const QImage before = f.image();
    QApplication::setActiveWindow(f.window.get());
    // As moving the focus with the keyboard marks the window.
    f.window->setAttribute(Qt::WA_KeyboardFocusChange);
    f.bar()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Asserted, because comparing pixels without focus would prove nothing.
    ASSERT_TRUE(f.bar()->hasFocus());
    const QImage focused = f.image();
    const QRect shown = f.bar()->tabRect(f.tabs->currentIndex());
    const QRect other = f.bar()->tabRect(1 - f.tabs->currentIndex());
    // tabRect's right and bottom are inclusive, hence the <= bounds.
    const auto differs = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (before.pixel(x, y) != focused.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(shown));
    EXPECT_FALSE(differs(other));
}

TEST(ButtonTabs, CaptionsAreMeasuredAgainInANewFont) {
    Fixture f;
    const int before = f.bar()->tabRect(0).width();
    QFont larger = f.bar()->font();
    larger.setPointSize(larger.pointSize() * 2);
    f.bar()->setFont(larger);
    QApplication::processEvents();
    // Only growth is required, since the exact width depends on the font the platform supplies.
    EXPECT_GT(f.bar()->tabRect(0).width(), before);
}

} // namespace
