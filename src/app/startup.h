// Start-up and shutdown of the main window's configuration side: config.ini, the hint texts and the
// hint pause, the variant restored with its default file, and at the end the default file and
// config.ini written again.
#pragma once

#include "files/settings.h"

#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

namespace widgets {
class NameIndex;
}

namespace app {

class Configurator;
class WindowView;

// config.ini of the configuration folder; nullopt when it does not exist or is too short or unreadable
// to hold a record (start-up then keeps the window's defaults).
std::optional<files::Settings> loadSettings();

// Writes `settings` over the first 32 bytes of config.ini (creating it), keeping any bytes after
// them, so that the file is at every moment the old or the new one. Raises files::FileError.
void saveSettings(const files::Settings& settings);

// Puts stored settings into the window, in the order start-up applies them: the variant menu's entries,
// the port list's selection, the object number, the baud rate, RTS, DTR. An index that the list does
// not hold leaves the list's selection as it is.
void applySettings(QWidget* window, const files::Settings& settings);

// The settings the window holds now.
files::Settings collectSettings(QWidget* window);

// The hint texts of start-up, replacing the layout's.
void applyStartupHints(QWidget* window);
void applyStartupHints(const widgets::NameIndex& controls);

// Keeps every hint of the application up for 20 seconds.
class HintPause : public QObject {
public:
    using QObject::QObject;
    static constexpr int kMilliseconds = 20000;
    // A hint's lines are wrapped at about this many characters.
    static constexpr int kCharactersPerLine = 80;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void wrapShownHint(const QPoint& at);
};

// Start-up from the status texts on: panels 0 and 1, the hints, CIDpot, the variant of the menu with
// its default file, the caption, and panel 3 emptied once the default file has loaded.
void startConfiguration(QWidget* window, Configurator& configurator, WindowView& view);

// Shutdown's first half: the window's configuration written to the checked variant's default file.
void finishConfiguration(QWidget* window, Configurator& configurator);

} // namespace app
