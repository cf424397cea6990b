#include "polish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace app {

bool installQtPolish() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QIcon windowIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal u = size / 16.0;
        // The module's box.
        p.setPen(QPen(Qt::black, std::max<qreal>(1.0, u * 0.75)));
        p.setBrush(QColor(0x00, 0xC0, 0x00));
        p.drawRoundedRect(QRectF(2 * u, 7 * u, 12 * u, 8 * u), 1.5 * u, 1.5 * u);
        // Its aerial and the waves it sends.
        p.drawLine(QPointF(11 * u, 7 * u), QPointF(11 * u, 2 * u));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(7.5 * u, 0.5 * u, 7 * u, 4 * u), 30 * 16, 120 * 16);
        // Its two status lamps.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawEllipse(QPointF(5 * u, 11 * u), 1.2 * u, 1.2 * u);
        p.setBrush(Qt::yellow);
        p.drawEllipse(QPointF(8.5 * u, 11 * u), 1.2 * u, 1.2 * u);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace app
