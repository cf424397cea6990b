// What the configuration side of the main window needs from the window itself: the status bar,
// enabling the window, and every message box and file dialog, so that all of them are shown in one
// place and a test can answer them. The controls themselves are reached by their names.
#pragma once

#include <QString>
#include <optional>

namespace app {

enum class FileDialog { Open, Save };

class WindowView {
public:
    virtual ~WindowView() = default;

    // Status bar StatusBar1, panels 0..3.
    virtual void SetPanel(int index, const QString& text) = 0;
    virtual QString Panel(int index) const = 0;

    // The whole main window (disabled while an operation runs).
    virtual void SetFormEnabled(bool enabled) = 0;

    // Modal boxes: a plain box with OK, an information box with OK.
    virtual void ShowMessage(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;

    // The open or save dialog starting in `directory` with `filter` ("TRX1|*.gsm|..."), filter
    // `filterIndex` (from 1) chosen. The chosen file's path, or nullopt when the operator cancelled.
    virtual std::optional<QString> AskFileName(FileDialog dialog, const QString& directory,
                                               const QString& filter, int filterIndex) = 0;
};

} // namespace app
