/*
 * Draws a tab widget's tabs as raised buttons, with the button of the shown page sunken.
 * ButtonTabBar sizes each tab from the width of its caption and caches those widths until the font
 * or style changes. It paints the style's base line, then each button's fill, two-tone border,
 * caption and focus frame. ButtonTabs puts this bar into an ordinary QTabWidget.
 */
#include "button_tabs.h"

#include <QEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTabBarBase>

namespace widgets {

ButtonTabBar::ButtonTabBar(QWidget* parent) : QTabBar(parent) {
    setDrawBase(true);
}

QSize ButtonTabBar::tabSizeHint(int index) const {
    const QString caption = tabText(index);
    // tabSizeHint is const, so the cache it fills must be mutable; each caption is measured only
    // once.
    auto width = captionWidths_.constFind(caption);
    if (width == captionWidths_.constEnd())
        width = captionWidths_.insert(caption, fontMetrics().size(Qt::TextShowMnemonic, caption).width());
    // The width is the caption plus border and padding on both sides plus kGap, which paintEvent
    // trims off again to leave space between the buttons.
    return {*width + 2 * (kBorder + kPaddingX) + kGap, fontMetrics().height() + 2 * (kBorder + kPaddingY)};
}

QSize ButtonTabBar::minimumTabSizeHint(int index) const {
    // Giving the full size as the minimum keeps the bar from making a tab narrower than its
    // caption needs.
    return tabSizeHint(index);
}

namespace {

// One two-pixel border of a button: the upper and left edges in `upperLeft`, the lower and right ones
// in `lowerRight`, each a trapezoid meeting its neighbours on the diagonal.
void drawBorder(QPainter& painter, const QRectF& box, qreal width, const QColor& upperLeft,
                const QColor& lowerRight) {
    const qreal l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    painter.setPen(Qt::NoPen);
    // The lower and right edges are filled first, so where the trapezoids meet on the diagonal the
    // upper and left colour is drawn last.
    painter.setBrush(lowerRight);
    painter.drawPolygon(QPolygonF({{l, b}, {l + width, b - width}, {r - width, b - width}, {r, b}}));
    painter.drawPolygon(QPolygonF({{r, t}, {r, b}, {r - width, b - width}, {r - width, t + width}}));
    painter.setBrush(upperLeft);
    painter.drawPolygon(QPolygonF({{l, t}, {r, t}, {r - width, t + width}, {l + width, t + width}}));
    painter.drawPolygon(QPolygonF({{l, t}, {l + width, t + width}, {l + width, b - width}, {l, b}}));
}

} // namespace

void ButtonTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The line under the buttons, as the style draws it for a page control's tab bar.
    if (drawBase()) {
        QStyleOptionTabBarBase base;
        base.initFrom(this);
        base.shape = shape();
        base.documentMode = documentMode();
        if (currentIndex() >= 0) base.selectedTabRect = tabRect(currentIndex());
        base.tabBarRect = rect();
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        // The base is a strip at the bar's bottom edge, as tall as the style's overlap.
        base.rect = QRect(0, height() - overlap, width(), overlap);
        style()->drawPrimitive(QStyle::PE_FrameTabBarBase, &base, &painter, this);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor mid = palette().color(QPalette::Mid);
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i).adjusted(0, 0, -kGap, 0);
        // Tabs scrolled out of view, or too narrow to form a valid rectangle once the gap is
        // removed, are skipped.
        if (!box.isValid() || !box.intersects(rect())) continue;
        const bool shown = i == currentIndex();
        painter.fillRect(box, shown ? mid : palette().color(QPalette::Button));
        // The shown button has its light edges at the lower right and looks pressed in; the others
        // have them at the upper left and look raised.
        if (shown)
            drawBorder(painter, box, kBorder, mid, mid.lighter());
        else
            drawBorder(painter, box, kBorder, mid.lighter(), mid);
        const QRect room = box.adjusted(kBorder + kPaddingX, kBorder + kPaddingY, -kBorder - kPaddingX,
                                        -kBorder - kPaddingY);
        style()->drawItemText(&painter, room, Qt::AlignCenter, palette(), isTabEnabled(i), tabText(i),
                              QPalette::ButtonText);
        if (shown && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame sits one pixel inside the border, so it never covers the edges.
            focus.rect = box.adjusted(kBorder + 1, kBorder + 1, -kBorder - 1, -kBorder - 1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void ButtonTabBar::changeEvent(QEvent* event) {
    // Caption widths depend on the font metrics, so a new font or style makes every cached width
    // stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) captionWidths_.clear();
    QTabBar::changeEvent(event);
}

ButtonTabs::ButtonTabs(QWidget* parent) : QTabWidget(parent) {
    auto* bar = new ButtonTabBar(this);
    // The name QTabWidget gives its own bar.
    bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    setTabBar(bar);
}

} // namespace widgets
