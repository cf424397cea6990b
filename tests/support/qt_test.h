// Helpers for tests of real widgets.
#pragma once

#include <QString>
#include <ostream>

class QWidget;

// Lets GoogleTest print a QString as text.
void PrintTo(const QString& text, std::ostream* os);

namespace testsupport {

// Types `text` into `widget` as key presses carrying the characters, Polish letters included
// (QTest::keyClicks handles only ASCII).
void typeText(QWidget* widget, const QString& text);

} // namespace testsupport
