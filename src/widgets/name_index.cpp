#include "name_index.h"

#include <QWidget>

namespace widgets {

NameIndex::NameIndex(const QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !byName_.contains(name)) byName_.insert(name, w);
    }
}

} // namespace widgets
