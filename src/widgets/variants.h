// Which of the window's fields a module variant shows: the model's variant set of each parameter,
// and of each column heading that carries one.
#pragma once

#include "module/model.h"

class QWidget;

namespace widgets {

class NameIndex;

// Shows the fields of `variant` under `root` and hides the others; hidden fields keep their values.
// Fields that only GPRS variants have are left as they are for TRX1, whose GPRS tab is hidden whole.
void showVariantFields(QWidget* root, module::Variant variant);
// The same over the widgets of an index made once for the window.
void showVariantFields(const NameIndex& controls, module::Variant variant);

} // namespace widgets
