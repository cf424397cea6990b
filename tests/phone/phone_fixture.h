// The phone link under test: a scripted main window, the simulated phone on a real
// pseudo-terminal, and short protocol waits.
#pragma once

#include "module/commands.h"
#include "phone/phone_link.h"
#include "serial/error_handler.h"
#include "sim/sim_phone.h"

#include "fast_timing.h"
#include "qt_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Records what the phone link shows and answers its questions from a script.
class ScriptedView : public phone::LinkView {
public:
    void SetPanel(int index, const QString& text) override {
        panels[index] = text;
        if (index == 0) panel0History.push_back(text.toStdString());
    }
    QString Panel(int index) const override { return panels[index]; }
    void SetFormEnabled(bool enabled) override { formEnabled = enabled; }
    void SetControlEnabled(phone::Control control, bool enabled) override { controls[control] = enabled; }
    phone::ConnectionChoice Connection() const override { return choice; }
    void SelectBaud(int index) override {
        choice.baudIndex = index;
        baudsShown.push_back(index);
    }
    void SetPortItems(const QStringList& items) override { portItems = items; }
    void AnswerOwnNumber() override {
        ++ownNumberQuestions;
        // The window sends the answer to the object number, as its own-number button does.
        if (answerOwnNumber) answerOwnNumber();
    }
    void ShowMessage(const QString& text) override { messages.push_back(text.toStdString()); }
    void ShowInformation(const QString& text) override { informations.push_back(text.toStdString()); }
    bool AskYesNo(const QString& title, const QString& text) override {
        questions.push_back({title.toStdString(), text.toStdString()});
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowMessageWindow(const phone::ReceivedMessage& message) override { show("message", message); }
    void ShowStatusWindow(const phone::ReceivedMessage& message) override { show("status", message); }
    void Odczyt1(const phone::ReceivedMessage& message) override { show("reply", message); }
    void show(const char* kind, const phone::ReceivedMessage& message) {
        windows.push_back({message.sender.toStdString(), message.time.toStdString(),
                           message.text.toStdString(), kind, message.index.toStdString()});
        // The window is modal: whatever the test does here happens while it is open.
        if (whileWindowOpen) {
            auto action = std::move(whileWindowOpen);
            whileWindowOpen = nullptr;
            action();
        }
    }

    module::Variant CurrentVariant() const override { return variant; }
    void SwitchVariant(module::Variant v) override { variant = v; }

    bool Enabled(phone::Control c) const {
        const auto it = controls.find(c);
        return it != controls.end() && it->second;
    }
    bool Shown(const std::string& panel0) const {
        return std::find(panel0History.begin(), panel0History.end(), panel0) != panel0History.end();
    }

    struct Window {
        std::string sender;
        std::string time;
        std::string text;
        std::string kind;  // "message", "status" or "reply": which window it went to
        std::string index; // the storage index the window may delete
    };
    struct Question {
        std::string title;
        std::string text;
    };

    QString panels[4];
    std::vector<std::string> panel0History;
    bool formEnabled = true;
    std::map<phone::Control, bool> controls{
        {phone::Control::ButtonInit, true}, {phone::Control::CheckBox2, true},
        {phone::Control::DTR, true},        {phone::Control::RTS, true},
        {phone::Control::ComboBox1, true},  {phone::Control::Button31, false},
        {phone::Control::Button34, false},  {phone::Control::Button35, false},
    };
    phone::ConnectionChoice choice;
    std::vector<int> baudsShown;
    QStringList portItems{"COM1"};
    int ownNumberQuestions = 0;
    QString objectNumber = "+48000000000";
    std::function<void()> answerOwnNumber;
    std::vector<std::string> messages;
    std::vector<std::string> informations;
    std::deque<bool> answers;
    std::vector<Question> questions;
    std::vector<Window> windows;
    std::function<void()> whileWindowOpen;
    module::Variant variant = module::Variant::Trx1;
};

// A send guard that fires only when the test lets it (FireGuard), once what the guard is to find
// has been dispatched, however busy the machine is.
inline phone::Timing HeldGuard() {
    phone::Timing t = FastTiming();
    t.sendGuardMs = 600000;
    return t;
}

class PhoneLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        Start();
    }
    void TearDown() override {
        // A failure on a busy machine is read from the log alone: what went over the line and what
        // the window was shown.
        if (HasFailure() && phone) {
            std::string shown;
            for (const std::string& p : view.panel0History)
                shown += "\n  " + p;
            for (const std::string& m : view.messages)
                shown += "\n  box: " + m;
            std::cerr << "the phone received:\n"
                      << ::testing::PrintToString(phone->Received()) << "\nthe phone sent "
                      << phone->Sent().size() << " SMS; panel 0 showed:" << shown << '\n';
        }
        link.reset();
    }

    // A new phone (with `options` and `faults`) and a new link (with `timing`).
    void Start(sim::PhoneOptions options = {}, sim::Faults faults = {}, phone::Timing timing = FastTiming()) {
        link.reset();
        phone = std::make_unique<sim::SimPhone>(std::make_unique<sim::EchoModule>(), std::move(options));
        phone->SetFaults(std::move(faults));
        link = std::make_unique<phone::PhoneLink>(view, timing, [this](std::exception_ptr e) { Handle(e); });
        view.answerOwnNumber = [this] {
            const std::string number = view.objectNumber.toStdString();
            link->Wysylaj(Sms(module::ownNumberMessage(number), number));
        };
        // The answer timer's run from start-up would cut the first command short whenever setting up
        // took longer than an answer time-out, as it may on a busy machine; tests start quiet.
        link->Timer2.stop();
        link->StartSimulator = [this] { return phone->DevicePath(); };
        view.choice.port = QString::fromStdString(phone->DevicePath());
    }

    // The application's handler as far as the link is concerned: the error's text in a box (nothing
    // for the port closed under an operation, which was reported already), then the link's recovery.
    void Handle(std::exception_ptr e) {
        std::string text;
        try {
            std::rethrow_exception(e);
        } catch (const phone::LinkClosed&) {
        } catch (const std::exception& ex) {
            text = ex.what();
        }
        link->AfterError(phone::PhoneLink::LineAtFault(e));
        if (!text.empty()) view.ShowMessage(QString::fromStdString(text));
    }

    // Runs an action as the window's handlers do: an escaping error goes to the handler.
    void Run(const std::function<void()>& action) {
        serial::Guarded([this](std::exception_ptr e) { Handle(e); }, action);
    }

    // A send as the window makes one: to the object number, without a delivery report.
    static phone::SmsRequest Sms(const std::string& text, const std::string& number = "+48000000000",
                                 bool report = false) {
        return {number, text, report};
    }

    void Connect() {
        Run([this] { link->ButtonInitClick(); });
        ASSERT_EQ(view.Panel(0).toStdString(), phone::texts::kConnected);
        received_ = phone->Received().size();
    }

    // What the program wrote to the phone since Connect (or since the last call).
    std::string Written() {
        const std::string all = phone->Received();
        const std::string fresh = all.substr(std::min(received_, all.size()));
        received_ = all.size();
        return fresh;
    }

    // Lets a held send guard fire: its timer restarts with no interval.
    void FireGuard() {
        ASSERT_TRUE(link->Timer1.isActive());
        link->Timer1.setInterval(0);
    }

    // Everything the phone has received, once `expected`'s length has arrived: an action returns
    // as soon as it has written its last bytes, which the phone's thread may not have read yet.
    std::string ReceivedAsLongAs(const std::string& expected) {
        phone->WaitForReceived([&](const std::string& all) { return all.size() >= expected.size(); }, 10000);
        return phone->Received();
    }

    bool WaitForWritten(const std::string& text) {
        return WaitUntil([&] { return phone->Received().find(text, received_) != std::string::npos; });
    }

    ScriptedView view;
    std::unique_ptr<sim::SimPhone> phone;
    std::unique_ptr<phone::PhoneLink> link;
    std::size_t received_ = 0;
};

} // namespace testing_support
