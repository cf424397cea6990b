// What the operator types or pastes into a masked field, and what the field then holds.
#include "widgets/maskedit.h"

#include "qt_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using widgets::MaskEdit;

constexpr const char* kPolish = "\\+48000000000;1;_"; // the object number and the module's numbers
constexpr const char* kFree = "\\+00000000000;1;_";   // a number with any country code

struct InputCase {
    const char* mask;
    const char* input;
    bool paste; // pasted with Ctrl+V, else typed key by key
    const char* text;
};

const InputCase kCases[] = {
    // mask   input                  paste  text
    {kPolish, "+48601602603", false, "+48601602603"},   // typed with the country code
    {kPolish, "601602603", false, "+48601602603"},      // typed without it
    {kPolish, "+48601602603", true, "+48601602603"},    // pasted with the country code
    {kPolish, "+48 601 602 603", true, "+48601602603"}, // as people write it
    {kPolish, "0048601602603", true, "+48601602603"},   // dialled as "00"
    {kPolish, "48601602603", true, "+48601602603"},     // the code without "+"
    {kPolish, "601602603", true, "+48601602603"},       // the national number alone
    {kPolish, "+48 601-602-603", true, "+48601602603"}, //
    {kFree, "+44123456789", false, "+44123456789"},     // the country code belongs to the number
    {kFree, "+44123456789", true, "+44123456789"},      //
};

TEST(MaskEditInput, ANumberGivenWithItsCountryCodeIsTakenAsMeant) {
    for (const InputCase& c : kCases) {
        MaskEdit edit;
        edit.setEditMask(QString::fromLatin1(c.mask));
        edit.setMaskedText(QStringLiteral("+48000000000"));
        edit.selectAll();
        if (c.paste) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.input));
            QTest::keySequence(&edit, QKeySequence::Paste);
        } else {
            QTest::keyClicks(&edit, QString::fromUtf8(c.input));
        }
        EXPECT_EQ(edit.maskedText().toStdString(), c.text) << c.input << (c.paste ? " pasted" : " typed");
        EXPECT_TRUE(edit.isComplete()) << c.input;
    }
}

TEST(MaskEditInput, TheCountryCodeIsPassedOverOnlyAtTheStartOfTheField) {
    MaskEdit edit;
    edit.setEditMask(QString::fromLatin1(kPolish));
    edit.setMaskedText(QStringLiteral("+48601"));
    edit.setCursorPosition(6);
    // Further digits of the number, among them "4" and "8", go where the cursor is.
    QTest::keyClicks(&edit, QStringLiteral("486482"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("+48601486482"));
}

} // namespace
