// Everything a phone may print on the serial line, fed to the phone link's dispatcher one byte at a
// time and all at once: lines split across reads or joined in one read are handled the same way.
#include "fuzz_check.h"

#include "pdu/numbers.h"
#include "phone/phone_link.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// Writes down everything the link shows, in order; questions are answered "no".
class RecordingView : public phone::LinkView {
public:
    void SetPanel(int index, const QString& text) override {
        panels_[index & 3] = text;
        log.push_back("panel " + std::to_string(index) + ": " + text.toStdString());
    }
    QString Panel(int index) const override { return panels_[index & 3]; }
    void SetFormEnabled(bool enabled) override { log.push_back(enabled ? "enabled" : "disabled"); }
    void SetControlEnabled(phone::Control c, bool enabled) override {
        log.push_back("control " + std::to_string(static_cast<int>(c)) + (enabled ? " on" : " off"));
    }
    phone::ConnectionChoice Connection() const override { return {}; }
    void SelectBaud(int index) override { log.push_back("baud " + std::to_string(index)); }
    void SetPortItems(const QStringList&) override { log.push_back("ports"); }
    QString ObjectNumber() const override { return "+48000000000"; }
    bool DeliveryReport() const override { return false; }
    void ShowMessage(const QString& text) override { log.push_back("message " + text.toStdString()); }
    void ShowInformation(const QString& text) override { log.push_back("information " + text.toStdString()); }
    bool AskYesNo(const QString& title, const QString& text) override {
        log.push_back("question " + title.toStdString() + " " + text.toStdString());
        return false;
    }
    void ShowMessageWindow(const phone::ReceivedMessage& m) override { shown("window", m); }
    void ShowStatusWindow(const phone::ReceivedMessage& m) override { shown("status", m); }
    void Odczyt1(const phone::ReceivedMessage& m) override { shown("reply", m); }
    module::Variant CurrentVariant() const override { return variant; }
    void SwitchVariant(module::Variant v) override {
        log.push_back("variant " + std::string(module::variantName(v)));
        variant = v;
    }
    void shown(const char* where, const phone::ReceivedMessage& m) {
        log.push_back(std::string(where) + " " + m.index.toStdString() + " " + m.sender.toStdString() + " " +
                      m.time.toStdString() + " " + m.text.toStdString());
    }

    module::Variant variant = module::Variant::Trx1;

    std::vector<std::string> log;

private:
    QString panels_[4];
};

phone::Timing instant() {
    phone::Timing t;
    t.answerTimeoutMs = 1;
    t.sendGuardMs = 1;
    t.sliceMs = 1;
    t.probeFailPauseMs = 0;
    t.promptTimeoutMs = 1;
    return t;
}

struct Run {
    RecordingView view;
    std::unique_ptr<phone::PhoneLink> link = std::make_unique<phone::PhoneLink>(view, instant());

    // Gives false once the link has stopped on an error, as the application's handler stops it.
    bool feed(std::string_view bytes) {
        try {
            link->Receive(bytes);
            return true;
        } catch (const pdu::ConversionError& e) {
            view.log.push_back(std::string("undecodable ") + e.what());
        } catch (const phone::LinkClosed&) {
            // A line that makes the link ask the phone something, while no port is open.
            view.log.push_back("closed");
        }
        return false;
    }

    std::vector<std::string> state() const {
        const phone::PhoneLink& l = *link;
        return {l.RxLine,
                l.InfoLine,
                l.ResultCode,
                l.MessageIndex,
                l.SenderNumber,
                l.MessageTime,
                l.MessageText,
                l.PduExpected ? "pdu" : "",
                l.ReadPending ? "read" : ""};
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    Run split;
    for (std::size_t i = 0; i < bytes.size() && split.feed(bytes.substr(i, 1)); ++i) {
    }
    Run joined;
    joined.feed(bytes);

    fuzz::check(split.view.log == joined.view.log, "split and joined input show different things");
    fuzz::check(split.state() == joined.state(), "split and joined input leave different states");
    return 0;
}
