// The one interface through which the phone link talks to the main window: the status bar, the
// enabling of the window and of the connection controls, the message boxes and questions (all of
// them, so that a test can answer them) and the windows that show received messages.
#pragma once

#include "module/model.h"

#include <QString>
#include <QStringList>

namespace phone {

// A received message as the window that handles it keeps it: copied when the window opens, so that
// messages arriving while it is open change nothing in it, and deleted by the index it was read with.
struct ReceivedMessage {
    QString index;  // storage index in the phone (MessageIndex when the message was read)
    QString sender; // SenderNumber
    QString time;   // MessageTime
    QString text;   // MessageText
};

// The controls whose enabling the phone link decides.
enum class Control { ButtonInit, CheckBox2, DTR, RTS, ComboBox1, Button31, Button34, Button35 };

// The connection group as the operator has set it when an action reads it.
struct ConnectionChoice {
    QString port;      // the text of the port list: a picked item or a typed path
    int baudIndex = 6; // selected index of ComboBox1, the serial component's baud-rate ordinal
    bool dtr = false;
    bool rts = false;
    bool autoBaud = false; // CheckBox2 "AUTO"
};

class LinkView {
public:
    virtual ~LinkView() = default;

    // Status bar StatusBar1, panels 0..3.
    virtual void SetPanel(int index, const QString& text) = 0;
    virtual QString Panel(int index) const = 0;

    // The whole main window (disabled while an operation waits for the phone).
    virtual void SetFormEnabled(bool enabled) = 0;
    virtual void SetControlEnabled(Control control, bool enabled) = 0;

    virtual ConnectionChoice Connection() const = 0;
    // Shows the rate the baud-rate search is trying (selecting it raises no change action).
    virtual void SelectBaud(int index) = 0;
    // Replaces the items of the port list (its selection is start-up's business).
    virtual void SetPortItems(const QStringList& items) = 0;

    // The module asked for its own number: the window sends the own-number answer, addressed as its
    // other sends are.
    virtual void AnswerOwnNumber() = 0;

    // Message boxes, modal: a plain box with OK, an information box with OK, a Yes/No question.
    virtual void ShowMessage(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    virtual bool AskYesNo(const QString& title, const QString& text) = 0;

    // The incoming-message window TForm3, modal; on closing it may delete the message by its index.
    virtual void ShowMessageWindow(const ReceivedMessage& message) = 0;
    // The status window TForm2 for a status reply ("KAVLOR :"), modal; on closing it may delete the
    // message by its index.
    virtual void ShowStatusWindow(const ReceivedMessage& message) = 0;
    // The reply reader Odczyt1 for a configuration reply ("ODCZ1:", "ODCZ2:", "ODCN3:", "ODCD3:"):
    // loads it into the window and offers to delete it by its index.
    virtual void Odczyt1(const ReceivedMessage& message) = 0;

    // The device variant the window is in (the checked entry of "Wybór urządzenia"), and switching it
    // as the variant menu's entries do.
    virtual module::Variant CurrentVariant() const = 0;
    virtual void SwitchVariant(module::Variant variant) = 0;
};

} // namespace phone
