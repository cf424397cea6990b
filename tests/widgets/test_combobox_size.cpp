// How big a drop-down is: measured for its minimum content length, like Qt's own
// AdjustToMinimumContentsLengthWithIcon, without measuring its items or building its drop-down window.
#include "widgets/combobox.h"

#include "qt_test.h"

#include <QFrame>
#include <gtest/gtest.h>

namespace {

using widgets::ComboBox;

const QStringList kItems{"brak", "10 sek.", "30 sek.", "60 sek."};

// A reference QComboBox with Qt's AdjustToMinimumContentsLengthWithIcon policy is built for both
// editable modes and three lengths, so the adapter's hints must equal Qt's in all six
// combinations.
TEST(ComboBoxSize, MatchesQtsMinimumContentsLengthPolicy) {
    for (const bool editable : {false, true}) {
        for (const int length : {2, 7, 15}) {
            QComboBox reference;
            reference.setEditable(editable);
            reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            reference.setMinimumContentsLength(length);
            // The reference gets the same items, so any part of Qt's hint that depends on them is
            // the same for both boxes.
            reference.addItems(kItems);
            ComboBox box(editable);
            box.setItems(kItems, length);
            EXPECT_EQ(box.sizeHint(), reference.sizeHint())
                << "editable " << editable << ", length " << length;
            EXPECT_EQ(box.minimumSizeHint(), reference.minimumSizeHint())
                << "editable " << editable << ", length " << length;
        }
    }
}

TEST(ComboBoxSize, TheItemsAreNotMeasured) {
    ComboBox shortItems(false);
    shortItems.setItems({"1", "2"}, 3);
    ComboBox longItems(false);
    longItems.setItems({"an item far longer than three characters"}, 3);
    // Items of very different lengths give equal hints, so the width comes only from the length
    // argument.
    EXPECT_EQ(shortItems.sizeHint(), longItems.sizeHint());
    ComboBox wider(false);
    wider.setItems({"1", "2"}, 12);
    // A length of 12 against 3 must widen the hint, which shows the length is actually used.
    EXPECT_GT(wider.sizeHint().width(), shortItems.sizeHint().width());
}

TEST(ComboBoxSize, FollowsItsFontAndNewItems) {
    ComboBox box(true);
    box.setItems(kItems, 5);
    const QSize before = box.sizeHint();
    QFont larger = box.font();
    larger.setPointSize(larger.pointSize() * 2);
    box.setFont(larger);
    // The hint is read again after the font change, so a cached hint from the old font would fail
    // both comparisons.
    const QSize afterFont = box.sizeHint();
    EXPECT_GT(afterFont.width(), before.width());
    EXPECT_GT(afterFont.height(), before.height());
    // Setting the items again with a larger length must also replace the earlier measurement.
    box.setItems(kItems, 10);
    EXPECT_GT(box.sizeHint().width(), afterFont.width());
}

TEST(ComboBoxSize, AListToPickFromBuildsItsDropDownOnlyWhenOpened) {
    // Building ~20 drop-down windows at start took a tenth of the window's start-up.
    ComboBox box(false);
    box.setItems(kItems, 7);
    box.setItemIndex(2);
    (void)box.sizeHint();
    // The drop-down window is a QFrame child of the box, so no QFrame child means it has not been
    // built yet.
    EXPECT_TRUE(box.findChildren<QFrame*>().isEmpty());
    box.show();
    box.showPopup();
    EXPECT_FALSE(box.findChildren<QFrame*>().isEmpty());
    // Closes the drop-down so the test leaves no open window behind.
    box.hidePopup();
}

} // namespace
