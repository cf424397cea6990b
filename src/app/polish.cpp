/*
 * Installs Qt's Polish translation and supplies the program's icon, drawn on demand by a
 * QIconEngine subclass. TransmitterIcon paints on a sixteen-unit grid scaled to the asked
 * rectangle, and pixmap goes through paint too; QIcon owns the engine that windowIcon hands it.
 */
#include "polish.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

#include <algorithm>

namespace app {

bool installQtPolish() {
    // Parented to the application object, which deletes it; after a failed load it is deleted here
    // instead.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

namespace {

// The icon drawn at whatever size is asked for, when it is asked for: nothing is painted at start-up
// for sizes that the platform never shows.
class TransmitterIcon : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // One unit is a sixteenth of the shorter side: at 48 x 32, u is 2, so the box spans 4 to
        // 28 across and 14 to 30 down.
        const qreal u = std::min(rect.width(), rect.height()) / 16.0;
        const bool grey = mode == QIcon::Disabled;
        // The module's box.
        painter->setPen(QPen(Qt::black, std::max<qreal>(1.0, u * 0.75)));
        painter->setBrush(grey ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x00, 0xC0, 0x00));
        painter->drawRoundedRect(QRectF(2 * u, 7 * u, 12 * u, 8 * u), 1.5 * u, 1.5 * u);
        // Its aerial and the waves it sends.
        painter->drawLine(QPointF(11 * u, 7 * u), QPointF(11 * u, 2 * u));
        painter->setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: the arc starts at 30 degrees and runs 120,
        // centred over the aerial at 11 units.
        painter->drawArc(QRectF(7.5 * u, 0.5 * u, 7 * u, 4 * u), 30 * 16, 120 * 16);
        // Its two status lamps.
        painter->setPen(Qt::NoPen);
        painter->setBrush(grey ? QColor(0x80, 0x80, 0x80) : QColor(Qt::red));
        painter->drawEllipse(QPointF(5 * u, 11 * u), 1.2 * u, 1.2 * u);
        painter->setBrush(grey ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::yellow));
        painter->drawEllipse(QPointF(8.5 * u, 11 * u), 1.2 * u, 1.2 * u);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : {16, 24, 32, 48, 64, 128})
            sizes.append(QSize(size, size));
        return sizes;
    }

    // The engine keeps no state, so a fresh one is an exact copy.
    QIconEngine* clone() const override { return new TransmitterIcon; }
    QString key() const override { return QStringLiteral("trx1prog-transmitter"); }
};

} // namespace

QIcon windowIcon() {
    return QIcon(new TransmitterIcon);
}

} // namespace app
