// The README's tour: starts the real main window on the X server of $DISPLAY (scripts/tour.sh runs it
// under Xvfb), goes through what an installer does first with the built-in "SYMULATOR" and photographs
// each step, message boxes and other windows included, as PNG files in the folder it is given.
// Usage: trx1_tour FOLDER
#include "app/tform1.h"
#include "widgets/controls.h"
#include "widgets/page_control.h"

#include "sim/sms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString folder;
int failures = 0;

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// What the X server shows of the top-level windows: the main window and whatever stands over it.
void shot(const QString& name) {
    settle(300);
    QRect area;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
            area = area.united(w->frameGeometry());
    const QPixmap pixels =
        QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    if (pixels.isNull() || !pixels.save(path)) {
        std::fprintf(stderr, "trx1_tour: could not write %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

template <class T> T* find(QWidget* in, const char* name) {
    T* w = in->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) {
        std::fprintf(stderr, "trx1_tour: the window has no %s\n", name);
        std::exit(1);
    }
    return w;
}

// Every box and window that the program opens over the main window is read and answered as an
// installer would: a question with "Yes", a message with its default button, a window by closing it.
// The next one of each kind is photographed first when a name waits here.
QString nextBoxShot;
QString nextWindowShot;

void answerBoxes() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        poll->stop(); // the shot below runs the event loop
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QString& name = box != nullptr ? nextBoxShot : nextWindowShot;
        if (!name.isEmpty()) {
            shot(name);
            name.clear();
        }
        poll->start();
        // Answered from the event loop, not from here: closing a window may open a question of its
        // own, which this timer must be free to answer.
        QTimer::singleShot(0, dialog, [dialog, box] {
            if (box == nullptr) {
                dialog->reject();
                return;
            }
            QAbstractButton* b = box->button(QMessageBox::Yes);
            if (b == nullptr) b = box->defaultButton();
            if (b == nullptr) b = box->buttons().value(0);
            if (b != nullptr) b->click();
        });
    });
    poll->start(50);
}

// Brings the page `name` to the front, and the pages that hold it.
void showPage(QWidget* window, const char* name) {
    widgets::bringToFront(find<QWidget>(window, name));
}

void run(app::TForm1& form) {
    answerBoxes();
    form.show();
    settle(800);
    shot(QStringLiteral("01-start"));

    // The port list offers the devices found and the built-in simulated phone.
    auto* port = find<QComboBox>(&form, "Port");
    port->setCurrentIndex(port->findText(QStringLiteral("SYMULATOR")));
    auto* connect = find<QAbstractButton>(&form, "ButtonInit");
    connect->click();
    settle(500);
    shot(QStringLiteral("02-connected"));

    auto* object = find<QLineEdit>(&form, "MaskEdit2");
    object->setFocus();
    object->selectAll();
    object->insert(QStringLiteral("+48601602603"));
    showPage(&form, "TabSheet2");
    shot(QStringLiteral("03-numbers"));

    showPage(&form, "TabSheet10");
    shot(QStringLiteral("04-event-codes"));
    showPage(&form, "TabSheet6");
    shot(QStringLiteral("05-sms-clip"));

    // Programming the SMS and CLIP parameters: the message goes out through the phone.
    find<QAbstractButton>(&form, "Button7")->click();
    settle(1500);
    shot(QStringLiteral("06-programmed"));

    // Reading them back: the module answers, its reply is loaded into the tab, the version and
    // operator show in the status bar, and the reply is deleted from the SIM (the question is answered
    // "Tak").
    find<QAbstractButton>(&form, "Button6")->click();
    settle(4000);
    shot(QStringLiteral("07-read-back"));

    // The module's status in a window of its own.
    nextWindowShot = QStringLiteral("08-status");
    showPage(&form, "TabSheet1");
    find<QAbstractButton>(&form, "Button22")->click();
    settle(4000);

    // A ZIZO-R module: the GPRS tab appears.
    find<QAction>(&form, "GPRSN1")->trigger();
    showPage(&form, "TabSheet4");
    shot(QStringLiteral("09-gprs"));

    // A message that arrives on the programming phone and is no answer of a module.
    nextWindowShot = QStringLiteral("10-message");
    // Its Polish letters come in UCS2, as a phone sends them.
    const std::string now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")).toStdString();
    form.Simulator().Phone()->StorePdu(
        sim::DeliverUcs2Pdu("", "+48601602603", "Czy nadajnik na obiekcie działa? Proszę o telefon.", now));
    settle(4000);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trx1_tour FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "trx1_tour: needs an X server (run scripts/tour.sh), not \"%s\"\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    widgets::useLayoutFont();
    folder = QString::fromLocal8Bit(argv[1]);
    // A first start: no settings and no default files of an earlier session.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    {
        app::TForm1 form;
        run(form);
        form.close();
    }
    return failures == 0 ? 0 : 1;
}
