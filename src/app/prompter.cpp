#include "prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

void MessageBoxes::Message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent_);
    box.exec();
}

void MessageBoxes::Information(const QString& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent_);
    box.exec();
}

bool MessageBoxes::Question(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxes::MessageWindow(const QString& sender, const QString& time, const QString& text) {
    // Stands in for the incoming-message window until it is built.
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("Nowy SMS"),
                    sender + QStringLiteral("\n") + time + QStringLiteral("\n\n") + text, QMessageBox::Ok,
                    parent_);
    box.exec();
}

} // namespace app
