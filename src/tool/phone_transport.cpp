#include "phone_transport.h"

#include "tool.h"
#include "words.h"

#include "pdu/encoder.h"
#include "phone/phone_link.h"
#include "phone/ports.h"
#include "phone/view.h"
#include "serial/vacomm.h"
#include "sim/module_bank.h"
#include "sim/sim_phone.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <deque>
#include <exception>

namespace tool {

namespace {

// The event loop the serial component hands received characters to; a command that talks to a
// phone makes one when the program has none.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "trx1tool";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// A received message as the link routed it, with the storage index it is deleted by.
struct Kept {
    Received message;
    std::string index;
};

// The window's side of the link with no window: the status bar is remembered, every question is
// answered so that no reply is held back, and every routed message is kept for `receive`.
class HeadlessView : public phone::LinkView {
public:
    std::function<void(const std::string&)> step;
    std::function<void(const std::string&)> log;
    phone::ConnectionChoice choice;
    std::deque<Kept> kept;
    bool sendAnswered = false; // the phone's "+CMGS:" line since the last send
    bool connecting = false;

    void SetPanel(int index, const QString& text) override {
        if (index < 0 || index > 3) return;
        panels[index] = text;
        if (index != 0) return;
        if (text == QString::fromUtf8(phone::texts::kSent)) sendAnswered = true;
        if (connecting && step && !text.isEmpty()) step(text.toStdString());
    }
    QString Panel(int index) const override { return index >= 0 && index <= 3 ? panels[index] : QString(); }
    void SetFormEnabled(bool) override {}
    void SetControlEnabled(phone::Control, bool) override {}
    phone::ConnectionChoice Connection() const override { return choice; }
    void SelectBaud(int index) override { choice.baudIndex = index; }
    void SetPortItems(const QStringList&) override {}

    // Answering would tell the module a number it may not own: an installer does that on purpose,
    // from the window, never as a side effect of a script. The question stays in the phone.
    void AnswerOwnNumber() override {}

    void ShowMessage(const QString& text) override { say(text.toStdString()); }
    void ShowInformation(const QString& text) override { say(text.toStdString()); }
    // The only question the link asks is whether to take a GPRS reply of the other variant: yes, so
    // that it reaches the caller, who judges the variant.
    bool AskYesNo(const QString&, const QString&) override { return true; }

    void ShowMessageWindow(const phone::ReceivedMessage& m) override {
        const QString unknown = QString::fromUtf8(phone::texts::kUnknown);
        if (m.text == QString::fromUtf8(phone::texts::kOwnNumberRequest)) {
            say("the module " + m.sender.toStdString() +
                " asks for its own number (left in the phone; answer it from the window)");
        } else if (m.sender == unknown && m.time == unknown) {
            say(m.text.toStdString() + " (left in the phone)");
        } else {
            keep(m);
        }
    }
    void ShowStatusWindow(const phone::ReceivedMessage& m) override { keep(m); }
    void Odczyt1(const phone::ReceivedMessage& m) override { keep(m); }

    module::Variant CurrentVariant() const override { return variant; }
    void SwitchVariant(module::Variant v) override { variant = v; }

private:
    void keep(const phone::ReceivedMessage& m) {
        kept.push_back(
            {{m.sender.toStdString(), m.time.toStdString(), m.text.toStdString()}, m.index.toStdString()});
    }
    void say(const std::string& text) {
        if (log) log(text);
    }

    QString panels[4];
    module::Variant variant = module::Variant::Trx1;
};

std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const serial::EVaCommError& e) {
        std::string text = e.what();
        switch (e.failure()) {
        case serial::OpenFailure::None:
            break;
        case serial::OpenFailure::NoDevice:
            text += std::string(" (") + phone::texts::kNoDevice + ")";
            break;
        case serial::OpenFailure::NoPermission:
            text += std::string(" (") + phone::texts::kNoPermission + ")";
            break;
        case serial::OpenFailure::InUse:
            text += std::string(" (") + phone::texts::kInUse + ")";
            break;
        }
        return text;
    } catch (const phone::LinkClosed&) {
        return "the connection to the phone was closed";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

struct PhoneTransport::State {
    PortOptions options;
    // Declared before the link: the link closes its port before the simulated phone goes.
    std::shared_ptr<sim::SimPhone> simulator;
    HeadlessView view;
    std::unique_ptr<phone::PhoneLink> link;
    // An error that reached the link's handler from a timer or a serial event.
    std::exception_ptr pending;

    // Ends an operation with the cause that reached the handler first, else with `error`.
    [[noreturn]] void fail(const std::string& doing, std::exception_ptr error) {
        const std::exception_ptr cause = pending ? pending : error;
        pending = nullptr;
        link->AfterError(phone::PhoneLink::LineAtFault(cause));
        throw InputError(doing + ": " + describe(cause));
    }

    template <class F> void guarded(const std::string& doing, F&& f) {
        try {
            f();
        } catch (...) {
            fail(doing, std::current_exception());
        }
        if (pending) fail(doing, pending);
    }

    // Processes events until `done` holds, or `deadline` passes (false then). Every wait ends on
    // what the phone sends; the timer only ends one that nothing answers.
    bool waitFor(const std::string& doing, const std::function<bool()>& done, Clock::time_point deadline) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        while (!done()) {
            if (pending) fail(doing, pending);
            if (!link->VaComm1.IsOpen()) fail(doing, std::make_exception_ptr(phone::LinkClosed()));
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return false;
            if (!wake.isActive()) {
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
                wake.start(static_cast<int>(std::min<long long>(ms, 3'600'000)));
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
};

PhoneTransport::PhoneTransport(PortOptions options, const std::vector<Addressed>& objects)
    : state_(std::make_unique<State>()) {
    ensureApplication();
    State& s = *state_;
    s.options = std::move(options);
    s.view.step = s.options.step;
    s.view.log = s.options.log;
    s.link = std::make_unique<phone::PhoneLink>(s.view, s.options.timing.phone, [this](std::exception_ptr e) {
        if (!state_->pending) state_->pending = e;
    });
    // The answer timer's run from the window's start-up serves no command line: each command's own
    // wait starts it.
    s.link->Timer2.stop();

    if (s.options.port == phone::kSimulatorItem) {
        auto bank = std::make_unique<sim::ModuleBank>();
        sim::ModuleBank* bankSeen = bank.get();
        for (const Addressed& a : objects)
            bank->SetVariant(a.object, variantNamed(a.variant));
        sim::PhoneOptions phoneOptions;
        phoneOptions.clockTime = true;
        s.simulator = std::make_shared<sim::SimPhone>(std::move(bank), phoneOptions);
        if (s.options.onSimulator) s.options.onSimulator(s.simulator, *bankSeen);
        s.link->StartSimulator = [this] { return state_->simulator->DevicePath(); };
    }

    s.view.choice.port = QString::fromStdString(s.options.port);
    s.view.choice.baudIndex = s.options.baudIndex;
    s.view.choice.autoBaud = s.options.autoBaud;
    s.view.connecting = true;
    const std::string doing = "cannot connect to the phone on " + s.options.port;
    s.guarded(doing, [&] { s.link->ButtonInitClick(); });
    s.view.connecting = false;
    const std::string panel = s.view.Panel(0).toStdString();
    if (!s.link->VaComm1.IsOpen() || panel != phone::texts::kConnected) {
        s.link->VaComm1.Close();
        std::string advice =
            "check the cable, that the phone is on, and the rate (--baud auto tries every rate)";
        if (panel == phone::texts::kRefused)
            advice = "the phone answers ERROR: check that it takes AT commands and that its SIM is unlocked";
        throw InputError(doing + ": " + panel + " - " + advice);
    }
}

PhoneTransport::~PhoneTransport() = default;

void PhoneTransport::send(const std::string& number, const std::string& text) {
    State& s = *state_;
    const std::string doing = "cannot send to " + number;
    s.view.sendAnswered = false;
    s.guarded(doing, [&] { s.link->Wysylaj({number, text, false}); });
    // The window's guard gives the operator time; here the phone's answer ends the wait.
    s.link->Timer1.stop();
    const bool answered = s.waitFor(
        doing,
        [&] { return s.view.sendAnswered || s.link->ResultCode == "ERROR" || s.link->ResultCode == "RESET"; },
        Clock::now() + s.options.timing.sendAnswer);
    if (!answered)
        throw InputError(
            doing + ": the phone did not answer within " +
            std::to_string(std::chrono::ceil<std::chrono::seconds>(s.options.timing.sendAnswer).count()) +
            " s");
    if (!s.view.sendAnswered)
        throw InputError(doing + ": the phone refused the message (" + s.link->ResultCode + ")");
}

std::optional<Received> PhoneTransport::receive(const std::string& number,
                                                const std::function<bool(const Received&)>& wanted,
                                                Clock::time_point deadline) {
    State& s = *state_;
    std::optional<Kept> taken;
    const auto find = [&] {
        for (auto it = s.view.kept.begin(); it != s.view.kept.end(); ++it) {
            if (sameSubscriber(it->message.sender, number) && wanted(it->message)) {
                taken = std::move(*it);
                s.view.kept.erase(it);
                return true;
            }
        }
        return false;
    };
    if (!s.waitFor("waiting for " + number, find, deadline)) return std::nullopt;
    if (!taken->index.empty()) {
        s.guarded("cannot delete message " + taken->index + " from the phone",
                  [&] { s.link->Kasuj_sms(taken->index); });
        if (s.link->ResultCode != "OK" && s.options.log)
            s.options.log("the phone did not delete message " + taken->index + " (" + s.link->ResultCode +
                          ")");
    }
    return taken->message;
}

std::string PhoneTransport::name() const {
    return state_->options.port;
}

} // namespace tool
