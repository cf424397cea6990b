/*
 * Builds the modal PIN dialog and writes the operator's answer through the reference given to the
 * constructor: OK stores up to four characters of the masked edit and accepts, Anuluj stores
 * kPinCancelled and rejects.
 */
#include "pin_dialog.h"

#include "widgets/maskedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace app {

// newPinText_ refers to the caller's string, which must outlive the dialog.
TForm4::TForm4(QString& newPinText, QWidget* parent) : QDialog(parent), newPinText_(newPinText) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Zdalna zmiana kodu PIN karty SIM"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Wprowadź nowy PIN karty SIM:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    edit_ = new widgets::MaskEdit(this);
    edit_->setObjectName(QStringLiteral("MaskEdit1"));
    edit_->setEditMask(QStringLiteral("9999;1;_"));
    edit_->setMaskedText(QStringLiteral("5927"));
    label->setBuddy(edit_);
    edit_->setAccessibleName(label->text());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // With auto-default off, Anuluj never becomes the default button when it takes focus, so Enter
    // keeps pressing OK.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TForm4::Button2Click);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(edit_, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    // A fixed dialog border: the size the layout needs, at least the dialog's 304 x 124.
    setFixedSize(sizeHint().expandedTo(QSize(304, 124)));
}

void TForm4::Button1Click() {
    // left(4) keeps at most four characters; a shorter text is stored whole.
    newPinText_ = edit_->maskedText().left(4);
    accept();
}

void TForm4::Button2Click() {
    newPinText_ = QString::fromLatin1(kPinCancelled);
    reject();
}

} // namespace app
