// TForm1, the main window: the connection tab, the configuration tabs, the object number, the menu
// and the four-panel status bar. The phone link (serial component, timers, dialogue state) lives
// outside the window; the window is its LinkView and forwards its controls' events to it. The
// configuration side (variants, files, programming, commands) lives in Configurator and Commands,
// which reach the controls by name.
#pragma once

#include "commands.h"
#include "configurator.h"
#include "prompter.h"
#include "reply_reader.h"
#include "simulator.h"
#include "startup.h"
#include "tab_polaczenie.h"
#include "window_view.h"

#include "phone/phone_link.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;

namespace widgets {
class MaskEdit;
class StatusPanel;
} // namespace widgets

namespace app {

class TForm1 : public QMainWindow, public WindowView {
public:
    // `timing` shortens the protocol's waits in tests; `sysClassTty` is where the ports are listed.
    explicit TForm1(phone::Timing timing = {}, const std::string& sysClassTty = "/sys/class/tty");
    ~TForm1() override;

    // The caption base.
    static QString TitleText();

    // Replaces the message boxes (tests answer them); nullptr restores Qt's own.
    void SetPrompter(Prompter* prompter);

    phone::PhoneLink& Link() { return link_; }
    BuiltInSimulator& Simulator() { return simulator_; }
    Configurator& Configuration() { return *configurator_; }
    Commands& CommandButtons() { return *commands_; }

    // Controls.
    QTabWidget* PageControl1;
    TabPolaczenie* TabSheet1;
    QGroupBox* GroupBox2;
    widgets::MaskEdit* MaskEdit2;
    QStatusBar* StatusBar1;

    // Handlers that are the window's own.
    void FormCreate(const std::string& sysClassTty);
    // Runs once, when the window is closed: the default file and config.ini are written.
    void FormDestroy();
    void SMSClick();
    // The application-wide error handler (app_exception.h): handed to every part that runs handlers.
    void AppException(std::exception_ptr error);
    serial::ErrorHandler ErrorHandler() {
        return [this](std::exception_ptr error) { AppException(error); };
    }
    // Everything a send needs, gathered from the window: the object number (refused with
    // phone::OperatorError while its mask is not filled), the delivery-report flag and the text.
    phone::SmsRequest Outgoing(const std::string& text);

    // LinkView.
    void SetPanel(int index, const QString& text) override;
    QString Panel(int index) const override;
    void SetFormEnabled(bool enabled) override;
    void SetControlEnabled(phone::Control control, bool enabled) override;
    phone::ConnectionChoice Connection() const override;
    void SelectBaud(int index) override;
    void SetPortItems(const QStringList& items) override;
    void AnswerOwnNumber() override;
    void ShowMessage(const QString& text) override;
    void ShowInformation(const QString& text) override;
    bool AskYesNo(const QString& title, const QString& text) override;
    void ShowMessageWindow(const phone::ReceivedMessage& message) override;
    void ShowStatusWindow(const phone::ReceivedMessage& message) override;
    void Odczyt1(const phone::ReceivedMessage& message) override;
    module::Variant CurrentVariant() const override;
    void SwitchVariant(module::Variant variant) override;
    std::optional<QString> AskFileName(FileDialog dialog, const QString& directory, const QString& filter,
                                       int filterIndex) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Connects a control's signal to a handler; an error that escapes it reaches AppException.
    template <class Sender, class Signal>
    void on(Sender* sender, Signal signal, std::function<void()> handler);
    // Moves the object group into the slot of the page being shown.
    void placeObjectGroup();
    // The window as large as its pages want, but inside the screen's free area (the client area
    // scrolls where it must), and placed where its title bar and status bar can be reached.
    void fitToScreen();
    // Mnemonics, the tab shortcuts and Ctrl+Q, the first focus.
    void setUpKeyboard();
    // Focus on the first control of `page` that takes it.
    void focusFirstControl(QWidget* page);
    // Fixes the widths of status panels 1 to 3 to their texts in the window's font.
    void fitPanels();

    BuiltInSimulator simulator_; // outlives the link, which may be connected to it
    phone::PhoneLink link_;
    MessageBoxes boxes_;
    Prompter* prompter_;
    widgets::StatusPanel* panels_[4];
    std::unique_ptr<Configurator> configurator_;
    std::unique_ptr<Commands> commands_;
    std::unique_ptr<ReplyReader> replyReader_;
    HintPause hintPause_;
    bool destroyed_ = false;
    QPointer<QWidget> focusBeforeDisabling_;
};

} // namespace app
