// The simulated programming phone: a GSM phone on a pseudo-terminal that answers the AT dialogue
// of connecting, sending, reading, listing and deleting messages, keeps a message store, announces
// new messages with +CMTI, sends status reports, and misbehaves on demand. Behind it sits a module
// (see module.h) that receives every SMS sent to its number and may answer.
//
// The phone runs its own thread; every public operation may be called from any other thread.
#pragma once

#include "module.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// Misbehaviour on demand. Commands are matched by the beginning of their line, such as
// "AT+CNMI=3,1" or "AT+CMGS".
struct Faults {
    bool silent = false;                     // answers nothing at all
    std::vector<std::string> silentCommands; // answered with nothing
    bool echo = false;                       // echoes every received character
    std::vector<std::string> errorCommands;  // answered with ERROR
    int sendError = 0;                       // 321, 322 or 512: "+CMS ERROR: n" instead of +CMGS
    std::vector<std::string> resetCommands;  // answered with a reset line containing "Command"
    int answerDelayMs = 0;                   // a slow phone: every answer starts this late
    int splitBytes = 0;                      // answers are written in pieces of this many bytes ...
    int splitGapMs = 0;                      // ... with this pause between them
    std::vector<std::string> noiseLines;     // unsolicited lines written before every answer
    int onlyBaud = 0;                        // answers only while the line is set to this rate
    std::string vanishOn;                    // vanishes when this command arrives; "PDU" on a PDU's end
};

// A callback the phone calls on its own thread with its lock held. Setting it takes the same lock, so
// that a test or a tool may set it while the phone runs.
template <class Signature> class Callback;

template <class R, class... Args> class Callback<R(Args...)> {
public:
    explicit Callback(std::mutex& lock) : lock_(lock) {}
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    Callback& operator=(std::function<R(Args...)> f) {
        std::lock_guard lk(lock_);
        f_ = std::move(f);
        return *this;
    }
    // The phone's side, with its lock held.
    explicit operator bool() const { return static_cast<bool>(f_); }
    R operator()(Args... args) const { return f_(std::forward<Args>(args)...); }

private:
    std::mutex& lock_;
    std::function<R(Args...)> f_;
};

struct SentSms {
    std::string destination;
    std::string text;
    std::string pdu;
    int length = 0; // as announced by AT+CMGS
    int reference = 0;
};

struct StoredSms {
    int index = 0;
    std::string pdu;
    bool read = false;
};

// When the phone answers, what it reports on the line and where it keeps messages.
struct PhoneOptions {
    std::string cnmiLine = "+CNMI: 2,1,0,0,0";
    std::string cpmsTest = "+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")";
    std::string serviceCentre = "48601000310";
    std::string timeStamp = "240315101500"; // the network time of every message: YYMMDDhhmmss
    int capacity = 30;
    bool reportsStored = false; // status reports as "+CDSI:" and a stored report instead of "+CDS:"
    int reportDelayMs = 0;      // between +CMGS and the status report
    int replyDelayMs = 0;       // between +CMGS and the module's answers being announced
    bool clockTime = false;     // messages carry the machine's local time instead of timeStamp
    // What the phone tells of itself (ATI, AT+CGMI, AT+CGMM, AT+CGMR, AT+CGSN, AT+CIMI).
    std::string manufacturer = "TRX1 SIMULATOR";
    std::string model = "PHONESIM";
    std::string revision = "1.0";
    std::string imei = "356938035643809";
    std::string imsi = "260021234567890";
};

class SimPhone {
public:
    explicit SimPhone(std::unique_ptr<Module> module = std::make_unique<EchoModule>(),
                      PhoneOptions options = {});
    ~SimPhone();
    SimPhone(const SimPhone&) = delete;
    SimPhone& operator=(const SimPhone&) = delete;

    // The path of the pseudo-terminal the program opens.
    const std::string& DevicePath() const { return path_; }

    void SetFaults(Faults faults);
    Faults GetFaults() const;

    // Stores a message from `sender`; with `announce` the phone reports it with +CMTI. Gives the
    // storage index, or 0 when the store is full.
    int StoreMessage(const std::string& sender, const std::string& text, bool announce = true);
    // Stores a PDU exactly as given (a damaged one, for instance).
    int StorePdu(const std::string& pduHex, bool announce = true);
    // An SMS from `sender` arrives as the module sends it (see sim::Answer), after its delay.
    void Deliver(const std::string& sender, const Answer& answer);
    // Writes "\r\n" + line + "\r\n" now, as an unsolicited result.
    void SendLine(const std::string& line);
    // Writes bytes now, exactly as given.
    void SendRaw(const std::string& bytes);
    // The phone disappears, like an unplugged USB modem: both ends of the terminal close.
    void Vanish();
    bool Vanished() const;

    // Every command line received, without its CR, in order (PDUs are not commands).
    std::vector<std::string> Commands() const;
    // Every byte received from the program, in order.
    std::string Received() const;
    std::vector<SentSms> Sent() const;
    std::vector<StoredSms> Stored() const;

    // Waits until `done` holds for the received bytes, or `timeoutMs` pass.
    bool WaitForReceived(const std::function<bool(const std::string&)>& done, int timeoutMs) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Output {
        Clock::time_point due;
        std::string bytes;
        int indication = 0; // index announced by these bytes, for OnIndication
        bool vanish = false;
    };

    struct Delivery {
        Clock::time_point due;
        std::string pdu;
    };

    void run();
    std::string timeStamp() const;
    std::string pduOf(const std::string& sender, const Answer& answer) const;
    void deliver(const std::string& sender, const Answer& answer);        // lock_ held
    int arrive(const std::string& pdu, int announceDelayMs);              // lock_ held; -1: not announced
    void deliverDue();                                                    // lock_ held
    void onBytes(const char* data, std::size_t n);                        // lock_ held
    void onCommand(const std::string& command);                           // lock_ held
    std::string respond(const std::string& body);                         // lock_ held; body after "AT"
    void onPdu(const std::string& hex);                                   // lock_ held
    void answer(std::string bytes, int delayMs = -1, int indication = 0); // lock_ held
    void queue(std::string bytes, Clock::time_point due, int indication); // lock_ held
    int store(const std::string& pdu);                                    // lock_ held
    void announce(int index, int delayMs);                                // lock_ held
    void writeDue();                                                      // lock_ held
    void closeTerminal();                                                 // lock_ held
    void wake();
    bool matches(const std::vector<std::string>& list, const std::string& command) const;

    std::unique_ptr<Module> module_;
    PhoneOptions options_;
    std::string path_;
    int master_ = -1;
    int holder_ = -1;
    int wakeFd_ = -1;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    Faults faults_;
    bool stop_ = false;
    bool vanished_ = false;
    bool echo_ = false; // ATE1
    std::string charset_ = "GSM";
    std::string storeMemory_; // where messages arrive
    std::string memory_;      // chosen by AT+CPMS for reading, listing and deleting
    std::string line_;
    bool pduMode_ = false;
    int pduLength_ = 0;
    std::string pdu_;
    std::deque<Output> outputs_;
    std::size_t written_ = 0; // bytes of outputs_.front() already written
    std::map<int, StoredSms> store_;
    std::vector<std::string> commands_;
    std::string received_;
    std::vector<SentSms> sent_;
    int reference_ = 0;
    std::vector<Delivery> deliveries_; // answers on their way through the network
    std::thread thread_;

public:
    // Called on the phone's thread, with its lock held (they must not call back into the phone):
    // after each command line arrived, and right after the last byte of each +CMTI indication has
    // been written. They may be set at any time from any thread.
    Callback<void(const std::string& command)> OnCommand{lock_};
    Callback<void(int index)> OnIndication{lock_};
    // Called the same way for every SMS the phone has accepted for sending ...
    Callback<void(const SentSms& sms)> OnSent{lock_};
    // ... and for every SMS that arrives in the store from the network (the module's answers, a
    // stored status report, StoreMessage and StorePdu), with its storage index (0 when the store
    // was full) and PDU.
    Callback<void(int index, const std::string& pdu)> OnArrived{lock_};
};

} // namespace sim
