// The main window's boxes, questions and own windows answered from a script, so that no test waits
// in a box: what was shown is recorded, a question takes the next scripted answer (No once they run
// out), a file dialog is cancelled, and one of the program's own windows is recorded by its caption
// and handed to `onWindow`, or closed at once as with Escape.
#pragma once

#include "app/prompter.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

class ScriptedPrompter : public app::Prompter {
public:
    struct Asked {
        QString title;
        QString text;
    };

    void Message(const QString& text) override { messages.push_back(text); }
    void Information(const QString& text) override { informations.push_back(text); }
    bool Question(const QString& title, const QString& text) override {
        asked.push_back({title, text});
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    int Window(QDialog& window) override {
        windows.push_back(window.windowTitle());
        return onWindow ? onWindow(window) : int(QDialog::Rejected);
    }
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }

    std::vector<QString> messages;
    std::vector<QString> informations;
    std::vector<Asked> asked;
    std::deque<bool> answers;
    std::vector<QString> windows;
    std::function<int(QDialog&)> onWindow;
};

} // namespace testsupport
