// The one place through which the program shows message boxes, asks questions and opens the
// message window, so that tests can answer them.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace app {

enum class FileDialog { Open, Save };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A plain box with an OK button.
    virtual void Message(const QString& text) = 0;
    // An information box with an OK button.
    virtual void Information(const QString& text) = 0;
    // A Yes/No box with a title; gives true for Yes.
    virtual bool Question(const QString& title, const QString& text) = 0;
    // One of the program's own windows (the incoming-message window TForm3), shown modally; gives
    // its result. Tests drive the real window here instead.
    virtual int Window(QDialog& window);
    // The open or save file dialog in `directory` with `filter` ("TRX1|*.gsm|VADU-D|*.gs1|..."), entry
    // `filterIndex` (from 1) chosen; the chosen file's path, or an empty text when cancelled.
    virtual QString FileName(FileDialog dialog, const QString& directory, const QString& filter,
                             int filterIndex) = 0;
};

// Qt's message boxes, modal over `parent`.
class MessageBoxes : public Prompter {
public:
    explicit MessageBoxes(QWidget* parent) : parent_(parent) {}
    void Message(const QString& text) override;
    void Information(const QString& text) override;
    bool Question(const QString& title, const QString& text) override;
    QString FileName(FileDialog dialog, const QString& directory, const QString& filter,
                     int filterIndex) override;

private:
    QWidget* parent_;
};

} // namespace app
