/*
 * Implements Prompter with Qt's modal boxes and file dialog, each parented to the widget given to
 * MessageBoxes; every one runs its own event loop through exec and returns only once closed.
 * Window is the base behaviour for prompters that do not override it.
 */
#include "prompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace app {

int Prompter::Window(QDialog& window) {
    return window.exec();
}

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
    // The interface is Polish whatever translations the system has.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
    return box.exec() == QMessageBox::Yes;
}

QString MessageBoxes::FileName(FileDialog dialog, const QString& directory, const QString& filter,
                               int filterIndex) {
    // "TRX1|*.gsm|VADU-D|*.gs1" pairs a name with a pattern; Qt writes "TRX1 (*.gsm)".
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Pairs are taken only while both halves exist, so a trailing name without a pattern is
    // dropped: "A|*.a|B" gives only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    QFileDialog box(parent_, QString(), directory);
    box.setNameFilters(filters);
    // filterIndex counts from 1: index 2 selects filters[1], and an index out of range leaves the
    // dialog's first filter.
    if (filterIndex >= 1 && filterIndex <= filters.size()) box.selectNameFilter(filters[filterIndex - 1]);
    if (dialog == FileDialog::Save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        // The name is used as typed, and an existing file is written over without a question.
        box.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(QFileDialog::ExistingFile);
    }
    // Accepting with no file selected gives the same empty text as cancelling.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
    return box.selectedFiles().front();
}

} // namespace app
