// TForm3, the incoming-message window: free text from a module, delivery reports ("RAPORT") and the
// notice that a module asked for its own number. It keeps its own copy of the message, so that
// messages arriving while it is open change nothing in it, and on closing offers to delete the
// message from the phone by the index it was read with.
#pragma once

#include "phone/view.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace app {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // Asks a Yes/No question with a title; gives true for Yes.
    using Ask = std::function<bool(const QString& title, const QString& text)>;
    // Deletes the message stored under an index.
    using Delete = std::function<void(const QString& index)>;

    TForm3(const phone::ReceivedMessage& message, Ask ask, Delete remove, QWidget* parent = nullptr);

    // The saved copies.
    const QString& MessageIndex() const { return index_; }
    const QString& MessageText() const { return text_; }
    const QString& MessageTime() const { return time_; }

    QPlainTextEdit* Memo1;
    QPushButton* Button1;

    // Every way of closing (the button, the close box, Escape) ends here: the deletion question.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString index_;
    QString text_;
    QString time_;
    Ask ask_;
    Delete remove_;
    bool closing_ = false;
};

} // namespace app
