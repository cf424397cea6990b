// TForm2: the status window. It shows a module's status reply ("KAVLOR :") as the core's decoder reads
// it, field by field, and on closing offers to delete the reply from the phone.
#pragma once

#include "prompter.h"

#include "phone/view.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

namespace app {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Deletes a message from the phone by its storage index (the phone link's Kasuj_sms).
    using Delete = std::function<void(const QString& index)>;
    // Receives what escapes the deletion (the application-wide error handler).
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Keeps its own copy of `message`: replies that arrive while it is open change nothing in it.
    TForm2(const phone::ReceivedMessage& message, Prompter& prompter, Delete kasuj, ErrorHandler onError,
           QWidget* parent = nullptr);

    // "OK".
    void Button2Click();

    // Every way of closing (the button, the close box, Escape) ends here: the operator is asked
    // whether to delete the reply, once.
    void done(int result) override;

private:
    Prompter& prompter_;
    Delete kasuj_;
    ErrorHandler onError_;
    QString index_; // MessageIndex when the reply was read
    QString text_;  // MessageText
    QString time_;  // MessageTime
    bool closing_ = false;
};

} // namespace app
