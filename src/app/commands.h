// The module's one-line commands in the main window: the control buttons of the connection tab, the
// own-number and registration messages, the remote PIN change, the "O programie" box, and the
// single-parameter command of whatever field the operator points at, edits or picks, shown in
// status-bar panel 3 so that the operator can also set that parameter from any phone.
#pragma once

#include "window_view.h"

#include "widgets/binding.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class Commands : public QObject {
    Q_OBJECT
public:
    using Send = std::function<void(const std::string& text)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Wires the buttons, menu entry and fields found by name under `window`.
    Commands(QWidget* window, widgets::Binding& binding, WindowView& view, Send send, ErrorHandler onError);

    // Control buttons.
    void Button27Click() { send(relay(1, true)); }
    void Button4Click() { send(relay(1, false)); }
    void Button1Click() { send(relay(2, true)); }
    void Button5Click() { send(relay(2, false)); }
    void Button22Click();
    void ButtonTestClick();
    void ResetujClick();
    void Button11Click();
    void Button10Click();
    void Button3Click();
    void Button12Click();
    // "Zmień PIN": asks for the new PIN in TForm4 and sends it.
    void Button2Click();
    // "O programie".
    void Oprogramie1Click();

    // Panel 3: the command of `control` (a field, an event panel, a command button), if it has one.
    void showCode(std::string_view control);
    // Panel 3 emptied (the pointer is over the window's background or a group's free area).
    void clearCode();

    // The answer of the last PIN dialog (kPinNotGiven, kPinCancelled or a PIN).
    const QString& NewPinText() const { return newPinText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::string relay(int number, bool on);
    void send(const std::string& text);
    template <class F> void handle(F&& f);

    QWidget* window_;
    widgets::Binding& binding_;
    WindowView& view_;
    Send send_;
    ErrorHandler onError_;
    QString newPinText_;
    // The code last shown in panel 3 for a control under the mouse, and the values it was made from:
    // moving over the same control shows it again without reading the whole configuration.
    struct ShownCode {
        std::string control;
        unsigned revision = 0;
        QString text;
    };
    std::optional<ShownCode> shownCode_;
};

} // namespace app
