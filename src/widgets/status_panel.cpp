#include "status_panel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace widgets {

namespace {

// The inset border: one pixel, gray above and on the left, light gray below and on the right, with two
// pixels of room on each side of the text.
constexpr int kBorder = 1;
constexpr int kPadding = 2;
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kLight(0xC0, 0xC0, 0xC0);

} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setContentsMargins(kBorder + kPadding, kBorder, kBorder + kPadding, kBorder);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void StatusPanel::fitWidthTo(const QStringList& texts, int minimum) {
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    // The border and its padding on each side, then a character's room and twelve pixels more.
    const int chrome = 2 * margin() + contentsMargins().left() + contentsMargins().right() +
                       fontMetrics().averageCharWidth() + 12;
    setFixedWidth(std::max(minimum, widest + chrome));
}

void StatusPanel::paintEvent(QPaintEvent*) {
    // The border, then the text cut to the room there is.
    QPainter painter(this);
    const QRect edge = rect();
    painter.setPen(kShadow);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(kLight);
    painter.drawLine(edge.bottomLeft() + QPoint(1, 0), edge.bottomRight());
    painter.drawLine(edge.topRight() + QPoint(0, 1), edge.bottomRight());
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace widgets
