// The widgets under a root by objectName, found in one walk of the tree. Looking many names up one by
// one with findChild walks the whole window (some five hundred widgets) for each of them, which at
// start-up cost as much as building a page.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace widgets {

class NameIndex {
public:
    explicit NameIndex(const QWidget* root);

    // The first widget with that name in the order of QObject::findChildren, or nullptr.
    QWidget* find(const QString& name) const { return byName_.value(name, nullptr); }

private:
    QHash<QString, QWidget*> byName_;
};

} // namespace widgets
