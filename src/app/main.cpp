#include "command_line.h"
#include "texts.h"
#include "tform1.h"

#include "serial/app_error.h"

#include "trx1/version.h"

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
    app::TForm1 form;
    form.show();
    return QApplication::exec();
}
