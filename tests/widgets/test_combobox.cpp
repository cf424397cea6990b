/*
 * Checks the ComboBox adapter's selection rules. itemIndex is -1 whenever the shown text was typed
 * rather than picked. Enter turns typed text into a selection only when it equals an item's text.
 * picked fires for operator actions but not for setItemIndex or setShownText, and typed text is
 * never added as an item. The constructor argument makes the box editable or a list that only
 * picks, and setItems' second argument is the minimum content length the size tests check.
 */
#include "widgets/combobox.h"

#include "qt_test.h"
#include <QLineEdit>
#include <QSignalSpy>

#include <QTest>
#include <gtest/gtest.h>

namespace {

using widgets::ComboBox;

// Four items, so valid indexes run from 0 to 3.
const QStringList kItems{"brak", "10 sek.", "30 sek.", "60 sek."};

TEST(ComboBox, TypedTextHasNoSelectedItem) {
    ComboBox box(true);
    box.setItems(kItems, 7);
    box.setItemIndex(1);
    ASSERT_EQ(box.itemIndex(), 1);
    // Selecting everything first makes the typed text replace the whole line instead of adding to
    // it.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("45 sek."));
    EXPECT_EQ(box.itemIndex(), -1);
    EXPECT_EQ(box.currentIndex(), 1) << "QComboBox keeps its index: the adapter must not";
    EXPECT_EQ(box.shownText(), QStringLiteral("45 sek."));
    EXPECT_EQ(box.count(), kItems.size());
}

TEST(ComboBox, EnterOnAnItemsTextSelectsItAsAPick) {
    ComboBox box(true);
    box.setItems(kItems, 7);
    box.setItemIndex(0);
    // The spy is attached after the setup, so the program's setItemIndex(0) is not counted.
    QSignalSpy picks(&box, &ComboBox::picked);
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("60 sek."));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.itemIndex(), 3);
    ASSERT_EQ(picks.count(), 1);
    // picked carries the item index as its first argument: 3 for "60 sek.".
    EXPECT_EQ(picks.at(0).at(0).toInt(), 3);
    EXPECT_EQ(box.count(), kItems.size()) << "typed text never becomes an item";
}

TEST(ComboBox, EnterOnOtherTextKeepsItTypedAndAddsNothing) {
    ComboBox box(true);
    box.setItems(kItems, 7);
    box.setItemIndex(2);
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("x"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    // Text matching no item leaves nothing selected, even though index 2 was selected before the
    // typing.
    EXPECT_EQ(box.itemIndex(), -1);
    EXPECT_EQ(box.count(), kItems.size());
}

TEST(ComboBox, ProgramChangesAreNoPicks) {
    ComboBox box(false);
    box.setItems(kItems, 7);
    QSignalSpy picks(&box, &ComboBox::picked);
    // Setting an item's exact text selects that item: "brak" gives index 0.
    box.setItemIndex(2);
    box.setShownText(QStringLiteral("brak"));
    EXPECT_EQ(box.itemIndex(), 0);
    EXPECT_EQ(picks.count(), 0);
}

TEST(ComboBox, OperatorPickIsReported) {
    ComboBox box(false);
    box.setItems(kItems, 7);
    box.setItemIndex(0);
    QSignalSpy picks(&box, &ComboBox::picked);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down); // a list that only picks moves its selection with the arrow keys
    EXPECT_EQ(box.itemIndex(), 1);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.at(0).at(0).toInt(), 1);
}

TEST(ComboBox, EditableStartsWithTextAndNoSelection) {
    // test_gprs: "30 sek." shown, no item selected.
    ComboBox box(true);
    box.setItems(kItems, 7);
    box.setShownText(QStringLiteral("30 sek."));
    EXPECT_EQ(box.itemIndex(), -1);
    EXPECT_EQ(box.shownText(), QStringLiteral("30 sek."));
    // Asking again for no selection keeps the text: there was none to clear.
    box.setItemIndex(-1);
    EXPECT_EQ(box.shownText(), QStringLiteral("30 sek."));
    // A selected item's text goes with its selection.
    box.setItemIndex(1);
    // 7 is past the last index of four items; the box ends with no selection and drops the text of
    // item 1.
    box.setItemIndex(7);
    EXPECT_EQ(box.itemIndex(), -1);
    EXPECT_EQ(box.shownText(), QString());
}

TEST(ComboBox, ListThatOnlyPicksCanBeLeftWithoutSelection) {
    ComboBox box(false);
    box.setItems(kItems, 7);
    box.setItemIndex(3);
    box.setItemIndex(-1);
    EXPECT_EQ(box.itemIndex(), -1);
    EXPECT_EQ(box.shownText(), QString());
    // In a list that only picks, a text that matches no item does not select anything.
    box.setShownText(QStringLiteral("nie ma"));
    EXPECT_EQ(box.itemIndex(), -1);
}

} // namespace
