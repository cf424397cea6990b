// Pages of a page control (QTabWidget) that come and go with the device variant, and bringing a
// control's pages to the front.
//
// A hidden page is taken out of the tab bar rather than hidden in it: a tab hidden with
// QTabWidget::setTabVisible is still reached by Ctrl+Tab and the arrow keys and still reported to
// screen readers as showing. The page widget stays where it is in the window (its controls keep their
// values and are still found by name); showing it again puts its tab back at its place.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace widgets {

// Adds `page` as the next page of `pages`, remembering its caption and place.
void addPage(QTabWidget* pages, QWidget* page, const QString& caption);

// Puts the page's tab into the tab bar at its place, or takes it out. The page must have been added
// with addPage.
void setPageShown(QTabWidget* pages, QWidget* page, bool shown);

// Whether the page has its tab in the tab bar.
bool isPageShown(const QTabWidget* pages, const QWidget* page);

// Brings every page on the way from `control` up to its window to the front, outer pages first. Gives
// false when one of them is not in its tab bar (the control cannot be shown).
bool bringToFront(QWidget* control);

} // namespace widgets
