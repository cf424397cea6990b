/*
 * Moves values between the window's controls and a ModuleConfig, one control per model parameter.
 * readValue and writeValue handle a single control according to the parameter's kind, and use
 * qobject_cast to check that the widget is the class that kind needs. Binding finds every
 * parameter's control once, in the order of module::parameters(), and read and write walk that
 * list in step with the same order. Each value signal of a combo box, line edit or button bumps a
 * revision counter.
 */
#include "binding.h"

#include "combobox.h"
#include "controls.h"
#include "ipedit.h"
#include "maskedit.h"
#include "name_index.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

namespace widgets {

namespace {

[[noreturn]] void wrongKind(const module::Parameter& p) {
    throw std::logic_error("control '" + std::string(p.name) + "' is not of the kind the model says");
}

// qobject_cast gives null for a widget of another class, and then wrongKind throws; because it is
// noreturn, the function may end without a return.
template <class W> W& as(QWidget& control, const module::Parameter& p) {
    if (auto* w = qobject_cast<W*>(&control)) return *w;
    wrongKind(p);
}

template <class W> const W& as(const QWidget& control, const module::Parameter& p) {
    if (const auto* w = qobject_cast<const W*>(&control)) return *w;
    wrongKind(p);
}

void setButtonChecked(QAbstractButton& button, bool checked) {
    // Returning early on an unchanged state keeps toggled from firing, so the revision does not
    // move.
    if (button.isChecked() == checked) return;
    QButtonGroup* group = button.group();
    // An exclusive group never lets its checked button go; a pair may be loaded with neither checked.
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive && !checked) group->setExclusive(false);
    button.setChecked(checked);
    if (exclusive && !checked) group->setExclusive(true);
}

} // namespace

module::Value readValue(const QWidget& control, const module::Parameter& p) {
    module::Value v;
    switch (p.kind) {
    case module::ControlKind::DropDownList:
    case module::ControlKind::EditableDropDown: {
        const auto& box = as<ComboBox>(control, p);
        v.index = box.itemIndex();
        v.text = box.shownText().toStdString();
        break;
    }
    case module::ControlKind::MaskedEdit:
        v.text = as<MaskEdit>(control, p).maskedText().toStdString();
        break;
    case module::ControlKind::PlainEdit:
    case module::ControlKind::IpAddress:
        v.text = as<QLineEdit>(control, p).text().toStdString();
        break;
    case module::ControlKind::CheckBox:
    case module::ControlKind::RadioButton:
        v.checked = as<QAbstractButton>(control, p).isChecked();
        break;
    }
    return v;
}

void writeValue(QWidget& control, const module::Parameter& p, const module::Value& value) {
    const QString text = QString::fromStdString(value.text);
    switch (p.kind) {
    case module::ControlKind::DropDownList:
    case module::ControlKind::EditableDropDown: {
        auto& box = as<ComboBox>(control, p);
        // An index wins; an editable box with no index shows the text typed into it, and in every
        // other case the selection is cleared with -1.
        if (value.index >= 0)
            box.setItemIndex(value.index);
        else if (p.kind == module::ControlKind::EditableDropDown && !value.text.empty())
            box.setShownText(text);
        else
            box.setItemIndex(-1);
        break;
    }
    case module::ControlKind::MaskedEdit: {
        auto& edit = as<MaskEdit>(control, p);
        if (edit.maskedText() != text) edit.setMaskedText(text);
        break;
    }
    case module::ControlKind::PlainEdit: {
        auto& edit = as<QLineEdit>(control, p);
        if (edit.text() != text) edit.setText(text);
        break;
    }
    case module::ControlKind::IpAddress: {
        auto& edit = as<IpAddressEdit>(control, p);
        if (edit.text() != text) edit.setAddress(text);
        break;
    }
    case module::ControlKind::CheckBox:
    case module::ControlKind::RadioButton:
        setButtonChecked(as<QAbstractButton>(control, p), value.checked);
        break;
    }
}

// The binding is a child of `root`, so it lives and dies with the window; the name index is built
// from `root` before the loop uses it.
Binding::Binding(QWidget* root) : QObject(root), names_(root) {
    for (const module::Parameter& p : module::parameters()) {
        QWidget* w = names_.find(qName(p.name));
        if (w == nullptr) throw std::logic_error("the window has no control '" + std::string(p.name) + "'");
        controls_.push_back(w);
        // Every change adds one to revision_ whatever its source; a control that is neither a
        // combo box, a line edit nor a button is found but never counted.
        const auto changed = [this] { ++revision_; };
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            connect(box, &QComboBox::currentIndexChanged, this, changed);
            connect(box, &QComboBox::editTextChanged, this, changed);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textChanged, this, changed);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            connect(button, &QAbstractButton::toggled, this, changed);
        }
    }
}

QWidget* Binding::control(std::string_view name) const {
    const auto& params = module::parameters();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return controls_[i];
    throw std::out_of_range("unknown control '" + std::string(name) + "'");
}

module::ModuleConfig Binding::read() const {
    // Starting from the initial configuration means whatever no parameter writes keeps its initial
    // value.
    module::ModuleConfig config = module::ModuleConfig::initial();
    const auto& params = module::parameters();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const module::Parameter& p = params[i];
        const module::Value v = readValue(*controls_[i], p);
        switch (p.kind) {
        case module::ControlKind::DropDownList:
        case module::ControlKind::EditableDropDown:
            // A non-editable list with nothing selected stores -1, while an editable one stores
            // its text instead.
            if (v.index >= 0)
                config.setIndex(p.name, v.index);
            else if (p.kind == module::ControlKind::EditableDropDown)
                config.setText(p.name, v.text);
            else
                config.setIndex(p.name, -1);
            break;
        case module::ControlKind::MaskedEdit:
        case module::ControlKind::PlainEdit:
        case module::ControlKind::IpAddress:
            config.setText(p.name, v.text);
            break;
        case module::ControlKind::CheckBox:
        case module::ControlKind::RadioButton:
            config.setChecked(p.name, v.checked);
            break;
        }
    }
    return config;
}

void Binding::write(const module::ModuleConfig& config) {
    const auto& params = module::parameters();
    for (std::size_t i = 0; i < params.size(); ++i)
        writeValue(*controls_[i], params[i], config.value(params[i].name));
}

} // namespace widgets
