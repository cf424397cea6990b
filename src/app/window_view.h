// What the configuration side of the main window needs from the window itself: the phone link's view
// (status bar, enabling the window, message boxes) and the file dialogs, so that every box and dialog
// is shown in one place and a test can answer them. The controls themselves are reached by name.
#pragma once

#include "prompter.h"

#include "phone/view.h"

#include <QString>
#include <optional>

namespace app {

class WindowView : public phone::LinkView {
public:
    // The open or save dialog starting in `directory` with `filter` ("TRX1|*.gsm|..."), filter
    // `filterIndex` (from 1) chosen. The chosen file's path, or nullopt when the operator cancelled.
    virtual std::optional<QString> AskFileName(FileDialog dialog, const QString& directory,
                                               const QString& filter, int filterIndex) = 0;
};

} // namespace app
