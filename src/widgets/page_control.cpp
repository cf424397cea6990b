#include "page_control.h"

#include <QAccessible>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <vector>

namespace widgets {

namespace {

constexpr char kCaptionProperty[] = "trx1PageCaption";
constexpr char kPlaceProperty[] = "trx1PagePlace";
constexpr char kNextPlaceProperty[] = "trx1NextPagePlace";

int place(const QWidget* page) {
    return page->property(kPlaceProperty).toInt();
}

// Qt's accessible tab bar keeps the tabs it has handed out by their index, so a tab taken away would
// still be announced (empty) at its old index: the bar's accessible object is made anew, and screen
// readers are told that its children changed.
void renewAccessibleTabs(QTabWidget* pages) {
    QTabBar* bar = pages->tabBar();
    if (QAccessibleInterface* stale = QAccessible::queryAccessibleInterface(bar))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(stale));
    QAccessibleEvent reorder(bar, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

} // namespace

void addPage(QTabWidget* pages, QWidget* page, const QString& caption) {
    const int next = pages->property(kNextPlaceProperty).toInt();
    pages->setProperty(kNextPlaceProperty, next + 1);
    page->setProperty(kCaptionProperty, caption);
    page->setProperty(kPlaceProperty, next);
    pages->addTab(page, caption);
}

void setPageShown(QTabWidget* pages, QWidget* page, bool shown) {
    const int index = pages->indexOf(page);
    if (!shown) {
        if (index >= 0) {
            pages->removeTab(index);
            renewAccessibleTabs(pages);
        }
        return;
    }
    if (index >= 0) return;
    // Before the first shown page that comes after it.
    int at = 0;
    while (at < pages->count() && place(pages->widget(at)) < place(page))
        ++at;
    // The tab widget does not disturb the current page when a tab is put back before it.
    QWidget* current = pages->currentWidget();
    pages->insertTab(at, page, page->property(kCaptionProperty).toString());
    if (current != nullptr) pages->setCurrentWidget(current);
    renewAccessibleTabs(pages);
}

bool isPageShown(const QTabWidget* pages, const QWidget* page) {
    return pages->indexOf(const_cast<QWidget*>(page)) >= 0;
}

bool bringToFront(QWidget* control) {
    // Pages from the inside out, then brought forward from the outside in.
    std::vector<std::pair<QTabWidget*, QWidget*>> way;
    for (QWidget* w = control; w != nullptr; w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) way.emplace_back(tabs, w);
    bool shown = true;
    for (auto it = way.rbegin(); it != way.rend(); ++it) {
        if (it->first->indexOf(it->second) < 0) {
            shown = false;
            continue;
        }
        it->first->setCurrentWidget(it->second);
    }
    return shown;
}

} // namespace widgets
