// The configuration model: every module parameter that a control of the main window holds, with its
// kind, value set, initial value and variants, and ModuleConfig, one value holding them all, addressed
// by control name. The window builds its lists and initial values from parameters() and binds its
// widgets to ModuleConfig by objectName; the image, the reply reader, the file record and the code
// display read the same value.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace module {

// The module variants the window can be switched to ("GSM" in the menu is TRX1).
enum class Variant { Trx1, VaduD, ZizoR };

// "TRX1", "VADU-D", "ZIZO-R".
std::string_view variantName(Variant v);

// A set of variants as bits.
using VariantSet = unsigned;
constexpr VariantSet variantBit(Variant v) {
    return 1u << static_cast<unsigned>(v);
}
inline constexpr VariantSet kAllVariants =
    variantBit(Variant::Trx1) | variantBit(Variant::VaduD) | variantBit(Variant::ZizoR);
inline constexpr VariantSet kGprsVariants = variantBit(Variant::VaduD) | variantBit(Variant::ZizoR);
constexpr bool contains(VariantSet set, Variant v) {
    return (set & variantBit(v)) != 0;
}
constexpr bool isGprs(Variant v) {
    return contains(kGprsVariants, v);
}

enum class ControlKind {
    DropDownList,     // the operator only picks from the list
    EditableDropDown, // the operator picks or types; typed text has no selected item (index -1)
    MaskedEdit,       // text under an edit mask whose literal characters belong to the text
    PlainEdit,        // free text of at most maxLength characters
    CheckBox,
    RadioButton, // one button of a pair; checking it unchecks its partner
    IpAddress,   // four octets 0..255 as dotted decimal text
};

constexpr bool isDropDown(ControlKind k) {
    return k == ControlKind::DropDownList || k == ControlKind::EditableDropDown;
}
constexpr bool isCheckable(ControlKind k) {
    return k == ControlKind::CheckBox || k == ControlKind::RadioButton;
}
constexpr bool isTextField(ControlKind k) {
    return k == ControlKind::MaskedEdit || k == ControlKind::PlainEdit || k == ControlKind::IpAddress;
}

// The value of one control. Which members count depends on the kind: a drop-down has an item index
// (-1 for none) and the text it shows, a text field its text, a check box or radio button its state.
struct Value {
    int index = -1;
    std::string text;
    bool checked = false;

    friend bool operator==(const Value&, const Value&) = default;
};

struct Parameter {
    std::string_view name; // the control name, which is also the widget's objectName
    ControlKind kind = ControlKind::PlainEdit;
    VariantSet variants = kAllVariants; // where the window shows it; elsewhere it keeps and carries its value
    std::vector<std::string> items;     // drop-downs: the item texts
    std::string_view mask;              // masked edits: the mask as written, e.g. "\+48000000000;1;_"
    int maxLength = 0;                  // plain edits: the most characters the operator can type
    std::string_view partner;           // radio buttons: the other button of the pair
    bool hidden = false;                // never shown in any variant (kept for replies and files)
    Value initial;                      // the window's value before anything is loaded
};

// Every parameter of the model, in the order of the window's groups.
const std::vector<Parameter>& parameters();

// The parameter of a control name, or nullptr.
const Parameter* findParameter(std::string_view name);

// The parameter of a control name; an unknown name raises std::out_of_range.
const Parameter& parameter(std::string_view name);

// A value that cannot be turned into what the module expects (a typed text that names no item of
// its list, a list without a selection, an incomplete phone number...). Nothing is sent then; the
// message names the control so that the installer can correct it.
class ValueError : public std::runtime_error {
public:
    ValueError(std::string_view control, const std::string& message);
    const std::string& control() const noexcept { return control_; }

private:
    std::string control_;
};

class ModuleConfig {
public:
    // Every parameter at its initial value.
    ModuleConfig();
    static ModuleConfig initial() { return {}; }

    // Accessors by control name. An unknown name raises std::out_of_range; asking a control for
    // what its kind does not hold (the index of a check box) raises std::logic_error.
    const Value& value(std::string_view name) const;
    int index(std::string_view name) const;
    const std::string& text(std::string_view name) const;
    bool checked(std::string_view name) const;

    // Selects an item; its text becomes the shown text. An index outside the list leaves the list
    // without a selection: a selected item's text is cleared, while a list that had no selection
    // keeps the text it shows (as the window's combo box does).
    void setIndex(std::string_view name, int index);

    // Text fields take the text. An editable drop-down takes it as typed text without a selected
    // item; a drop-down list selects the item with that text, or none.
    void setText(std::string_view name, std::string_view text);

    // A radio button that becomes checked unchecks its partner.
    void setChecked(std::string_view name, bool checked);

    // The item a drop-down stands for: the selected one, else the item that its typed text names
    // (the item's text itself, or the item's leading number typed alone: "60" names "60 sek.").
    std::optional<int> effectiveIndex(std::string_view name) const;

    // effectiveIndex, or a ValueError naming the control.
    int requireIndex(std::string_view name) const;

    friend bool operator==(const ModuleConfig&, const ModuleConfig&) = default;

private:
    Value& mutableValue(std::string_view name, const Parameter*& param);
    std::vector<Value> values_; // in the order of parameters()
};

} // namespace module
