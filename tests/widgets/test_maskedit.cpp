/*
 * Checks MaskEdit against the configuration model's edit masks, written as
 * pattern;literals-kept;blank. A table of cases sets a text and compares maskedText, displayText
 * and isComplete. Other tests check that a text set back comes out unchanged and that typing skips
 * literals and drops refused characters. They also check that a C place takes any character, that
 * parseEditMask throws on malformed masks, and that escaped A and 9 stay literals. maskedText
 * leaves empty places as spaces, while displayText shows them with the mask's blank character.
 */
#include "widgets/maskedit.h"

#include "qt_test.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using widgets::MaskEdit;

// The masks of the configuration model: what the field gives back after the program set a text, and
// what the operator sees.
struct SetCase {
    const char* mask;
    const char* set;
    const char* text;  // maskedText()
    const char* shown; // displayText()
    // The expected isComplete: per the table, 9 and c masks count as complete even with blank
    // places, 0 and C masks do not.
    bool complete;
};

// For "+48123" the literal +48 is kept and three of nine places are filled, leaving six spaces in
// maskedText and six '_' on screen; it is incomplete because 0 places must be filled. "123456789"
// without its prefix still gives "+48123456789", and a 13-character text is cut to the mask's
// length. On "99999", "5x1" leaves the refused x's place blank: "5 1  ". With literals left out
// (;0;) maskedText drops "+48" but the screen still shows it.
const SetCase kSetCases[] = {
    // mask                     set              text             shown            complete
    {"\\+48000000000;1;_", "+48000000000", "+48000000000", "+48000000000", true},
    {"\\+48000000000;1;_", "+48123", "+48123      ", "+48123______", false},
    {"\\+48000000000;1;_", "123456789", "+48123456789", "+48123456789", true},
    {"\\+48000000000;1;_", "", "+48         ", "+48_________", false},
    {"\\+48000000000;1;_", "+481234567890", "+48123456789", "+48123456789", true},
    {"\\+00000000000;1;_", "+44123456789", "+44123456789", "+44123456789", true},
    {"CC;1; ", "NB", "NB", "NB", true},
    {"CC;1; ", "A", "A ", "A ", false},
    {"CC;1; ", "", "  ", "  ", false},
    {"cc;1;_", "00", "00", "00", true},
    {"cc;1;_", " A", " A", "_A", true},
    {"cc;1;_", "", "  ", "__", true},
    {"99999;1; ", "51   ", "51   ", "51   ", true},
    {"99999;1; ", "51", "51   ", "51   ", true},
    {"99999;1; ", "5x1", "5 1  ", "5 1  ", true},
    {"999999999999;1; ", "56 78", "56 78       ", "56 78       ", true},
    {"999999999999;1; ", "000000000000", "000000000000", "000000000000", true},
    {"0000;1;_", "5927", "5927", "5927", true},
    {"0000;1;_", "59", "59  ", "59__", false},
    {"9999;1;_", "12", "12  ", "12__", true},
    // literals left out of the text: places line up with a text that has no literals
    {"\\+48000000000;0;_", "123456789", "123456789", "+48123456789", true},
};

// Empty fixture: each TEST_P instance gets one SetCase through GetParam.
class MaskSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(MaskSet, GivesTheModelsText) {
    const SetCase& c = GetParam();
    MaskEdit edit;
    edit.setEditMask(QString::fromUtf8(c.mask));
    edit.setMaskedText(QString::fromUtf8(c.set));
    EXPECT_EQ(edit.maskedText().toStdString(), c.text);
    EXPECT_EQ(edit.displayText().toStdString(), c.shown);
    EXPECT_EQ(edit.isComplete(), c.complete);
}

// Runs GivesTheModelsText once for every row of kSetCases.
INSTANTIATE_TEST_SUITE_P(ModelMasks, MaskSet, ::testing::ValuesIn(kSetCases));

TEST(MaskEdit, TextSetBackGivesTheSameText) {
    // What a file or a reply stores must come back unchanged when it is loaded again.
    for (const char* mask : {"CC;1; ", "cc;1;_", "99999;1; ", "999999999999;1; ", "\\+48000000000;1;_"}) {
        MaskEdit edit;
        edit.setEditMask(QString::fromUtf8(mask));
        for (const char* text : {"", "1", "12", " 2", "1 3 5", "+48 12 "}) {
            edit.setMaskedText(QString::fromUtf8(text));
            const QString once = edit.maskedText();
            edit.setMaskedText(once);
            // Setting the text read back must give that same text again: a second round trip must
            // change nothing.
            EXPECT_EQ(edit.maskedText(), once) << mask << " / " << text;
        }
    }
}

TEST(MaskEdit, OperatorTypingFillsPlacesAndSkipsLiterals) {
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("\\+48000000000;1;_"));
    edit.setMaskedText(QString());
    // Position 0 is before the "+48" literal; typed digits skip it, the x is refused, and "601"
    // fills the first three places.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("60x1"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("+48601      "));
    EXPECT_EQ(edit.displayText(), QStringLiteral("+48601______"));
}

TEST(MaskEdit, EventCodeTakesAnyCharacter) {
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("CC;1; "));
    edit.setMaskedText(QString());
    edit.setCursorPosition(0);
    // ź is outside ASCII; the C places accept it and the digit alike.
    testsupport::typeText(&edit, QStringLiteral("ź9"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("ź9"));
}

TEST(MaskEdit, BadMasksAreRefused) {
    // A mask with an empty pattern is refused.
    EXPECT_THROW(widgets::parseEditMask(QStringLiteral(";1;_")), std::invalid_argument);
    // A trailing backslash has nothing to escape and is refused.
    EXPECT_THROW(widgets::parseEditMask(QStringLiteral("00\\")), std::invalid_argument);
}

TEST(MaskEdit, QtSpecialLiteralsStayLiterals) {
    // "A" and "9" are places in Qt's language, literals here when escaped.
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("\\A\\9-00;1;_"));
    edit.setMaskedText(QStringLiteral("12"));
    // The escaped A, 9 and the dash stay literals, so "12" fills only the two 0 places.
    EXPECT_EQ(edit.maskedText(), QStringLiteral("A9-12"));
}

} // namespace
