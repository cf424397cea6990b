#include "polish.h"
#include "texts.h"
#include "tform1.h"

#include "serial/app_error.h"

#include <QApplication>

#include <cstdio>

namespace {

// Every handler guards itself; this catches whatever else escapes an event, so that it still
// reaches the application's error handler instead of ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            serial::HandleAppException(std::current_exception());
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trx1prog"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app::texts::kApplicationTitle));
    QApplication::setWindowIcon(app::windowIcon());
    // Qt's own dialogs and buttons in Polish too; without the translation installed they stay English.
    if (!app::installQtPolish())
        std::fprintf(stderr, "trx1prog: Qt's Polish translation (qtbase_pl.qm) is not installed\n");
    app::TForm1 form;
    form.show();
    return QApplication::exec();
}
