// The tabs of the main window that hold the module's configuration, and the object group. Each builds
// its controls from the configuration model and names every widget after its control; the window binds
// them through Binding and wires the handlers.
#pragma once

#include <QGroupBox>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace widgets {

// Where the object group "Dane obiektu" sits on a tab: the window moves the one group into the slot of
// the tab being shown, so that it is visible on every tab without covering anything. In the Tab order
// the object number comes just before `next`, the control that follows the slot on its tab.
QWidget* makeObjectSlot(QWidget* parent, QWidget* next);
// The control set as `next` of a slot.
QWidget* nextAfterSlot(const QWidget* slot);
inline constexpr char kObjectSlotName[] = "GroupBox2Slot";

// The bottom row of a configuration tab: the object group's slot on the left and, on the right, the
// tab's bold-captioned group with its "Odczytaj" and "Programuj" buttons.
struct BottomRow {
    QHBoxLayout* layout;
    QPushButton* read;
    QPushButton* program;
};
BottomRow makeBottomRow(QWidget* page, const QString& caption, const QString& groupName,
                        const QString& readName, const QString& programName);

// TabSheet2 "Numery telefonów".
class NumbersPage : public QWidget {
    Q_OBJECT
public:
    explicit NumbersPage(QWidget* parent = nullptr);
};

// TabSheet3 "Ustawienia SMS/CLIP" with the inner page control PageControl2.
class SmsClipPage : public QWidget {
    Q_OBJECT
public:
    explicit SmsClipPage(QWidget* parent = nullptr);
};

// TabSheet4 "Ustawienia GPRS".
class GprsPage : public QWidget {
    Q_OBJECT
public:
    explicit GprsPage(QWidget* parent = nullptr);
};

// TabSheet5 "Dodatkowe parametry GPRS": never shown; it holds one empty group box.
class ExtraGprsPage : public QWidget {
    Q_OBJECT
public:
    explicit ExtraGprsPage(QWidget* parent = nullptr);
};

// GroupBox2 "Dane obiektu": the object number MaskEdit2. Framed and captioned like every other group,
// grey within its frame.
class ObjectGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit ObjectGroup(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The captions of the configuration tabs, by objectName.
inline constexpr char kNumbersCaption[] = "Numery telefonów";
inline constexpr char kSmsClipCaption[] = "Ustawienia SMS/CLIP";
inline constexpr char kGprsCaption[] = "Ustawienia GPRS";
inline constexpr char kExtraGprsCaption[] = "Dodatkowe parametry GPRS";

// Adds TabSheet2..TabSheet5 to `pages` (TabSheet5 kept out of the tab bar).
void addConfigurationPages(QTabWidget* pages);

} // namespace widgets
