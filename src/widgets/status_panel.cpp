#include "status_panel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace widgets {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void StatusPanel::fitWidthTo(const QStringList& texts, int minimum) {
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    // The frame, the margins and a character's room around the text.
    const int chrome = 2 * frameWidth() + 2 * margin() + contentsMargins().left() +
                       contentsMargins().right() + fontMetrics().averageCharWidth() + 6;
    setFixedWidth(std::max(minimum, widest + chrome));
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    // The frame as QLabel draws it, then the text cut to the room there is.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace widgets
