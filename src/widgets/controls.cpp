/*
 * Builds each window control from its model parameter, plus small helpers the tabs share. Every
 * maker looks the parameter up by name, checks its kind through expectKind and finishes with
 * named, which sets the object name and writes the parameter's initial value, so a new control
 * already shows that value. makeControl dispatches on the kind to the specific makers. Radio
 * buttons stay non-exclusive until exclusiveGroup pairs them.
 */
#include "controls.h"

#include "binding.h"
#include "combobox.h"
#include "ipedit.h"
#include "maskedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <stdexcept>

namespace widgets {

// The length comes from the view itself, since a string_view need not end in a null character.
QString qName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

namespace {

// The parameter is looked up before the kind is tested, so an unknown name fails inside
// module::parameter; a known name of the wrong kind throws a logic_error naming the control and
// the kind expected.
const module::Parameter& expectKind(std::string_view name, bool ok, const char* what) {
    const module::Parameter& p = module::parameter(name);
    if (!ok) throw std::logic_error("control '" + std::string(name) + "' is not " + what);
    return p;
}

template <class W> W* named(W* widget, const module::Parameter& p) {
    widget->setObjectName(qName(p.name));
    writeValue(*widget, p, p.initial);
    return widget;
}

} // namespace

ComboBox* makeComboBox(std::string_view name, QWidget* parent) {
    const module::Parameter& p = module::parameter(name);
    expectKind(name, module::isDropDown(p.kind), "a drop-down");
    auto* box = new ComboBox(p.kind == module::ControlKind::EditableDropDown, parent);
    QStringList items;
    qsizetype longest = 0;
    for (const std::string& item : p.items) {
        items << QString::fromStdString(item);
        // The longest item's length in UTF-16 code units becomes the minimum content length, so
        // the box is sized from this count alone; for items "A", "Auto" and "Off" it is 4.
        longest = std::max(longest, items.back().size());
    }
    box->setItems(items, static_cast<int>(longest));
    return named(box, p);
}

MaskEdit* makeMaskEdit(std::string_view name, QWidget* parent) {
    const module::Parameter& p = module::parameter(name);
    expectKind(name, p.kind == module::ControlKind::MaskedEdit, "a masked edit");
    auto* edit = new MaskEdit(parent);
    edit->setEditMask(qName(p.mask));
    // As wide as its places, with room for the widest character a place takes.
    const QString places = parseEditMask(qName(p.mask)).places;
    // A 'C' or 'c' place may take any character, so every place is sized as a 'W'; a mask of digit
    // places only is sized in '0' widths.
    const bool anyCharacter = places.contains(u'C') || places.contains(u'c');
    setWidthInCharacters(edit, static_cast<int>(places.size()), anyCharacter ? u'W' : u'0');
    return named(edit, p);
}

QCheckBox* makeCheckBox(std::string_view name, const QString& caption, QWidget* parent) {
    const module::Parameter& p = module::parameter(name);
    expectKind(name, p.kind == module::ControlKind::CheckBox, "a check box");
    return named(new QCheckBox(caption, parent), p);
}

QRadioButton* makeRadioButton(std::string_view name, const QString& caption, QWidget* parent) {
    const module::Parameter& p = module::parameter(name);
    expectKind(name, p.kind == module::ControlKind::RadioButton, "a radio button");
    auto* button = new QRadioButton(caption, parent);
    // Not exclusive with every radio button of its group box: the caller pairs it (exclusiveGroup).
    button->setAutoExclusive(false);
    return named(button, p);
}

QWidget* makeControl(std::string_view name, QWidget* parent) {
    const module::Parameter& p = module::parameter(name);
    switch (p.kind) {
    case module::ControlKind::DropDownList:
    case module::ControlKind::EditableDropDown:
        return makeComboBox(name, parent);
    case module::ControlKind::MaskedEdit:
        return makeMaskEdit(name, parent);
    case module::ControlKind::PlainEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(p.maxLength);
        // Accepts up to maxLength characters but is never drawn wider than 20 'n' widths; a
        // smaller limit gives a narrower field.
        setWidthInCharacters(edit, std::min(p.maxLength, 20), u'n');
        return named(edit, p);
    }
    case module::ControlKind::IpAddress: {
        auto* edit = new IpAddressEdit(parent);
        setWidthInCharacters(edit, 15, u'0');
        return named(edit, p);
    }
    case module::ControlKind::CheckBox:
        return makeCheckBox(name, QString(), parent);
    case module::ControlKind::RadioButton:
        return makeRadioButton(name, QString(), parent);
    }
    // Reached only for a kind value the switch has no case for, since every case returns.
    throw std::logic_error("unknown control kind");
}

QButtonGroup* exclusiveGroup(std::initializer_list<QRadioButton*> buttons, QObject* parent) {
    auto* group = new QButtonGroup(parent);
    for (QRadioButton* button : buttons) {
        group->addButton(button);
        // Exclusive within the group only; an auto-exclusive button is also what screen readers are told
        // is a radio button (Qt reports one that is not as a check box), and arrows move within the group.
        button->setAutoExclusive(true);
    }
    return group;
}

int widthInCharacters(const QFontMetrics& fm, int count, QChar widest) {
    // The characters' own advance plus two average character widths and 8 pixels; with 'W' at 10
    // pixels, an average of 6 and a count of 2 that is 20 + 12 + 8 = 40.
    return fm.horizontalAdvance(QString(count, widest)) + 2 * fm.averageCharWidth() + 8;
}

void setWidthInCharacters(QLineEdit* edit, int count, QChar widest) {
    edit->setFixedWidth(widthInCharacters(edit->fontMetrics(), count, widest));
}

void setHint(QWidget* widget, const QString& hint) {
    QString shown = hint;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    widget->setToolTip(shown);
}

QLabel* makeLabel(const QString& text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    // simplified() turns the line break of a two-line label into one space; a control that already
    // has an accessible name keeps it.
    if (control->accessibleName().isEmpty()) control->setAccessibleName(text.simplified());
    return label;
}

QLabel* makeText(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

void setBoldCaption(QGroupBox* group) {
    QFont bold = group->font();
    QFont normal = bold;
    bold.setBold(true);
    // Explicitly not bold: a font that leaves the weight unset would inherit the caption's.
    normal.setBold(false);
    // The contents first: made bold first, every control in the group would be measured in bold too.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(normal);
    group->setFont(bold);
}

QFont layoutFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

void useLayoutFont() {
    QApplication::setFont(layoutFont());
}

void setBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill the widget does not paint its Window colour, so the palette change alone
    // would not show.
    widget->setAutoFillBackground(true);
}

} // namespace widgets
