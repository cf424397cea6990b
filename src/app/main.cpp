#include "command_line.h"
#include "polish.h"
#include "texts.h"
#include "tform1.h"

#include "serial/error_handler.h"
#include "widgets/controls.h"

#include "trx1/version.h"

#include <QApplication>

#include <cstdio>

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
    switch (app::earlyAction({argv + 1, argv + argc})) {
    case app::EarlyAction::Help:
        std::fputs(app::helpText().c_str(), stdout);
        return 0;
    case app::EarlyAction::Version:
        std::fputs(app::versionText().c_str(), stdout);
        return 0;
    case app::EarlyAction::Run:
        break;
    }
    Application application(argc, argv);
    if (const auto word = app::unknownArgument(QApplication::arguments())) {
        std::fprintf(stderr, "trx1prog: unknown argument '%s' (see trx1prog --help)\n", qPrintable(*word));
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("trx1prog"));
    QApplication::setApplicationVersion(QString::fromLatin1(trx1::kVersion));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app::texts::kApplicationTitle));
    QApplication::setWindowIcon(app::windowIcon());
    widgets::useLayoutFont();
    // Qt's own dialogs and buttons in Polish too; without the translation installed they stay English.
    if (!app::installQtPolish())
        std::fprintf(stderr, "trx1prog: Qt's Polish translation (qtbase_pl.qm) is not installed\n");
    app::TForm1 form;
    application.setErrorHandler(form.ErrorHandler());
    form.show();
    const int result = QApplication::exec();
    application.setErrorHandler({});
    return result;
}
