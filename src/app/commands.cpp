#include "commands.h"
#include "menu.h"

#include "pin_dialog.h"
#include "texts.h"

#include "module/commands.h"
#include "widgets/combobox.h"
#include "widgets/controls.h"
#include "widgets/name_index.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <algorithm>

namespace app {

namespace {

// Show their command when the pointer moves over them.
constexpr const char* kPointed[] = {
    "Prog1",    "Prog2",   "MaskEditGlowny", "MaskEditClip", "MaskEditZapas", "MaskEditKlient",
    "Panel1",   "Panel2",  "Panel3",         "Panel4",       "Panel5",        "Panel6",
    "Button27", "Button4", "Button1",        "Button5",      "Button22",      "ButtonTest"};
// Show their command whenever their text changes, whoever changed it.
constexpr const char* kEdited[] = {"Prog1",         "Prog2",          "MaskEditGlowny", "MaskEditClip",
                                   "MaskEditZapas", "MaskEditKlient", "KodTest"};
// Empty panel 3 when the pointer is over their free area (the window's background is the window).
constexpr const char* kClearing[] = {"GroupBox2", "GroupBox3", "GroupBox4", "GroupBox5",
                                     "GroupBox6", "GroupBox7", "GroupBox8", "GroupBox9"};

constexpr char kCodeProperty[] = "trx1Code"; // the control whose command a watched widget shows
constexpr char kClearProperty[] = "trx1ClearsCode";

// The answer when the PIN dialog ends without a usable PIN.
constexpr char kWrongPin[] = "Wpisz poprawny czterocyfrowy kod PIN !!!";
constexpr char kPinChangeCancelled[] = "Anulowano zmianę hasła !!!";

bool isFourDigits(const QString& pin) {
    return pin.size() == 4 && std::all_of(pin.begin(), pin.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

Commands::Commands(QWidget* window, widgets::Binding& binding, WindowView& view, Send send,
                   ErrorHandler onError)
    : QObject(window), window_(window), binding_(binding), view_(view), send_(std::move(send)),
      onError_(std::move(onError)) {
    const widgets::NameIndex& controls = binding.names();
    const auto find = [&controls](const char* name) { return controls.find(QString::fromLatin1(name)); };

    const auto onClick = [&](const char* name, void (Commands::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(find(name)))
            connect(button, &QAbstractButton::clicked, this,
                    [this, handler] { handle([&] { (this->*handler)(); }); });
    };
    onClick("Button27", &Commands::Button27Click);
    onClick("Button4", &Commands::Button4Click);
    onClick("Button1", &Commands::Button1Click);
    onClick("Button5", &Commands::Button5Click);
    onClick("Button22", &Commands::Button22Click);
    onClick("ButtonTest", &Commands::ButtonTestClick);
    onClick("Resetuj", &Commands::ResetujClick);
    onClick("Button11", &Commands::Button11Click);
    onClick("Button10", &Commands::Button10Click);
    onClick("Button3", &Commands::Button3Click);
    onClick("Button12", &Commands::Button12Click);
    onClick("Button2", &Commands::Button2Click);
    if (QAction* about = menuAction(window_, "Oprogramie1"))
        connect(about, &QAction::triggered, this, [this] { handle([&] { Oprogramie1Click(); }); });

    for (const char* name : kPointed)
        if (QWidget* w = find(name)) {
            w->setProperty(kCodeProperty, QString::fromLatin1(name));
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    for (const char* name : kClearing)
        if (QWidget* w = find(name)) {
            w->setProperty(kClearProperty, true);
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    // The window's background: the window itself, or the central area of a main window.
    QWidget* background = window_;
    if (auto* main = qobject_cast<QMainWindow*>(window_); main != nullptr && main->centralWidget() != nullptr)
        background = main->centralWidget();
    background->setProperty(kClearProperty, true);
    background->setMouseTracking(true);
    background->installEventFilter(this);

    for (const char* name : kEdited) {
        auto* edit = qobject_cast<QLineEdit*>(binding_.control(name));
        connect(edit, &QLineEdit::textChanged, this, [this, name] { handle([&] { showCode(name); }); });
    }
    // KodTest also shows its command when clicked.
    binding_.control("KodTest")->installEventFilter(this);

    // Every list shows its command when the operator picks an entry (never when a file or a reply sets it).
    for (const module::Parameter& p : module::parameters()) {
        if (!module::isDropDown(p.kind)) continue;
        auto* box = qobject_cast<widgets::ComboBox*>(binding_.control(p.name));
        const std::string_view name = p.name;
        connect(box, &widgets::ComboBox::picked, this, [this, name] { handle([&] { showCode(name); }); });
    }
}

template <class F> void Commands::handle(F&& f) {
    try {
        f();
    } catch (...) {
        if (onError_) onError_(std::current_exception());
    }
}

bool Commands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QVariant code = watched->property(kCodeProperty);
        if (code.isValid()) {
            handle([&] { showCode(code.toString().toStdString()); });
        } else if (watched->property(kClearProperty).toBool()) {
            clearCode();
        } else {
            return QObject::eventFilter(watched, event);
        }
        // A plain move ends here: passed on to the group around, it would empty the panel again. A move
        // with a button held goes on to the control (selecting text in a field).
        if (move->buttons() == Qt::NoButton) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == binding_.control("KodTest")) {
        handle([&] { showCode("KodTest"); });
    }
    return QObject::eventFilter(watched, event);
}

void Commands::showCode(std::string_view control) {
    // Every move of the mouse asks again; the configuration is read only when the control or a value
    // changed since, or something else has been written into the panel meanwhile.
    if (shownCode_ && shownCode_->control == control && shownCode_->revision == binding_.revision() &&
        view_.Panel(3) == shownCode_->text)
        return;
    shownCode_.reset();
    const auto code = module::parameterCode(binding_.read(), control);
    if (!code) return;
    const QString text = QString::fromStdString(*code);
    view_.SetPanel(3, text);
    shownCode_ = ShownCode{std::string(control), binding_.revision(), text};
}

void Commands::clearCode() {
    if (!view_.Panel(3).isEmpty()) view_.SetPanel(3, QString());
}

std::string Commands::relay(int number, bool on) {
    return module::relayCommand(number, on);
}

void Commands::send(const std::string& text) {
    send_(text);
}

void Commands::Button22Click() {
    send(std::string(module::kStatusCommand));
}
void Commands::ButtonTestClick() {
    send(std::string(module::kTestCommand));
}
void Commands::ResetujClick() {
    send(std::string(module::kResetCommand));
}
void Commands::Button11Click() {
    send(std::string(module::kPulseRelay1Command));
}
void Commands::Button10Click() {
    send(std::string(module::kSerialNumberCommand));
}
void Commands::Button12Click() {
    send(std::string(module::kRegistrationCommand));
}

void Commands::Button3Click() {
    send(module::ownNumberMessage(binding_.read().text("MaskEdit2")));
}

void Commands::Button2Click() {
    newPinText_ = QString::fromLatin1(kPinNotGiven);
    {
        TForm4 dialog(newPinText_, window_);
        dialog.exec();
    }
    if (newPinText_ == QLatin1String(kPinCancelled)) {
        view_.SetPanel(0, QString::fromUtf8(kPinChangeCancelled));
        return;
    }
    // Closed without a button, or fewer than four digits typed: a PIN the SIM card would refuse (or,
    // worse, accept and lock the module out) is never sent.
    if (!isFourDigits(newPinText_)) {
        view_.ShowInformation(QString::fromUtf8(kWrongPin));
        return;
    }
    send("\"1,?," + newPinText_.toStdString() + "\"");
}

void Commands::Oprogramie1Click() {
    view_.ShowInformation(QString::fromUtf8(texts::kApplicationTitle) +
                          QStringLiteral("\n\nProgramowanie nadajników TRX1, VADU-D i ZIZO-R przez SMS."));
}

} // namespace app
