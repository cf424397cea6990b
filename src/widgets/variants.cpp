#include "variants.h"

#include "controls.h"
#include "name_index.h"

#include <QWidget>

namespace widgets {

namespace {

void show(QWidget* w, module::VariantSet variants, module::Variant variant) {
    if (!module::isGprs(variant) && !module::contains(variants, module::Variant::Trx1)) return;
    w->setVisible(module::contains(variants, variant));
}

} // namespace

void showVariantFields(QWidget* root, module::Variant variant) {
    showVariantFields(NameIndex(root), variant);
}

void showVariantFields(const NameIndex& controls, module::Variant variant) {
    for (const module::Parameter& p : module::parameters()) {
        if (p.hidden || p.variants == module::kAllVariants) continue;
        if (QWidget* w = controls.find(qName(p.name))) show(w, p.variants, variant);
    }
    for (QWidget* w : controls.all()) {
        // Looking a name up among a widget's own properties compares it with each of them: most widgets
        // carry no property of their own at all.
        if (w->dynamicPropertyNames().isEmpty()) continue;
        const QVariant variants = w->property(kVariantsProperty);
        if (variants.isValid()) show(w, variants.value<module::VariantSet>(), variant);
    }
}

} // namespace widgets
