// Building the window's controls from the configuration model, and the few habits every tab shares:
// hints with line breaks, labels that are buddies, captions in bold.
#pragma once

#include "module/model.h"

#include <QString>
#include <initializer_list>
#include <string_view>

class QButtonGroup;
class QCheckBox;
class QObject;
class QColor;
class QFontMetrics;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace widgets {

class ComboBox;
class MaskEdit;

// A control name as a QString (the objectName of its widget).
QString qName(std::string_view name);

// The control of model parameter `name` with its kind, items, mask, length and initial value, named
// after it. Check boxes and radio buttons take their caption from the window (the model has none).
QWidget* makeControl(std::string_view name, QWidget* parent);
ComboBox* makeComboBox(std::string_view name, QWidget* parent);
MaskEdit* makeMaskEdit(std::string_view name, QWidget* parent);
QCheckBox* makeCheckBox(std::string_view name, const QString& caption, QWidget* parent);
QRadioButton* makeRadioButton(std::string_view name, const QString& caption, QWidget* parent);
// Makes `buttons` one exclusive choice of their own, whatever other radio buttons share their parent.
QButtonGroup* exclusiveGroup(std::initializer_list<QRadioButton*> buttons, QObject* parent);

// A fixed width for `count` characters as wide as `widest`.
int widthInCharacters(const QFontMetrics& fm, int count, QChar widest);
void setWidthInCharacters(QLineEdit* edit, int count, QChar widest);

// The hint of a control. "\r\n" in a hint is a line break.
void setHint(QWidget* widget, const QString& hint);

// A label whose buddy is `control`; the control's accessible name becomes the label's text (its lines
// joined) unless it already has one.
QLabel* makeLabel(const QString& text, QWidget* control, QWidget* parent);

// A label that belongs to no single control (a unit, a column heading).
QLabel* makeText(const QString& text, QWidget* parent);

// The group's caption in bold while its contents keep the normal weight.
void setBoldCaption(QGroupBox* group);

// Fills the widget's background with `color`.
void setBackground(QWidget* widget, const QColor& color);

// The layout's 8-point font, in the desktop's own family.
QFont layoutFont();

// Makes the layout's font the application's, before any window is made: the program's windows, its
// boxes and hints then speak in it, and no widget is first measured in the desktop's size (a text
// field lays out its text in the application's font before it takes its window's).
void useLayoutFont();

// Widgets that carry this property (a module::VariantSet) are shown only in those variants; column
// headings use it to come and go with their column.
inline constexpr char kVariantsProperty[] = "trx1Variants";

} // namespace widgets
