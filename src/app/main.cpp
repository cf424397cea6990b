#include "texts.h"
#include "tform1.h"

#include "serial/app_error.h"

#include <QApplication>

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
    app::TForm1 form;
    form.show();
    return QApplication::exec();
}
