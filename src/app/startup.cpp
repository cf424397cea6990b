#include "startup.h"
#include "menu.h"

#include "configurator.h"
#include "files/disk.h"
#include "paths.h"
#include "texts.h"

#include "files/record.h"
#include "widgets/controls.h"
#include "widgets/hints.h"
#include "widgets/maskedit.h"
#include "widgets/name_index.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace app {

namespace {

constexpr char kSettingsFile[] = "config.ini";

bool checked(QWidget* window, const char* name) {
    if (const auto* a = menuAction(window, name)) return a->isChecked();
    if (const auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b->isChecked();
    return false;
}

void setChecked(QWidget* window, const char* name, bool on) {
    if (auto* a = menuAction(window, name)) a->setChecked(on);
    if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setChecked(on);
}

void select(QWidget* window, const char* name, int index) {
    auto* list = window->findChild<QComboBox*>(QString::fromLatin1(name));
    if (list != nullptr && index >= 0 && index < list->count()) list->setCurrentIndex(index);
}

int selected(QWidget* window, const char* name) {
    const auto* list = window->findChild<QComboBox*>(QString::fromLatin1(name));
    return list != nullptr ? list->currentIndex() : -1;
}

} // namespace

std::optional<files::Settings> loadSettings() {
    try {
        const std::string path = QFile::encodeName(configPath(kSettingsFile)).toStdString();
        if (const auto bytes = files::ReadFile(path, files::kSettingsSize))
            return files::decodeSettings(*bytes);
    } catch (const files::FileError&) {
        // An unreadable file counts as none: the defaults apply and shutdown writes a new one.
    }
    return std::nullopt;
}

void saveSettings(const files::Settings& settings) {
    // Bytes after the record stay as they are.
    files::ReplaceFile(QFile::encodeName(configPath(kSettingsFile)).toStdString(),
                       files::encodeSettings(settings));
}

void applySettings(QWidget* window, const files::Settings& s) {
    // Radio items of one group: the one set last wins, and a record of this program sets exactly one.
    setChecked(window, "TRX1", s.trx1);
    setChecked(window, "GSMGPRS1", s.vaduD);
    setChecked(window, "GPRSN1", s.zizoR);
    setChecked(window, "GPRSR1", s.vozaR);
    // -1 was a port typed by hand, which is not an item of this start's list: nothing is selected.
    if (auto* port = window->findChild<QComboBox*>(QStringLiteral("Port"));
        port != nullptr && s.portIndex == -1)
        port->setCurrentIndex(-1);
    select(window, "Port", s.portIndex);
    if (auto* object = window->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit2")))
        object->setMaskedText(QString::fromStdString(s.objectNumber));
    select(window, "ComboBox1", s.baudIndex);
    setChecked(window, "RTS", s.rts);
    setChecked(window, "DTR", s.dtr);
}

files::Settings collectSettings(QWidget* window) {
    files::Settings s;
    s.trx1 = checked(window, "TRX1");
    s.vaduD = checked(window, "GSMGPRS1");
    s.zizoR = checked(window, "GPRSN1");
    s.vozaR = checked(window, "GPRSR1");
    // A port typed by hand is no item of the list, whatever the list last selected.
    if (const auto* port = window->findChild<QComboBox*>(QStringLiteral("Port"))) {
        const int index = port->currentIndex();
        s.portIndex = index >= 0 && port->currentText() == port->itemText(index) ? index : -1;
    }
    s.baudIndex = selected(window, "ComboBox1");
    if (const auto* object = window->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit2")))
        s.objectNumber = object->maskedText().left(12).toStdString();
    s.rts = checked(window, "RTS");
    s.dtr = checked(window, "DTR");
    return s;
}

void applyStartupHints(QWidget* window) {
    applyStartupHints(widgets::NameIndex(window));
}

void applyStartupHints(const widgets::NameIndex& controls) {
    for (const widgets::Hint& hint : widgets::startupHints())
        for (const std::string_view name : hint.controls)
            if (auto* w = controls.find(widgets::qName(name)))
                widgets::setHint(
                    w, QString::fromUtf8(hint.text.data(), static_cast<qsizetype>(hint.text.size())));
}

bool HintPause::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->toolTip().isEmpty()) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, kMilliseconds);
    wrapShownHint(help->globalPos());
    return true;
}

void HintPause::wrapShownHint(const QPoint& at) {
    // Qt wraps only rich-text hints; a long plain one would run far past the window's edge. The hint's
    // own line breaks stay, and a line longer than about 80 characters wraps at a space.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* tip = qobject_cast<QLabel*>(w);
        if (tip == nullptr || !w->inherits("QTipLabel") || !w->isVisible()) continue;
        const int limit = tip->fontMetrics().averageCharWidth() * kCharactersPerLine;
        if (tip->sizeHint().width() <= limit) continue;
        tip->setWordWrap(true);
        const QMargins margins = tip->contentsMargins();
        const int width = limit + margins.left() + margins.right();
        tip->resize(width, tip->heightForWidth(width));
        // Inside the screen, beside the pointer as Qt puts it.
        if (const QScreen* screen = QGuiApplication::screenAt(at)) {
            const QRect area = screen->availableGeometry();
            QPoint pos = tip->pos();
            pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - tip->width())));
            pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - tip->height())));
            tip->move(pos);
        }
    }
}

namespace {

// The variant that the checked menu entry stands for, and its default file: VADU-D, else ZIZO-R, else
// VOZA-R (which cannot be picked and runs as ZIZO-R, with a file of its own), else TRX1.
struct MenuDefault {
    module::Variant variant;
    std::string_view file;
};

MenuDefault menuDefault(QWidget* window) {
    if (checked(window, "GSMGPRS1"))
        return {module::Variant::VaduD, files::defaultFileName(module::Variant::VaduD)};
    if (checked(window, "GPRSN1"))
        return {module::Variant::ZizoR, files::defaultFileName(module::Variant::ZizoR)};
    if (checked(window, "GPRSR1")) return {module::Variant::ZizoR, "default.gs3"};
    return {module::Variant::Trx1, files::defaultFileName(module::Variant::Trx1)};
}

} // namespace

void startConfiguration(QWidget* window, Configurator& configurator, WindowView& view) {
    view.SetPanel(0, QString::fromUtf8(texts::kDisconnectedAtStart));
    view.SetPanel(1, QStringLiteral("COM zamknięty"));
    applyStartupHints(configurator.binding().names());
    configurator.CIDClick();

    const MenuDefault start = menuDefault(window);
    configurator.switchVariant(start.variant);
    const QString defaultFile = configPath(start.file);
    configurator.setOpenFileName(defaultFile);
    configurator.setCaption(defaultFile);
    // A default file that does not exist yet (the first start) leaves the layout's values and panel 3.
    if (configurator.Odczyt(false)) view.SetPanel(3, QString());
}

void finishConfiguration(QWidget* window, Configurator& configurator) {
    configurator.setSaveFileName(configPath(menuDefault(window).file));
    configurator.Zapis();
}

} // namespace app
