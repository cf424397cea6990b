/*
 * Walks the tree once with findChildren. When several widgets share a name, the first one found
 * keeps it and the later ones are skipped.
 */
#include "name_index.h"

#include <QWidget>

namespace widgets {

NameIndex::NameIndex(const QWidget* root) {
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    all_.assign(widgets.begin(), widgets.end());
    for (QWidget* w : widgets) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !byName_.contains(name)) byName_.insert(name, w);
    }
}

} // namespace widgets
