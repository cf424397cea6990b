#include "message_window.h"

#include "texts.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace app {

namespace {

QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The window's client area and the text area's size; both grow where larger fonts need more room.
constexpr QSize kClientSize(456, 146);
constexpr QSize kMemoSize(425, 57);

} // namespace

TForm3::TForm3(const phone::ReceivedMessage& message, Ask ask, Delete remove, QWidget* parent)
    : QDialog(parent), ask_(std::move(ask)), remove_(std::move(remove)) {
    setObjectName(QStringLiteral("TForm3"));
    // No Polish letter in "Wiadomosc", two spaces before "z dnia".
    setWindowTitle(QStringLiteral("Wiadomosc od: ") + message.sender + QStringLiteral("  z dnia: ") +
                   message.time);
    setAccessibleName(windowTitle());
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Three lines of text, as in the layout, or more room where the font needs it.
    const QMargins frame = Memo1->contentsMargins();
    const int threeLines = 3 * Memo1->fontMetrics().lineSpacing() + frame.top() + frame.bottom() +
                           2 * static_cast<int>(Memo1->document()->documentMargin());
    Memo1->setMinimumWidth(kMemoSize.width());
    Memo1->setFixedHeight(std::max(kMemoSize.height(), threeLines));
    Memo1->setAccessibleName(t("Treść wiadomości"));
    Memo1->setTabChangesFocus(true);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("OK"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { close(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(Button1);
    layout->addLayout(row);
    setFixedSize(sizeHint().expandedTo(kClientSize));

    // Copies, so that a later message changes nothing here.
    Memo1->clear();
    index_ = message.index;
    text_ = message.text;
    time_ = message.time;
    Memo1->setPlainText(text_);
    Button1->setFocus();
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the main window.
    if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center() - rect().center());
}

void TForm3::done(int result) {
    if (closing_) return;
    closing_ = true;
    // Only a stored message can be deleted; a report the phone passed on without storing has no index.
    if (!index_.isEmpty() && ask_ && ask_(t(texts::kDeleteTitle), t(texts::kDeleteQuestion)) && remove_)
        remove_(index_);
    QDialog::done(result);
    closing_ = false;
}

} // namespace app
