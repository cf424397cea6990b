#include "phone_link.h"

#include "lines.h"
#include "ports.h"

#include "module/commands.h"
#include "module/model.h"
#include "module/reply.h"
#include "module/routing.h"
#include "pdu/decoder.h"
#include "pdu/encoder.h"
#include "pdu/numbers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace phone {

namespace {

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

bool has(const std::string& line, std::string_view text) {
    return line.find(text) != std::string::npos;
}

// The line from 1-based position `pos` to its end ("" when it is shorter).
std::string from(const std::string& line, std::size_t pos) {
    return line.size() >= pos ? line.substr(pos - 1) : "";
}

} // namespace

PhoneLink::PhoneLink(LinkView& view, Timing timing, serial::ErrorHandler onError)
    : view_(view), timing_(timing), onError_(std::move(onError)) {
    VaComm1.SetErrorHandler(onError_);
    VaComm1.SetBaudrate(serial::TVaBaudrate::br9600);
    VaComm1.SetPortNum(1);
    VaComm1.SetDeviceName("");
    VaComm1.SetFlowControl(serial::TVaFlowControl::fcNone);
    VaComm1.SetRTSControl(serial::TVaRTSControl::rtsDisable);
    VaComm1.OnOpen = [this](serial::TVaComm&) { VaComm1Open(); };
    VaComm1.OnClose = [this](serial::TVaComm&) { VaComm1Close(); };
    VaComm1.OnRxChar = [this](serial::TVaComm&, int) { VaComm1RxChar(); };

    Timer1.setInterval(timing_.sendGuardMs);
    QObject::connect(&Timer1, &QTimer::timeout, &Timer1,
                     [this] { serial::Guarded(onError_, [this] { Timer1Timer(); }); });
    Timer2.setInterval(timing_.answerTimeoutMs);
    QObject::connect(&Timer2, &QTimer::timeout, &Timer2,
                     [this] { serial::Guarded(onError_, [this] { Timer2Timer(); }); });
    // Timer2 runs from start-up, so it fires once about four seconds later.
    Timer2.start();
}

PhoneLink::~PhoneLink() {
    // Closing at shutdown raises no OnClose.
    VaComm1.OnClose = nullptr;
    VaComm1.OnRxChar = nullptr;
    VaComm1.Close();
}

void PhoneLink::setPanel(int index, const char* text) {
    view_.SetPanel(index, QString::fromUtf8(text));
}
void PhoneLink::setPanel(int index, const std::string& text) {
    view_.SetPanel(index, q(text));
}

// ---- connecting ----

void PhoneLink::SzukajComy(const std::string& sysClassTty) {
    const auto ports = SerialPorts(sysClassTty);
    if (!ports) {
        view_.ShowMessage(QString::fromUtf8(texts::kNoPorts));
        return;
    }
    QStringList items;
    for (const std::string& p : *ports)
        items << q(p);
    items << q(std::string(kSimulatorItem));
    view_.SetPortItems(items);
}

void PhoneLink::slice() {
    // Waits one slice while processing every event that comes (serial hand-overs, timers, paint).
    // Every wait for events has a timer armed that ends it by the slice's end: a timer that fired
    // a little before the deadline (a coarse one may fire 5 % early; a precise one started just
    // before the deadline was taken fires a hair before it) is armed again for what is left, so
    // that no wait is left to the next event from elsewhere, which may be seconds away.
    const QDeadlineTimer deadline(timing_.sliceMs, Qt::PreciseTimer);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    do {
        if (!wake.isActive()) wake.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } while (!deadline.hasExpired());
}

void PhoneLink::write(std::string_view bytes) {
    if (!VaComm1.IsOpen()) throw LinkClosed();
    std::string out;
    if (escapePending_) out += '\x1B';
    out += bytes;
    if (!VaComm1.WriteText(out)) writeFailed(VaComm1.LastWriteError());
    escapePending_ = false;
}

void PhoneLink::writeFailed(int error) {
    // Bytes that never left are not waited for: the exchange ends here, reported as the line's error.
    if (error == EBADF) throw LinkClosed();
    throw serial::EVaCommError(serial::ErrorText(serial::texts::kWrite, error == 0 ? EIO : error));
}

int PhoneLink::DelaySlices(int n) {
    // n / 20 rounded half to even, counted in steps of 20: see Timing::sliceMs.
    const int limit = static_cast<int>(std::nearbyint(n / 20.0));
    int slices = 0;
    for (int k = 0; k < limit; k += 20)
        ++slices;
    return slices;
}

void PhoneLink::Delay(int n) {
    for (int i = DelaySlices(n); i > 0; --i)
        slice();
}

void PhoneLink::NaPort(std::string_view command) {
    ResultCode.clear();
    if (!VaComm1.IsOpen()) {
        setPanel(0, texts::kNotConnected);
        throw LinkClosed();
    }
    write(command);
    // Keeps an earlier start: the timer may still run from start-up.
    if (!Timer2.isActive()) Timer2.start();
    while (ResultCode.empty()) {
        Delay(20);
        if (ResultCode.empty() && !VaComm1.IsOpen()) {
            Timer2.stop();
            throw LinkClosed();
        }
    }
    Timer2.stop();
    if (ResultCode == "CZAS") setPanel(0, texts::kTimeout);
}

std::string PhoneLink::devicePath(const QString& portText) {
    const std::string text = portText.trimmed().toStdString();
    if (text == kSimulatorItem && StartSimulator) return StartSimulator();
    return DevicePathOf(text);
}

void PhoneLink::setLines(const ConnectionChoice& choice) {
    VaComm1.SetDTR(choice.dtr);
    VaComm1.SetRTS(choice.rts);
}

void PhoneLink::ButtonInitClick() {
    // Cleared at the end; an error that ends the attempt early leaves it for AfterError to see.
    connecting_ = true;
    ServiceCentre.clear();
    ResultCode.clear();
    // Enabled again at the end, or by the application's handler when an error ends this early.
    view_.SetFormEnabled(false);
    setPanel(3, "");
    const ConnectionChoice choice = view_.Connection();
    VaComm1.SetDeviceName(devicePath(choice.port));
    VaComm1.SetBaudrate(static_cast<serial::TVaBaudrate>(choice.baudIndex));
    setLines(choice);
    setPanel(0, texts::kTrying);

    if (choice.autoBaud) {
        view_.SetControlEnabled(Control::CheckBox2, false);
        view_.SetControlEnabled(Control::DTR, false);
        view_.SetControlEnabled(Control::RTS, false);
        setPanel(0, texts::kSearching);
        setPanel(1, "");
        bool connected = false;
        for (int i = kBaudCount - 1; i >= 0 && !connected; --i) {
            view_.SelectBaud(i);
            VaComm1.SetBaudrate(static_cast<serial::TVaBaudrate>(i));
            VaComm1.Open();
            setPanel(0, std::string(texts::kRate) + kBaudTexts[i]);
            setLines(choice);
            NaPort("AT\r\n");
            Delay(4000);
            NaPort("AT\r\n");
            if (ResultCode == "OK") {
                ResultCode.clear();
                setPanel(1, texts::kPortOpen);
                Init_komorki();
                connected = true;
            } else {
                setPanel(0, texts::kNoModem);
                VaComm1.Close();
                Delay(4000);
            }
        }
        if (!connected) {
            view_.SetControlEnabled(Control::ButtonInit, true);
            view_.SetControlEnabled(Control::CheckBox2, true);
            view_.SetControlEnabled(Control::DTR, true);
            view_.SetControlEnabled(Control::RTS, true);
        }
    } else {
        view_.SetControlEnabled(Control::CheckBox2, false);
        view_.SetControlEnabled(Control::DTR, false);
        view_.SetControlEnabled(Control::RTS, false);
        VaComm1.Open();
        setLines(choice);
        NaPort("AT+IFC=0,0\r\n");
        Delay(1000);
        NaPort("AT\r");
        if (ResultCode == "OK") {
            ResultCode.clear();
            setPanel(0, texts::kInitialising);
            setPanel(1, texts::kPortOpen);
            Init_komorki();
        } else if (ResultCode == "ERROR") {
            // The port stays open and the controls disabled until a list is clicked.
            setPanel(0, texts::kRefused);
        } else {
            setPanel(0, texts::kNoModem);
            std::this_thread::sleep_for(std::chrono::milliseconds(timing_.probeFailPauseMs));
            VaComm1.Close();
            view_.SetControlEnabled(Control::ButtonInit, true);
            view_.SetControlEnabled(Control::CheckBox2, true);
            view_.SetControlEnabled(Control::DTR, true);
            view_.SetControlEnabled(Control::RTS, true);
        }
    }
    view_.SetFormEnabled(true);
    connecting_ = false;
}

void PhoneLink::Init_komorki() {
    NaPort("AT+CNMI?\r\n");
    // The mode is the character two places after the first ":" ("+CNMI: 2,1,0,0,0" gives "2").
    const std::size_t colon = InfoLine.find(':');
    const std::size_t at = colon == std::string::npos ? 1 : colon + 2;
    const std::string mode = at < InfoLine.size() ? InfoLine.substr(at, 1) : "";
    NaPort("AT+CSCS=\"GSM\"\r\n");
    NaPort("AT+CNMI=3,1\r\n");
    if (ResultCode == "ERROR") NaPort("AT+CNMI=1,1\r\n");
    if (ResultCode == "ERROR") NaPort("AT+CNMI=" + mode + ",1\r\n");
    NaPort("AT+CPMS=?\r\n");
    // The first storage named: two characters after the first double quote.
    const std::size_t quote = InfoLine.find('"');
    const std::string storage =
        InfoLine.substr(quote == std::string::npos ? 0 : std::min(quote + 1, InfoLine.size()), 2);
    ResultCode.clear();
    NaPort("AT+CPMS=\"" + storage + "\"\r\n");
    ResultCode.clear();
    setPanel(0, texts::kConnected);
    view_.SetControlEnabled(Control::Button31, true);
    view_.SetControlEnabled(Control::Button34, true);
    view_.SetControlEnabled(Control::Button35, true);
}

void PhoneLink::PortClick() {
    VaComm1.Close();
    setPanel(0, texts::kDisconnected);
    setPanel(1, texts::kPressConnect);
    view_.SetControlEnabled(Control::ComboBox1, true);
    view_.SetControlEnabled(Control::CheckBox2, true);
    view_.SetControlEnabled(Control::DTR, true);
    view_.SetControlEnabled(Control::RTS, true);
}

void PhoneLink::PortChange() {
    const std::string path = devicePath(view_.Connection().port);
    // Typing another port while connected disconnects, as picking one does.
    if (VaComm1.IsOpen() && path != VaComm1.DeviceName()) PortClick();
    VaComm1.SetDeviceName(path);
}

void PhoneLink::ComboBox1Click() {
    VaComm1.Close();
    setPanel(0, texts::kDisconnected);
    setPanel(1, texts::kPressConnect);
    view_.SetControlEnabled(Control::CheckBox2, true);
    view_.SetControlEnabled(Control::DTR, true);
    view_.SetControlEnabled(Control::RTS, true);
}

void PhoneLink::ComboBox1Change() {
    VaComm1.SetBaudrate(static_cast<serial::TVaBaudrate>(view_.Connection().baudIndex));
}

void PhoneLink::CheckBox2Click() {
    view_.SetControlEnabled(Control::ComboBox1, !view_.Connection().autoBaud);
}

void PhoneLink::resetDispatcher() {
    RxLine.clear();
    rxPending_.clear();
    rxHead_ = 0;
    PduExpected = false;
    ReadPending = false;
    listed_.clear();
    listedReading_.clear();
    listedStarted_ = false;
    reads_.clear();
}

void PhoneLink::VaComm1Open() {
    // A new connection starts with a clean dispatcher, whatever the last one left behind.
    resetDispatcher();
    setPanel(1, texts::kPortOpen);
    view_.SetControlEnabled(Control::ButtonInit, false);
}

void PhoneLink::VaComm1Close() {
    setPanel(1, texts::kPortClosed);
    view_.SetControlEnabled(Control::ButtonInit, true);
    view_.SetControlEnabled(Control::Button35, false);
    view_.SetControlEnabled(Control::Button31, false);
    view_.SetControlEnabled(Control::Button34, false);
}

void PhoneLink::Timer2Timer() {
    ResultCode = "CZAS";
    Timer2.stop();
}

// ---- receiving ----

void PhoneLink::VaComm1RxChar() {
    Receive(VaComm1.ReadText());
}

void PhoneLink::Receive(std::string_view bytes) {
    rxPending_ += bytes;
    try {
        // A dispatch that re-enters the event loop (a message box, a nested NaPort) receives the
        // characters that follow from this same queue, so every line is dispatched whole, alone
        // and in order. Each line leaves RxLine before it is dispatched, so nothing is glued to a
        // line whose handling failed.
        while (rxHead_ < rxPending_.size()) {
            const char c = rxPending_[rxHead_++];
            if (c == '\n') continue;
            if (c != '\r') {
                RxLine += c;
                continue;
            }
            std::string line;
            line.swap(RxLine);
            Odbior(line);
        }
    } catch (...) {
        // An error ends the handling of the characters in hand; the port is closed by the handler.
        rxPending_.clear();
        rxHead_ = 0;
        throw;
    }
    if (rxHead_ >= rxPending_.size()) {
        rxPending_.clear();
        rxHead_ = 0;
    }
}

void PhoneLink::Odbior(const std::string& line) {
    const bool cnmi = has(line, "+CNMI:");
    const bool command = has(line, "Command");
    const bool ok = has(line, "OK");
    const bool error = has(line, "ERROR");
    const bool cmti = has(line, "+CMTI:");
    const bool cmgr = has(line, "+CMGR:");
    const bool cmgl = has(line, "+CMGL:");
    const bool cpin = has(line, "+CPIN:");
    const bool creg = has(line, "+CREG:");
    const bool cds = has(line, "+CDS:");
    const bool cdsi = has(line, "+CDSI:");
    const bool cmgs = has(line, "+CMGS:");
    const bool ring = has(line, "RING");
    const bool cpms = IsStorageList(line);

    if (cpms) InfoLine = line;
    if (cnmi) InfoLine = line;
    if (ring) view_.ShowInformation(QString::fromUtf8(texts::kRing));
    if (PduExpected) {
        // Consumed before the message is handled: a line arriving while its window is open is
        // not taken for a PDU, and a PDU that cannot be decoded leaves no header state behind.
        PduExpected = false;
        OdbiorPdu(line);
    }
    if (command) ResultCode = "RESET";
    if (cmgs) setPanel(0, texts::kSent);
    if (ok) ResultCode = "OK";
    if (error) ResultCode = "ERROR";
    if (cpin) InfoLine = from(line, 8);
    if (creg) InfoLine = line.size() >= 11 ? line.substr(10, 1) : "";
    if (cds) {
        PduExpected = true;
        pduStored_ = false;
    }
    if (cmgl) {
        MessageIndex = ListingIndex(line);
        if (!MessageIndex.empty()) listed_.push_back(MessageIndex);
        ReadPending = true;
    }
    if (cmgr) {
        PduExpected = true;
        pduStored_ = true;
        // The message that arrives is the one of the oldest read still unanswered.
        if (!reads_.empty()) {
            MessageIndex = reads_.front();
            reads_.pop_front();
        }
    }
    // The index is the number after the storage name, however the phone spells the line; a line
    // without one names no message to read.
    if (cmti) {
        MessageIndex = IndicationIndex(line, "+CMTI:");
        if (!MessageIndex.empty()) read(MessageIndex);
    }
    if (cdsi) {
        MessageIndex = IndicationIndex(line, "+CDSI:");
        if (!MessageIndex.empty()) {
            reads_.push_back(MessageIndex);
            NaPort("AT+CMGR=" + MessageIndex + "\r\n");
        }
    }
    // The final result of a listed message's read lets the next one go.
    if (!listedReading_.empty() && (ok || error)) listedReading_.clear();
    fetchListed();
}

void PhoneLink::fetchListed() {
    // Every message of a listing is read in turn, each once the previous one's final result has
    // arrived and its handling has ended; the first once the listing itself ended with "OK".
    if (!ReadPending || routing_ > 0 || !listedReading_.empty() || listed_.empty()) return;
    if (!(ResultCode == "OK" || (listedStarted_ && ResultCode == "ERROR"))) return;
    listedReading_ = listed_.front();
    listed_.pop_front();
    ReadPending = !listed_.empty();
    listedStarted_ = true;
    MessageIndex = listedReading_;
    read(MessageIndex);
}

void PhoneLink::read(const std::string& index) {
    reads_.push_back(index);
    write("AT+CMGR=" + index + "\r\n");
}

void PhoneLink::Kasuj_sms(const std::string& index) {
    // A message that was never stored has nothing to delete; "AT+CMGD=" alone would be refused.
    if (!index.empty()) NaPort("AT+CMGD=" + index + "\r\n");
    setPanel(0, "");
    // A message that arrived meanwhile stays the one in hand.
    if (MessageIndex == index) MessageIndex.clear();
}

void PhoneLink::Button35Click() {
    listed_.clear();
    listedReading_.clear();
    listedStarted_ = false;
    ReadPending = false;
    NaPort("AT+CMGL=4\r\n");
    if (MessageIndex.empty()) setPanel(0, texts::kNoMessages);
}

void PhoneLink::OdbiorPdu(const std::string& line) {
    ++routing_;
    struct Leave {
        PhoneLink& link;
        ~Leave() { --link.routing_; }
    } leave{*this};
    // The index this message was read with, taken now: a message arriving while a window or a
    // question of this one is open overwrites MessageIndex. A report the phone passed on without
    // storing it ("+CDS:") has no index, so nothing can be deleted in its name.
    const std::string index = pduStored_ ? MessageIndex : std::string();
    pdu::DecodedMessage msg;
    try {
        msg = pdu::SMSDecoder(line);
    } catch (const pdu::ConversionError&) {
        // One damaged message must not cost the connection: the operator is told which one it is
        // and may delete it, and the messages after it are read as usual.
        setPanel(0, texts::kNewSms);
        const QString text = index.empty() ? QString::fromUtf8(texts::kUndecodableUnstored)
                                           : QString::fromUtf8(texts::kUndecodable).arg(q(index));
        const QString unknown = QString::fromUtf8(texts::kUnknown);
        view_.ShowMessageWindow({q(index), unknown, unknown, text});
        setPanel(0, "");
        return;
    }
    SenderNumber = msg.SenderNumber;
    MessageTime = msg.MessageTime;
    setPanel(0, texts::kMessageFrom + SenderNumber);

    const module::RouteChoice choice = module::routeOf(msg.text);
    // A reply is handed on from its keyword: the readers count positions from there.
    const std::string reply = msg.text.substr(choice.from);
    const auto handed = [&](const std::string& text) {
        return ReceivedMessage{q(index), q(SenderNumber), q(MessageTime), q(text)};
    };
    const auto readReply = [&](const char* panel) {
        setPanel(0, panel + SenderNumber);
        view_.Odczyt1(handed(reply));
        setPanel(0, "");
    };
    switch (choice.route) {
    case module::Route::StatusReply:
        setPanel(0, texts::kStatusReply);
        MessageText = reply;
        view_.ShowStatusWindow(handed(MessageText));
        setPanel(0, "");
        break;
    case module::Route::Confirmation:
        setPanel(0, texts::kConfirmed + SenderNumber);
        Kasuj_sms(index);
        setPanel(0, "");
        break;
    case module::Route::Parameters:
        readReply(texts::kParametersFrom);
        break;
    case module::Route::Numbers:
        readReply(texts::kNumbersFrom);
        break;
    case module::Route::GprsZizoR:
    case module::Route::GprsVaduD: {
        const bool zizo = choice.route == module::Route::GprsZizoR;
        const module::Variant variant = *module::replyVariant(choice.route);
        setPanel(0, (zizo ? texts::kZizoRFrom : texts::kVaduDFrom) + SenderNumber);
        if (view_.CurrentVariant() != variant) {
            // Declined, the reply stays in the phone and the status bar keeps naming it.
            if (!view_.AskYesNo(QString::fromUtf8(zizo ? texts::kZizoRTitle : texts::kVaduDTitle),
                                QString::fromUtf8(zizo ? texts::kZizoRQuestion : texts::kVaduDQuestion)))
                break;
            view_.SwitchVariant(variant);
        }
        view_.Odczyt1(handed(reply));
        setPanel(0, "");
        break;
    }
    case module::Route::OwnNumberRequest:
        setPanel(0, texts::kNewSms);
        MessageText = texts::kOwnNumberRequest;
        view_.ShowMessageWindow(handed(MessageText));
        setPanel(0, "");
        view_.AnswerOwnNumber();
        break;
    case module::Route::Message:
        setPanel(0, texts::kNewSms);
        MessageText = msg.text;
        view_.ShowMessageWindow(handed(MessageText));
        setPanel(0, "");
        break;
    }
}

// ---- sending ----

void PhoneLink::Wysylaj(const SmsRequest& sms) {
    // The guard judges this send alone: a result left from an earlier command would pass a phone
    // that never answers as a send that went well (or one that failed).
    ResultCode.clear();
    const pdu::SubmitPdu submit =
        pdu::SMSTextEncoder(ServiceCentre, sms.number, sms.text, sms.deliveryReport);
    if (VaComm1.IsOpen()) {
        view_.SetFormEnabled(false);
        setPanel(0, texts::kSending);
        const int waiting = VaComm1.InQueue();
        write("AT+CMGS=" + std::to_string(submit.length) + "\r\n");
        // The PDU goes once the phone shows its "> " prompt, not after a blind pause: a slow phone
        // would take it for a command. No events are processed meanwhile, so nothing else is
        // written in between; what arrives is dispatched afterwards. A phone that refuses the
        // command gets no PDU; one that never shows a prompt gets it after the time-out.
        bool refused = false;
        VaComm1.WaitForInput(
            waiting,
            [&refused](std::string_view in) {
                if (in.find("> ") != std::string_view::npos) return true;
                refused = in.find("ERROR") != std::string_view::npos;
                return refused;
            },
            timing_.promptTimeoutMs);
        if (!refused && !VaComm1.WriteText(submit.pdu + "\x1A")) {
            // The phone took part of the PDU and waits at its prompt for the rest: ESC makes it
            // drop the message. If even that cannot go now, the next write begins with it.
            const int error = VaComm1.LastWriteError();
            escapePending_ = true;
            if (VaComm1.IsOpen() && VaComm1.WriteText("\x1B")) escapePending_ = false;
            writeFailed(error);
        }
        // Keeps running from its earlier start when two sends follow quickly.
        if (!Timer1.isActive()) Timer1.start();
    } else {
        setPanel(0, texts::kNotConnected);
    }
    setPanel(3, " " + sms.text);
}

void PhoneLink::Timer1Timer() {
    view_.SetFormEnabled(true);
    // Wysylaj cleared the result: "ERROR" is a refusal, nothing at all a phone that never answered.
    if (ResultCode == "ERROR" || ResultCode.empty()) setPanel(0, texts::kSendFailed);
    Timer1.stop();
}

// ---- errors ----

bool PhoneLink::LineAtFault(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const serial::EVaCommError&) {
        return true;
    } catch (const LinkClosed&) {
        return true;
    } catch (const pdu::EncodeError&) {
        return false;
    } catch (const pdu::ConversionError&) {
        return false;
    } catch (const module::ValueError&) {
        return false;
    } catch (const module::ReplyError&) {
        return false;
    } catch (const OperatorError&) {
        return false;
    } catch (...) {
        // Nobody foresaw it: the dialogue with the phone may be anywhere.
        return true;
    }
}

void PhoneLink::AfterError(bool lineAtFault) {
    const bool wasOpen = VaComm1.IsOpen();
    if (lineAtFault) VaComm1.Close();
    view_.SetFormEnabled(true);
    // A connection that ended, or one that never came about, leaves the connection group as a
    // disconnected one: the operator can connect again at once.
    if (lineAtFault && (wasOpen || connecting_)) disconnected();
    connecting_ = false;
}

void PhoneLink::disconnected() {
    setPanel(0, texts::kDisconnected);
    setPanel(1, texts::kPortClosed);
    view_.SetControlEnabled(Control::ButtonInit, true);
    view_.SetControlEnabled(Control::CheckBox2, true);
    view_.SetControlEnabled(Control::DTR, true);
    view_.SetControlEnabled(Control::RTS, true);
    view_.SetControlEnabled(Control::ComboBox1, !view_.Connection().autoBaud);
}

} // namespace phone
