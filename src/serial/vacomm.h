// TVaComm: the serial-port component. It owns one serial device, configures its line, reads and
// writes it, and runs an event thread that waits for port events and hands them to the
// user-interface thread, where the component raises its events (OnRxChar, OnError, ...).
//
// On Linux the device is a terminal device driven through termios. The event thread waits with
// poll() on the device and a wake-up descriptor and reads what arrives into the component's input
// buffer, as the driver of the original platform does; the user-interface side reads from there.
// The classes that only served the original platform's handles, events and critical sections are
// folded into this class (one mutex, one eventfd).
//
// The hand-over is a rendezvous: the event thread hands one event mask at a time to the
// user-interface thread and hands the next only once that one has been taken there; what happens
// meanwhile is gathered into it. It does not wait for the handler to return, because handlers wait
// for the phone themselves (NaPort inside the dispatcher, modal boxes) and need the events that
// follow. The event thread never blocks on the user-interface thread, so closing the port (which
// joins the thread) cannot deadlock against a hand-over in flight; a queued hand-over of a closed
// port is recognised by its generation and dropped.
#pragma once

#include "error_handler.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace serial {

// Why a device could not be opened, so that the window can tell the operator what to do about it.
enum class OpenFailure { None, NoDevice, NoPermission, InUse };

// Every failure of the device. The texts are the component's own (English), with the device path
// where the original named "COM%d".
class EVaCommError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EVaCommError(const std::string& text, OpenFailure failure)
        : std::runtime_error(text), failure_(failure) {}
    OpenFailure failure() const { return failure_; }

private:
    OpenFailure failure_ = OpenFailure::None;
};

// The templates of all error texts; "%s" after a code is the system's description of that code.
namespace texts {
inline constexpr std::string_view kPortOpen = "Can't perform this operation while port is open";
inline constexpr std::string_view kInvalidPort = "Invalid port number (%s)";
inline constexpr std::string_view kCantOpen = "Can't open device %s";
inline constexpr std::string_view kEventMask = " Error setting EventMask (%d), %s";
inline constexpr std::string_view kTimeouts = "Error setting timeouts (%d), %s";
inline constexpr std::string_view kBuffers = "Error initializing buffers (%d), %s";
inline constexpr std::string_view kCommFunction = "Error calling comm function (%d), %s";
inline constexpr std::string_view kWrite = "Write error (%d), %s";
inline constexpr std::string_view kRead = "Read error (%d), %s";
inline constexpr std::string_view kStatistics = "Error retrieving statistics (%d), %s";
inline constexpr std::string_view kManualDtr = "Manual DTR line updates not allowed.";
inline constexpr std::string_view kManualRts = "Manual RTS line updates not allowed.";
inline constexpr std::string_view kDcb = "Error writing dcb (%d), %s";
} // namespace texts

// A template with the system error `code` filled in: "%d" the code, "%s" its description.
std::string ErrorText(std::string_view templ, int code);
// A port template with the device path filled in.
std::string PortErrorText(std::string_view templ, std::string_view device);

enum class TVaBaudrate {
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
inline constexpr int kBaudrateCount = 15;
int BaudrateValue(TVaBaudrate rate); // bit/s

enum class TVaParity { paNone, paOdd, paEven, paMark, paSpace };
enum class TVaDatabits { db4, db5, db6, db7, db8 };
enum class TVaStopbits { sb1, sb15, sb2 };
enum class TVaFlowControl { fcNone, fcXonXoff, fcRtsCts, fcDtrDsr };
enum class TVaDTRControl { dtrDisable, dtrEnable, dtrHandshake };
enum class TVaRTSControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum class TVaCommOption { coContinueOnXOff, coErrorChar, coNullStrip, coParityCheck, coDsrSensitivity };
enum class TVaCommEvent {
    ceBreak,
    ceCts,
    ceDsr,
    ceError,
    ceRing,
    ceRlsd,
    ceRxChar,
    ceTxEmpty,
    ceRxFlag,
    cePErr,
    ceRx80Full,
    ceEvent1,
    ceEvent2
};
enum class TVaSyncEvents { seByMethod, seByMessage };
enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A set of enumeration values, one bit each.
template <class E> class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values) {
        for (E v : values)
            bits_ |= bit(v);
    }
    static constexpr EnumSet FromBits(std::uint32_t bits) {
        EnumSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr bool Contains(E v) const { return (bits_ & bit(v)) != 0; }
    constexpr void Include(E v) { bits_ |= bit(v); }
    constexpr void Exclude(E v) { bits_ &= ~bit(v); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint32_t Bits() const { return bits_; }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr std::uint32_t bit(E v) { return 1u << static_cast<unsigned>(v); }
    std::uint32_t bits_ = 0;
};

using TVaCommOptions = EnumSet<TVaCommOption>;
using TVaCommEvents = EnumSet<TVaCommEvent>;

// A group of settings with an update counter and one change notification to its owner.
class TVaPersistent {
public:
    virtual ~TVaPersistent() = default;
    void BeginUpdate() { ++updateCount_; }
    // Decrements the counter (not below 0) and notifies the owner when it is 0 afterwards.
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    std::function<void()> OnChange; // the owner's notification

protected:
    void Changed();

private:
    std::int32_t updateCount_ = 0;
};

class TVaBuffers : public TVaPersistent {
public:
    int ReadSize() const { return readSize_; }
    int WriteSize() const { return writeSize_; }
    int ReadTimeout() const { return readTimeout_; }
    int WriteTimeout() const { return writeTimeout_; }
    // Values are 0..2147483647; a negative value is taken as 0.
    void SetReadSize(int v);
    void SetWriteSize(int v);
    void SetReadTimeout(int v);
    void SetWriteTimeout(int v);
    void Assign(const TVaBuffers& other);

private:
    int readSize_ = 4096;
    int writeSize_ = 2048;
    int readTimeout_ = 1000;
    int writeTimeout_ = 1000;
};

class TVaEventChars : public TVaPersistent {
public:
    char XonChar() const { return xon_; }
    char XoffChar() const { return xoff_; }
    char ErrorChar() const { return error_; }
    char EventChar() const { return event_; }
    void SetXonChar(char c);
    void SetXoffChar(char c);
    void SetErrorChar(char c);
    void SetEventChar(char c);
    void Assign(const TVaEventChars& other);

private:
    char xon_ = 17;
    char xoff_ = 19;
    char error_ = 0;
    char event_ = 0;
};

// Error bits of the line, as ReadErrors gives them.
namespace line_errors {
inline constexpr int kRxOver = 0x0001;  // input buffer overflow
inline constexpr int kOverrun = 0x0002; // character buffer overrun
inline constexpr int kParity = 0x0004;
inline constexpr int kFrame = 0x0008;
inline constexpr int kBreak = 0x0010;
} // namespace line_errors

// Status flags of ReadErrors: the modem-status lines that are high.
namespace line_status {
inline constexpr int kCts = 0x01;
inline constexpr int kDsr = 0x02;
inline constexpr int kRing = 0x04;
inline constexpr int kRlsd = 0x08;
} // namespace line_status

struct TVaCommStatus {
    int Errors = 0;
    int Flags = 0;
    int InQue = 0;
    int OutQue = 0;
};

class TVaComm {
public:
    // `onError` receives every error that escapes one of the component's event handlers, and the
    // loss of the device (the application's error handler); without one they go to standard error.
    explicit TVaComm(ErrorHandler onError = {});
    void SetErrorHandler(ErrorHandler onError) { onError_ = std::move(onError); }
    ~TVaComm();
    TVaComm(const TVaComm&) = delete;
    TVaComm& operator=(const TVaComm&) = delete;

    // Properties, in their published order.
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool v) { autoOpen_ = v; }
    TVaBaudrate Baudrate() const { return baudrate_; }
    void SetBaudrate(TVaBaudrate v);
    TVaParity Parity() const { return parity_; }
    void SetParity(TVaParity v);
    TVaDatabits Databits() const { return databits_; }
    void SetDatabits(TVaDatabits v);
    TVaStopbits Stopbits() const { return stopbits_; }
    void SetStopbits(TVaStopbits v);
    // PortNum fills the "%d" of DeviceName. Both are refused while open: on Linux the device name
    // carries the port's path, so changing it changes the port.
    int PortNum() const { return portNum_; }
    void SetPortNum(int v);
    const std::string& DeviceName() const { return deviceName_; }
    void SetDeviceName(std::string v);
    TVaCommEvents MonitorEvents() const { return monitorEvents_; }
    void SetMonitorEvents(TVaCommEvents v);
    TVaBuffers& Buffers() { return buffers_; }
    TVaEventChars& EventChars() { return eventChars_; }
    TVaFlowControl FlowControl() const { return flowControl_; }
    void SetFlowControl(TVaFlowControl v);
    TVaCommOptions Options() const { return options_; }
    void SetOptions(TVaCommOptions v);
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority v);
    TVaDTRControl DTRControl() const { return dtrControl_; }
    void SetDTRControl(TVaDTRControl v);
    TVaRTSControl RTSControl() const { return rtsControl_; }
    void SetRTSControl(TVaRTSControl v);
    TVaSyncEvents SyncEvents() const { return syncEvents_; }
    void SetSyncEvents(TVaSyncEvents v);

    // Events, in their published order. They are raised on the user-interface thread; an error that
    // escapes one goes to the application's error handler.
    std::function<void(TVaComm&)> OnOpen;
    std::function<void(TVaComm&)> OnClose;
    std::function<void(TVaComm&)> OnCts;
    std::function<void(TVaComm&)> OnDsr;
    std::function<void(TVaComm&)> OnRlsd;
    std::function<void(TVaComm&)> OnRing;
    std::function<void(TVaComm&)> OnBreak;
    std::function<void(TVaComm&, int Errors)> OnError;
    std::function<void(TVaComm&, int Count)> OnRxChar;
    // Raised only for attached receivers, which this program does not use; kept for completeness.
    std::function<void(TVaComm&, const char* Data, int Count)> OnRxBuf;
    std::function<void(TVaComm&)> OnRxFlag;
    std::function<void(TVaComm&)> OnTxEmpty;
    std::function<void(TVaComm&)> OnPErr; // no printer errors on Linux: never raised
    std::function<void(TVaComm&)> OnRx80Full;
    std::function<void(TVaComm&)> OnEvent1; // device-specific events: never raised on Linux
    std::function<void(TVaComm&)> OnEvent2;

    void Open();
    void Close();
    bool IsOpen() const;
    // Opens the port when AutoOpen is set; the owner calls it once its settings are in place.
    void Loaded();

    void SetDTR(bool on);
    void SetRTS(bool on);
    int Write(const char* data, int count);
    bool WriteText(std::string_view text);
    // Why the last Write gave fewer bytes than asked: ETIMEDOUT when the line took nothing more
    // within the write time-out, EIO when a line error was pending, EBADF when the port was closed;
    // 0 after a complete write.
    int LastWriteError() const { return lastWriteError_; }
    int Read(char* buffer, int count);
    std::string ReadText();
    int InQueue();
    TVaCommStatus ReadErrors();
    bool CheckErrors();
    // DeviceName with PortNum in place of its "%d".
    std::string GetDeviceName() const;

    // Waits, without processing any user-interface events, until `done` holds for the input
    // waiting beyond its first `from` bytes (take InQueue before writing a command, so that a quick
    // answer is not missed), or `timeoutMs` pass, or the device is closed or lost. Gives whether
    // `done` held. The bytes stay in the input buffer for the receive path.
    bool WaitForInput(int from, const std::function<bool(std::string_view)>& done, int timeoutMs);

    // True while an event thread runs (tests check that none spins after the device vanished).
    bool ThreadRunning() const;

private:
    struct Session;

    void lineChanged();
    void writeLineConfig(int fd);
    void modemLine(int bit, bool on, std::string_view errorTemplate);
    void threadBody(std::uint64_t generation);
    void postHandover(std::uint64_t generation);
    void takeHandover(std::uint64_t generation);
    void handleMask(TVaCommEvents mask);
    void raise(const std::function<void(TVaComm&)>& handler);
    void wake();
    int readIntoBuffer(int fd, bool& lost); // with lock_ held
    int lineErrorBits(int fd);              // with lock_ held
    void snapshotSettings();                // with lock_ held

    bool autoOpen_ = false;
    TVaBaudrate baudrate_ = TVaBaudrate::br1200;
    TVaParity parity_ = TVaParity::paNone;
    TVaDatabits databits_ = TVaDatabits::db8;
    TVaStopbits stopbits_ = TVaStopbits::sb1;
    int portNum_ = 0;
    std::string deviceName_ = "/dev/ttyS%d";
    TVaCommEvents monitorEvents_{TVaCommEvent::ceError, TVaCommEvent::ceRxChar, TVaCommEvent::ceTxEmpty};
    TVaBuffers buffers_;
    TVaEventChars eventChars_;
    TVaFlowControl flowControl_ = TVaFlowControl::fcRtsCts;
    TVaCommOptions options_;
    TThreadPriority priority_ = TThreadPriority::tpNormal;
    TVaDTRControl dtrControl_ = TVaDTRControl::dtrEnable;
    TVaRTSControl rtsControl_ = TVaRTSControl::rtsEnable;
    TVaSyncEvents syncEvents_ = TVaSyncEvents::seByMethod;

    // The message sink on the user-interface thread: hand-overs are queued calls to it, so those
    // still queued when the component is destroyed are dropped with it.
    std::unique_ptr<QObject> sink_;
    ErrorHandler onError_;
    bool destroying_ = false;
    int lastWriteError_ = 0;

    // Everything below is shared with the event thread and guarded by lock_.
    mutable std::mutex lock_;
    std::condition_variable inputArrived_;
    int fd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    bool threadRunning_ = false;
    bool stop_ = false;
    std::uint64_t generation_ = 0; // counts openings; a hand-over of an earlier one is stale
    std::string input_;            // received bytes not yet read
    std::uint32_t pendingMask_ = 0;
    bool pendingLost_ = false;
    int lostError_ = 0;
    bool inFlight_ = false;
    bool lost_ = false;
    int latchedErrors_ = 0; // line errors not yet fetched by ReadErrors; reads and writes fail meanwhile
    bool errorCounters_ = false;
    int counters_[5] = {};
    int modemLines_ = -1;
    bool txWatch_ = false;
    // Copies of the settings the event thread reads.
    std::size_t rxCapacity_ = 4096;
    char rxEventChar_ = 0;
    bool nullStrip_ = false;
    bool dsrSensitive_ = false;
    std::uint32_t monitorBits_ = 0;
    std::unique_ptr<Session> session_;
};

} // namespace serial
