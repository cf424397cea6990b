#include "texts.h"
#include "tform1.h"

#include "serial/error_handler.h"

#include <QApplication>

namespace {

// Every handler guards itself; this catches whatever else escapes an event, so that it still
// reaches the application's error handler instead of ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    void setErrorHandler(serial::ErrorHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        serial::Guarded(handler_, [&] { result = QApplication::notify(receiver, event); });
        return result;
    }

private:
    serial::ErrorHandler handler_;
};

} // namespace

int main(int argc, char** argv) {
    Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trx1prog"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app::texts::kApplicationTitle));
    app::TForm1 form;
    application.setErrorHandler(form.ErrorHandler());
    form.show();
    const int result = QApplication::exec();
    application.setErrorHandler({});
    return result;
}
