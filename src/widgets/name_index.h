// The widgets under a root by objectName, found in one walk of the tree. Looking many names up one by
// one with findChild walks the whole window (some five hundred widgets) for each of them, which at
// start-up cost as much as building a page.
#pragma once

#include <QHash>
#include <QString>

#include <vector>

class QWidget;

namespace widgets {

class NameIndex {
public:
    explicit NameIndex(const QWidget* root);

    // The first widget with that name in the order of QObject::findChildren, or nullptr.
    QWidget* find(const QString& name) const { return byName_.value(name, nullptr); }

    // Every widget under the root when the index was made, in the order of QObject::findChildren.
    const std::vector<QWidget*>& all() const { return all_; }

private:
    QHash<QString, QWidget*> byName_;
    std::vector<QWidget*> all_;
};

} // namespace widgets
