/*
 * Drives a Linux serial terminal as an event-raising component. Open opens the device
 * non-blocking, takes exclusive use, saves the old settings and applies the line settings; when
 * any event is monitored it also creates an eventfd and starts an event thread. That thread polls
 * the device, moves bytes into input_ and gathers detected events into pendingMask_ under lock_,
 * and posts one hand-over at a time to the thread that owns sink_, where takeHandover raises the
 * handlers. generation_ rises at every Open and Close, so a hand-over queued for an earlier
 * opening is dropped. Without monitored events Read, InQueue and WaitForInput pull bytes from the
 * driver themselves.
 */
#include "vacomm.h"

#include "line.h"

#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace serial {

// Holds the terminal settings found at open so Close can put them back; it exists only while the
// port is open.
struct TVaComm::Session {
    line::Saved saved;
};

namespace {

using Clock = std::chrono::steady_clock;

// Replaces only the first occurrence of the marker; a template without it comes back unchanged.
std::string replaced(std::string_view templ, std::string_view marker, std::string_view value) {
    std::string out(templ);
    const auto pos = out.find(marker);
    if (pos != std::string::npos) out.replace(pos, marker.size(), value);
    return out;
}

// A modem-control request that the device does not know: a pseudo-terminal has no DTR or RTS.
bool noModemLines(int e) {
    return e == ENOTTY || e == EINVAL || e == EOPNOTSUPP || e == 515 /* ENOIOCTLCMD */;
}

// The device has gone (unplugged, or the other end of a pseudo-terminal closed).
bool deviceGone(int e) {
    return e == EIO || e == ENXIO || e == ENODEV || e == EBADF;
}

// Event bits follow the enumerator's ordinal, the same shift kModemEvents in threadBody uses.
std::uint32_t bitOf(TVaCommEvent e) {
    return 1u << static_cast<unsigned>(e);
}

// Maps the priority to a nice value for the event thread, from 19 (least favoured) to -20 (most);
// tpNormal's 0 makes threadBody leave the priority alone.
int niceOf(TThreadPriority p) {
    switch (p) {
    case TThreadPriority::tpIdle:
        return 19;
    case TThreadPriority::tpLowest:
        return 10;
    case TThreadPriority::tpLower:
        return 5;
    case TThreadPriority::tpNormal:
        return 0;
    case TThreadPriority::tpHigher:
        return -5;
    case TThreadPriority::tpHighest:
        return -10;
    case TThreadPriority::tpTimeCritical:
        return -20;
    }
    return 0;
}

} // namespace

// %d is filled first, then %s with strerror's text for the same code, each at its first
// occurrence.
std::string ErrorText(std::string_view templ, int code) {
    return replaced(replaced(templ, "%d", std::to_string(code)), "%s", std::strerror(code));
}

std::string PortErrorText(std::string_view templ, std::string_view device) {
    return replaced(templ, "%s", device);
}

// The numeric rate handed to line::Apply; 0 only for a value outside the enumeration.
int BaudrateValue(TVaBaudrate rate) {
    switch (rate) {
    case TVaBaudrate::br110:
        return 110;
    case TVaBaudrate::br300:
        return 300;
    case TVaBaudrate::br600:
        return 600;
    case TVaBaudrate::br1200:
        return 1200;
    case TVaBaudrate::br2400:
        return 2400;
    case TVaBaudrate::br4800:
        return 4800;
    case TVaBaudrate::br9600:
        return 9600;
    case TVaBaudrate::br14400:
        return 14400;
    case TVaBaudrate::br19200:
        return 19200;
    case TVaBaudrate::br38400:
        return 38400;
    case TVaBaudrate::br56000:
        return 56000;
    case TVaBaudrate::br57600:
        return 57600;
    case TVaBaudrate::br115200:
        return 115200;
    case TVaBaudrate::br128000:
        return 128000;
    case TVaBaudrate::br256000:
        return 256000;
    }
    return 0;
}

// ---- settings groups ----

void TVaPersistent::EndUpdate() {
    // An extra EndUpdate leaves the count at zero and still fires OnChange; the outermost one
    // fires it once for everything changed inside the update.
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ == 0 && OnChange) OnChange();
}

// Changes made between BeginUpdate and EndUpdate raise nothing here; EndUpdate raises a single
// OnChange for all of them.
void TVaPersistent::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange();
}

// Negative sizes become 0 and an unchanged size raises nothing; a change reaches lineChanged,
// which reconfigures an open port and retakes ReadSize as the input-buffer capacity.
void TVaBuffers::SetReadSize(int v) {
    v = std::max(v, 0);
    if (v == readSize_) return;
    readSize_ = v;
    Changed();
}

void TVaBuffers::SetWriteSize(int v) {
    v = std::max(v, 0);
    if (v == writeSize_) return;
    writeSize_ = v;
    Changed();
}

// Time-outs call no Changed: nothing on the terminal depends on them, and Write reads WriteTimeout
// afresh on each call.
void TVaBuffers::SetReadTimeout(int v) {
    readTimeout_ = std::max(v, 0);
}
void TVaBuffers::SetWriteTimeout(int v) {
    writeTimeout_ = std::max(v, 0);
}

// BeginUpdate and EndUpdate fold the four sets into one OnChange, so an open port is reconfigured
// once.
void TVaBuffers::Assign(const TVaBuffers& other) {
    BeginUpdate();
    SetReadSize(other.readSize_);
    SetWriteSize(other.writeSize_);
    SetReadTimeout(other.readTimeout_);
    SetWriteTimeout(other.writeTimeout_);
    EndUpdate();
}

void TVaEventChars::SetXonChar(char c) {
    if (c == xon_) return;
    xon_ = c;
    Changed();
}

void TVaEventChars::SetXoffChar(char c) {
    if (c == xoff_) return;
    xoff_ = c;
    Changed();
}

void TVaEventChars::SetErrorChar(char c) {
    if (c == error_) return;
    error_ = c;
    Changed();
}

void TVaEventChars::SetEventChar(char c) {
    if (c == event_) return;
    event_ = c;
    Changed();
}

void TVaEventChars::Assign(const TVaEventChars& other) {
    BeginUpdate();
    SetXonChar(other.xon_);
    SetXoffChar(other.xoff_);
    SetErrorChar(other.error_);
    SetEventChar(other.event_);
    EndUpdate();
}

// ---- the component ----

TVaComm::TVaComm(ErrorHandler onError) : sink_(std::make_unique<QObject>()), onError_(std::move(onError)) {
    // Changes to the buffer sizes or event characters reach an open terminal the same way a line
    // setter's do.
    buffers_.OnChange = [this] { lineChanged(); };
    eventChars_.OnChange = [this] { lineChanged(); };
}

TVaComm::~TVaComm() {
    // destroying_ stops Close from raising OnClose into handlers while the object is being torn
    // down.
    destroying_ = true;
    Close();
}

// An unchanged value does nothing; a new one is stored and, when the port is open, written to the
// terminal at once through lineChanged.
#define TRX1_LINE_SETTER(Name, member)                                                                       \
    void TVaComm::Set##Name(decltype(member) v) {                                                            \
        if (v == member) return;                                                                             \
        member = v;                                                                                          \
        lineChanged();                                                                                       \
    }
TRX1_LINE_SETTER(Baudrate, baudrate_)
TRX1_LINE_SETTER(Parity, parity_)
TRX1_LINE_SETTER(Databits, databits_)
TRX1_LINE_SETTER(Stopbits, stopbits_)
TRX1_LINE_SETTER(FlowControl, flowControl_)
TRX1_LINE_SETTER(Options, options_)
TRX1_LINE_SETTER(DTRControl, dtrControl_)
TRX1_LINE_SETTER(RTSControl, rtsControl_)
#undef TRX1_LINE_SETTER

#define TRX1_CLOSED_SETTER(Name, member)                                                                     \
    void TVaComm::Set##Name(decltype(member) v) {                                                            \
        if (v == member) return;                                                                             \
        if (IsOpen()) throw EVaCommError(std::string(texts::kPortOpen));                                     \
        member = std::move(v);                                                                               \
    }
TRX1_CLOSED_SETTER(PortNum, portNum_)
TRX1_CLOSED_SETTER(DeviceName, deviceName_)
TRX1_CLOSED_SETTER(MonitorEvents, monitorEvents_)
TRX1_CLOSED_SETTER(Priority, priority_)
TRX1_CLOSED_SETTER(SyncEvents, syncEvents_)
#undef TRX1_CLOSED_SETTER

bool TVaComm::IsOpen() const {
    // The descriptor is the only open flag: -1 whenever the port is closed.
    return fd_ >= 0;
}

std::string TVaComm::GetDeviceName() const {
    // The first %d in DeviceName is replaced by PortNum; a name without it is used as it stands.
    return replaced(deviceName_, "%d", std::to_string(portNum_));
}

void TVaComm::Loaded() {
    if (autoOpen_) Open();
}

void TVaComm::snapshotSettings() {
    // Copies the settings the event thread consults, so it never touches the settings groups;
    // callers hold lock_. The capacity is at least 1, so a ReadSize of 0 cannot stop all reading.
    rxCapacity_ = static_cast<std::size_t>(std::max(buffers_.ReadSize(), 1));
    rxEventChar_ = eventChars_.EventChar();
    nullStrip_ = options_.Contains(TVaCommOption::coNullStrip);
    dsrSensitive_ = options_.Contains(TVaCommOption::coDsrSensitivity);
    monitorBits_ = monitorEvents_.Bits();
}

void TVaComm::lineChanged() {
    // A closed port is configured later by Open; holding lock_ keeps the event thread from reading
    // while the settings are half changed.
    if (!IsOpen()) return;
    std::lock_guard lk(lock_);
    writeLineConfig(fd_);
    snapshotSettings();
}

void TVaComm::writeLineConfig(int fd) {
    line::Settings s;
    s.baud = BaudrateValue(baudrate_);
    switch (databits_) {
    case TVaDatabits::db4:
        // 4 bits are passed on as they are; line::Apply refuses them with EINVAL, which becomes a
        // kDcb error.
        s.dataBits = 4;
        break;
    case TVaDatabits::db5:
        s.dataBits = 5;
        break;
    case TVaDatabits::db6:
        s.dataBits = 6;
        break;
    case TVaDatabits::db7:
        s.dataBits = 7;
        break;
    case TVaDatabits::db8:
        s.dataBits = 8;
        break;
    }
    switch (parity_) {
    case TVaParity::paNone:
        s.parity = line::Parity::None;
        break;
    case TVaParity::paOdd:
        s.parity = line::Parity::Odd;
        break;
    case TVaParity::paEven:
        s.parity = line::Parity::Even;
        break;
    case TVaParity::paMark:
        s.parity = line::Parity::Mark;
        break;
    case TVaParity::paSpace:
        s.parity = line::Parity::Space;
        break;
    }
    switch (stopbits_) {
    case TVaStopbits::sb1:
        s.stopBits = line::StopBits::One;
        break;
    case TVaStopbits::sb15:
        s.stopBits = line::StopBits::OneAndHalf;
        break;
    case TVaStopbits::sb2:
        s.stopBits = line::StopBits::Two;
        break;
    }
    // Linux's only hardware handshake is RTS/CTS; it serves both the flow-control mode and an RTS
    // line used for input handshake. DTR/DSR handshake has no Linux equivalent: DTR is then raised.
    s.rtsCts = flowControl_ == TVaFlowControl::fcRtsCts || rtsControl_ == TVaRTSControl::rtsHandshake;
    s.xonXoff = flowControl_ == TVaFlowControl::fcXonXoff;
    s.parityCheck = options_.Contains(TVaCommOption::coParityCheck);
    s.xonChar = static_cast<unsigned char>(eventChars_.XonChar());
    s.xoffChar = static_cast<unsigned char>(eventChars_.XoffChar());
    // The modem lines are driven only after the line settings took.
    if (const int e = line::Apply(fd, s)) throw EVaCommError(ErrorText(texts::kDcb, e));

    // A pseudo-terminal refuses modem-line requests; those refusals are ignored, and any other
    // failure throws.
    const auto drive = [fd](int bit, bool on) {
        if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !noModemLines(errno))
            throw EVaCommError(ErrorText(texts::kDcb, errno));
    };
    // With DTR/DSR flow control DTR is held high whatever DTRControl says, and dtrHandshake
    // likewise just raises it.
    if (flowControl_ != TVaFlowControl::fcDtrDsr) {
        switch (dtrControl_) {
        case TVaDTRControl::dtrDisable:
            drive(TIOCM_DTR, false);
            break;
        case TVaDTRControl::dtrEnable:
        case TVaDTRControl::dtrHandshake:
            drive(TIOCM_DTR, true);
            break;
        }
    } else {
        drive(TIOCM_DTR, true);
    }
    // Under RTS/CTS flow control, and in rtsHandshake mode, RTS is left alone for the driver's
    // handshake.
    if (flowControl_ != TVaFlowControl::fcRtsCts) {
        switch (rtsControl_) {
        case TVaRTSControl::rtsDisable:
        case TVaRTSControl::rtsToggle: // raised by Write only while it transmits
            drive(TIOCM_RTS, false);
            break;
        case TVaRTSControl::rtsEnable:
            drive(TIOCM_RTS, true);
            break;
        case TVaRTSControl::rtsHandshake:
            break;
        }
    }
}

void TVaComm::Open() {
    if (IsOpen()) throw EVaCommError(std::string(texts::kPortOpen));
    const std::string path = GetDeviceName();
    // O_NONBLOCK keeps open from waiting on the modem lines and makes every later read and write
    // return at once.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // Failures are sorted for the caller: a missing path is NoDevice with kInvalidPort,
        // permission and busy errors get their own kinds, and anything else is None with
        // kCantOpen.
        if (e == ENOENT || e == ENODEV || e == ENXIO || e == ENOTDIR || e == ENAMETOOLONG)
            throw EVaCommError(PortErrorText(texts::kInvalidPort, path), OpenFailure::NoDevice);
        OpenFailure failure = OpenFailure::None;
        if (e == EACCES || e == EPERM) failure = OpenFailure::NoPermission;
        if (e == EBUSY) failure = OpenFailure::InUse;
        throw EVaCommError(PortErrorText(texts::kCantOpen, path), failure);
    }
    // Exclusive use: an advisory lock that also keeps off programs running as root (which TIOCEXCL
    // does not stop), then no further opens of the terminal. The lock comes first, so that a port
    // held by another program is left as that program set it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        throw EVaCommError(PortErrorText(texts::kCantOpen, path), OpenFailure::InUse);
    }
    // flock refuses the open only when another holder has the lock; a lock that fails for another
    // reason lets the open go on.
    ioctl(fd, TIOCEXCL);
    auto session = std::make_unique<Session>();
    // Its result is not checked: a failed save leaves saved invalid, and Restore then does
    // nothing.
    line::Save(fd, session->saved);
    int wakeFd = -1;
    try {
        writeLineConfig(fd);
        // Buffer sizes: the input buffer is the component's own (Buffers.ReadSize); Linux has no
        // settable driver buffers. Time-outs: the line is non-blocking and reads return at once.
        if (!monitorEvents_.Empty()) {
            // The eventfd exists only when events are monitored, and its presence decides below
            // whether the event thread starts.
            wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (wakeFd < 0) throw EVaCommError(ErrorText(texts::kEventMask, errno));
        }
    } catch (...) {
        // A failed opening leaves the terminal as it was found: its settings, exclusive use given
        // up (it outlives this descriptor while anyone else holds the terminal), the lock released.
        line::Restore(fd, session->saved);
        ioctl(fd, TIOCNXCL);
        ::close(fd);
        // The original error goes on to the caller once the terminal has been put back.
        throw;
    }

    // All shared state is reset in one locked step, and generation_ rises so hand-overs posted for
    // an earlier opening are dropped by takeHandover.
    std::uint64_t generation = 0;
    {
        std::lock_guard lk(lock_);
        fd_ = fd;
        wakeFd_ = wakeFd;
        session_ = std::move(session);
        ++generation_;
        generation = generation_;
        input_.clear();
        pendingMask_ = 0;
        pendingLost_ = false;
        lostError_ = 0;
        inFlight_ = false;
        lost_ = false;
        stop_ = false;
        latchedErrors_ = 0;
        txWatch_ = false;
        snapshotSettings();
        serial_icounter_struct ic{};
        // A driver without TIOCGICOUNT leaves errorCounters_ false and line errors are never
        // detected; otherwise the counts at open are the baseline, and only later increases count.
        errorCounters_ = ioctl(fd, TIOCGICOUNT, &ic) == 0;
        if (errorCounters_) {
            counters_[0] = ic.frame;
            counters_[1] = ic.overrun;
            counters_[2] = ic.parity;
            counters_[3] = ic.brk;
            counters_[4] = ic.buf_overrun;
        }
        int lines = 0;
        // -1 marks modem lines that cannot be read; the thread then never polls for modem-status
        // changes.
        modemLines_ = ioctl(fd, TIOCMGET, &lines) == 0 ? lines : -1;
        threadRunning_ = wakeFd >= 0;
    }
    // The thread starts after lock_ is released and carries this opening's generation; OnOpen is
    // raised last, guarded, on the caller's thread.
    if (wakeFd >= 0) thread_ = std::thread(&TVaComm::threadBody, this, generation);
    raise(OnOpen);
}

void TVaComm::wake() {
    // A write to the eventfd ends the event thread's poll at once; the write's result is ignored.
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

void TVaComm::Close() {
    if (!IsOpen()) return;
    {
        std::lock_guard lk(lock_);
        // stop_ is set before the wake so the thread sees it when it retakes lock_ after poll
        // returns, and WaitForInput callers woken below see it too.
        stop_ = true;
    }
    wake();
    inputArrived_.notify_all();
    // The event thread never waits for the user-interface thread, so joining cannot deadlock
    // against a hand-over in flight; a queued one is recognised as stale by its generation.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lk(lock_);
        // Settings are restored before the descriptor is closed, and generation_ rises again so a
        // hand-over already queued finds itself stale.
        if (session_) line::Restore(fd_, session_->saved);
        // Exclusive mode outlives this descriptor while anyone else holds the terminal open (the
        // simulated phone holds its own end): give it up, or the next opening would be refused.
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
        if (wakeFd_ >= 0) ::close(wakeFd_);
        wakeFd_ = -1;
        session_.reset();
        ++generation_;
        input_.clear();
        // Frees the input buffer's storage between openings.
        input_.shrink_to_fit();
        pendingMask_ = 0;
        pendingLost_ = false;
        inFlight_ = false;
        lost_ = false;
        stop_ = false;
        latchedErrors_ = 0;
        txWatch_ = false;
        threadRunning_ = false;
    }
    inputArrived_.notify_all();
    if (!destroying_) raise(OnClose);
}

bool TVaComm::ThreadRunning() const {
    std::lock_guard lk(lock_);
    return threadRunning_;
}

void TVaComm::raise(const std::function<void(TVaComm&)>& handler) {
    // Handlers run through Guarded, so an exception from OnOpen or OnClose goes to the component's
    // error handler instead of out of Open or Close.
    if (handler) Guarded(onError_, [&] { handler(*this); });
}

void TVaComm::modemLine(int bit, bool on, std::string_view errorTemplate) {
    // A closed port ignores the request, and a pseudo-terminal's refusal is ignored too.
    if (!IsOpen()) return;
    std::lock_guard lk(lock_);
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !noModemLines(errno))
        throw EVaCommError(ErrorText(errorTemplate, errno));
}

void TVaComm::SetDTR(bool on) {
    // In handshake mode the line belongs to the driver, so manual control throws.
    if (dtrControl_ == TVaDTRControl::dtrHandshake) throw EVaCommError(std::string(texts::kManualDtr));
    modemLine(TIOCM_DTR, on, texts::kCommFunction);
}

void TVaComm::SetRTS(bool on) {
    if (rtsControl_ == TVaRTSControl::rtsHandshake) throw EVaCommError(std::string(texts::kManualRts));
    modemLine(TIOCM_RTS, on, texts::kCommFunction);
}

// Fills input_ from the driver up to rxCapacity_ in chunks of at most 1024 bytes and returns how
// many were kept; callers hold lock_. A failure other than EINTR or EAGAIN sets lost and
// lostError_.
int TVaComm::readIntoBuffer(int fd, bool& lost) {
    int total = 0;
    char chunk[1024];
    while (input_.size() < rxCapacity_) {
        const std::size_t room = std::min(sizeof chunk, rxCapacity_ - input_.size());
        const ssize_t n = ::read(fd, chunk, room);
        if (n > 0) {
            if (dsrSensitive_) {
                int lines = 0;
                // While DSR is low a chunk already taken from the driver is discarded, not kept
                // for later.
                if (ioctl(fd, TIOCMGET, &lines) == 0 && !(lines & TIOCM_DSR)) continue;
            }
            for (ssize_t i = 0; i < n; ++i) {
                // Stripped NULs are not counted, so a chunk of NULs alone returns 0 and raises no
                // ceRxChar.
                if (nullStrip_ && chunk[i] == '\0') continue;
                input_ += chunk[i];
                ++total;
            }
            continue;
        }
        if (n == 0) break; // nothing more waiting (a raw line reads 0, not EAGAIN)
        if (errno == EINTR) continue;
        if (errno == EAGAIN) break;
        lost = true;
        lostError_ = errno;
        break;
    }
    return total;
}

// Sets a bit for each driver counter that moved since the last look and stores the new values, so
// each increase is reported once; callers hold lock_. A failed ioctl reports nothing and keeps the
// old baseline.
int TVaComm::lineErrorBits(int fd) {
    serial_icounter_struct ic{};
    if (ioctl(fd, TIOCGICOUNT, &ic) != 0) return 0;
    int bits = 0;
    if (ic.frame != counters_[0]) bits |= line_errors::kFrame;
    if (ic.overrun != counters_[1]) bits |= line_errors::kOverrun;
    if (ic.parity != counters_[2]) bits |= line_errors::kParity;
    if (ic.brk != counters_[3]) bits |= line_errors::kBreak;
    if (ic.buf_overrun != counters_[4]) bits |= line_errors::kRxOver;
    counters_[0] = ic.frame;
    counters_[1] = ic.overrun;
    counters_[2] = ic.parity;
    counters_[3] = ic.brk;
    counters_[4] = ic.buf_overrun;
    return bits;
}

void TVaComm::threadBody(std::uint64_t generation) {
    // Only a non-zero nice value is applied, to this thread alone through its thread id; a refused
    // setpriority is ignored.
    if (const int nice = niceOf(priority_); nice != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
    int fd = -1;
    int wakeFd = -1;
    {
        // fd and wakeFd are copied once: they stay open until Close has joined this thread.
        std::lock_guard lk(lock_);
        fd = fd_;
        wakeFd = wakeFd_;
    }
    constexpr std::uint32_t kModemEvents = (1u << static_cast<unsigned>(TVaCommEvent::ceCts)) |
                                           (1u << static_cast<unsigned>(TVaCommEvent::ceDsr)) |
                                           (1u << static_cast<unsigned>(TVaCommEvent::ceRing)) |
                                           (1u << static_cast<unsigned>(TVaCommEvent::ceRlsd));
    for (;;) {
        short want = 0;
        int timeout = -1;
        {
            std::lock_guard lk(lock_);
            if (stop_) break;
            // A full input buffer is left to the driver's own buffer and flow control.
            want = input_.size() < rxCapacity_ ? POLLIN : 0;
            // The modem-status lines and the draining of the output have no descriptor to wait on:
            // they are looked at in short steps, and only while someone watches them.
            if (txWatch_)
                timeout = 10;
            else if ((monitorBits_ & kModemEvents) && modemLines_ >= 0)
                timeout = 100;
        }
        // The eventfd lets a wake from Write, Read or Close end the wait; with no events requested
        // poll still reports a hang-up or error on the device.
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, want, 0}};
        if (::poll(fds, 2, timeout) < 0) {
            // A wait that fails is started again, after a pause so that it cannot spin.
            if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        bool post = false;
        bool lost = false;
        {
            std::lock_guard lk(lock_);
            if (stop_) break;
            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                // Drains the eventfd counter so the next poll blocks again.
                [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
            }
            std::uint32_t mask = 0;
            const std::size_t before = input_.size();
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
                if (readIntoBuffer(fd, lost) > 0) {
                    mask |= bitOf(TVaCommEvent::ceRxChar);
                    // ceRxFlag is raised only when the event character is among the bytes just
                    // read, not those already buffered.
                    if (std::string_view(input_).substr(before).find(rxEventChar_) != std::string_view::npos)
                        mask |= bitOf(TVaCommEvent::ceRxFlag);
                    // ceRx80Full at 80% of capacity: with a capacity of 1000, 800 buffered bytes
                    // raise it.
                    if (input_.size() * 10 >= rxCapacity_ * 8) mask |= bitOf(TVaCommEvent::ceRx80Full);
                    inputArrived_.notify_all();
                }
                // A hang-up or error on the device marks the line lost; lostError_ becomes EIO
                // when the read recorded no errno.
                if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                    lost = true;
                    if (lostError_ == 0) lostError_ = EIO;
                }
            }
            // Line errors are latched, and Write and Read refuse until CheckErrors has read and
            // cleared them.
            if (errorCounters_ && !lost) {
                if (const int bits = lineErrorBits(fd)) {
                    latchedErrors_ |= bits;
                    mask |= bitOf(TVaCommEvent::ceError);
                    if (bits & line_errors::kBreak) mask |= bitOf(TVaCommEvent::ceBreak);
                }
            }
            if (txWatch_ && !lost) {
                int waiting = 0;
                // ceTxEmpty fires once the driver's output queue is empty, or its size cannot be
                // read; watching then stops until the next Write.
                if (ioctl(fd, TIOCOUTQ, &waiting) != 0 || waiting == 0) {
                    txWatch_ = false;
                    mask |= bitOf(TVaCommEvent::ceTxEmpty);
                }
            }
            if ((monitorBits_ & kModemEvents) && modemLines_ >= 0 && !lost) {
                int lines = 0;
                if (ioctl(fd, TIOCMGET, &lines) == 0) {
                    const int changed = lines ^ modemLines_;
                    if (changed & TIOCM_CTS) mask |= bitOf(TVaCommEvent::ceCts);
                    if (changed & TIOCM_DSR) mask |= bitOf(TVaCommEvent::ceDsr);
                    // Ring is raised only when RI rises; the other lines raise on any change.
                    if ((changed & TIOCM_RNG) && (lines & TIOCM_RNG)) mask |= bitOf(TVaCommEvent::ceRing);
                    if (changed & TIOCM_CD) mask |= bitOf(TVaCommEvent::ceRlsd);
                    modemLines_ = lines;
                }
            }
            // Events detected but not monitored are dropped here.
            pendingMask_ |= mask & monitorBits_;
            if (lost) {
                lost_ = true;
                pendingLost_ = true;
                inputArrived_.notify_all();
            }
            // One event at a time: the next is handed over once the user-interface thread has
            // taken this one; what happens meanwhile is gathered into it.
            if ((pendingMask_ != 0 || pendingLost_) && !inFlight_) {
                inFlight_ = true;
                post = true;
            }
        }
        // The hand-over is posted after lock_ has been released.
        if (post) postHandover(generation);
        // A vanished device is reported once and never waited on again, so nothing spins.
        if (lost) break;
    }
    std::lock_guard lk(lock_);
    // Tells ThreadRunning the loop has ended, whether by stop_ or a lost device.
    threadRunning_ = false;
}

void TVaComm::postHandover(std::uint64_t generation) {
    // The queued call runs takeHandover on the thread that owns sink_; the generation names the
    // opening that posted it.
    QMetaObject::invokeMethod(
        sink_.get(), [this, generation] { takeHandover(generation); }, Qt::QueuedConnection);
}

void TVaComm::takeHandover(std::uint64_t generation) {
    std::uint32_t bits = 0;
    bool lost = false;
    int lostError = 0;
    {
        std::lock_guard lk(lock_);
        if (generation != generation_) return; // the port was closed since
        bits = pendingMask_;
        lost = pendingLost_;
        lostError = lostError_;
        pendingMask_ = 0;
        pendingLost_ = false;
        // Clearing inFlight_ lets the event thread post the next hand-over, which carries whatever
        // gathers meanwhile.
        inFlight_ = false;
    }
    const TVaCommEvents mask = TVaCommEvents::FromBits(bits);
    switch (syncEvents_) {
    case TVaSyncEvents::seByMethod:
        // seByMethod delivers the whole mask in one call.
        Guarded(onError_, [&] { handleMask(mask); });
        break;
    case TVaSyncEvents::seByMessage: {
        // Two messages: the received characters first, then the rest of the mask.
        TVaCommEvents rest = mask;
        rest.Exclude(TVaCommEvent::ceRxChar);
        if (mask.Contains(TVaCommEvent::ceRxChar))
            Guarded(onError_, [&] { handleMask(TVaCommEvents{TVaCommEvent::ceRxChar}); });
        if (!rest.Empty()) {
            QMetaObject::invokeMethod(
                sink_.get(),
                [this, generation, rest] {
                    bool current = false;
                    {
                        std::lock_guard lk(lock_);
                        current = generation == generation_;
                    }
                    // The second message checks the generation again, since the port may have
                    // closed between the two.
                    if (current) Guarded(onError_, [&] { handleMask(rest); });
                },
                Qt::QueuedConnection);
        }
        break;
    }
    }
    // A lost device is reported after the events, once, as a kRead error through the error
    // handler.
    if (!lost) return;
    Guarded(onError_, [&] { throw EVaCommError(ErrorText(texts::kRead, lostError)); });
    // The application's handler closes the port; without one it is closed here, so that a vanished
    // device never leaves the component half open.
    bool current = false;
    {
        std::lock_guard lk(lock_);
        current = generation == generation_;
    }
    // Skipped when the handler has already closed the port, which moved the generation on.
    if (current) Guarded(onError_, [&] { Close(); });
}

void TVaComm::handleMask(TVaCommEvents mask) {
    if (mask.Contains(TVaCommEvent::ceRxChar)) {
        // OnRxChar gets the whole buffered count, not only the bytes just read, and is not called
        // when the buffer has been emptied meanwhile.
        const int count = InQueue();
        if (count > 0 && OnRxChar) OnRxChar(*this, count);
        mask.Exclude(TVaCommEvent::ceRxChar);
    }
    if (mask.Empty()) return;
    // CheckErrors reads and clears the latched errors and raises OnError; the remaining handlers
    // then run in the fixed order below, whatever order the events came in.
    if (mask.Contains(TVaCommEvent::ceError)) CheckErrors();
    const std::pair<TVaCommEvent, std::function<void(TVaComm&)>*> order[] = {
        {TVaCommEvent::ceRxFlag, &OnRxFlag},     {TVaCommEvent::ceCts, &OnCts},
        {TVaCommEvent::ceDsr, &OnDsr},           {TVaCommEvent::ceRing, &OnRing},
        {TVaCommEvent::ceRlsd, &OnRlsd},         {TVaCommEvent::ceTxEmpty, &OnTxEmpty},
        {TVaCommEvent::ceBreak, &OnBreak},       {TVaCommEvent::cePErr, &OnPErr},
        {TVaCommEvent::ceRx80Full, &OnRx80Full}, {TVaCommEvent::ceEvent1, &OnEvent1},
        {TVaCommEvent::ceEvent2, &OnEvent2},
    };
    for (const auto& [event, handler] : order)
        if (mask.Contains(event) && *handler) (*handler)(*this);
}

int TVaComm::Write(const char* data, int count) {
    std::unique_lock lk(lock_);
    // lastWriteError_ tells why fewer bytes went out: EBADF closed, EIO a line or write error,
    // ETIMEDOUT the time-out, 0 success.
    lastWriteError_ = fd_ < 0 ? EBADF : 0;
    if (fd_ < 0 || count <= 0) return 0;
    // Latched line errors refuse the write until CheckErrors has reported and cleared them; lock_
    // is released first because ReadErrors takes it again.
    if (latchedErrors_ != 0) {
        lastWriteError_ = EIO;
        lk.unlock();
        CheckErrors();
        return 0;
    }
    const bool toggle = rtsControl_ == TVaRTSControl::rtsToggle;
    int rts = TIOCM_RTS;
    // In rtsToggle mode RTS is raised for the transmission and dropped once the output queue
    // drains or the deadline passes.
    if (toggle) ioctl(fd_, TIOCMBIS, &rts);
    // A write time-out of 0 gives up at the first full driver buffer.
    const auto deadline = Clock::now() + std::chrono::milliseconds(buffers_.WriteTimeout());
    int written = 0;
    int failure = 0;
    while (written < count) {
        const ssize_t n = ::write(fd_, data + written, static_cast<std::size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            failure = errno;
            break;
        }
        // The driver's buffer is full: wait for room until the write time-out. Bytes handed over by
        // then are on their way; the rest is not written, so nothing outlives the caller's buffer.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    if (toggle) {
        while (Clock::now() < deadline) {
            int waiting = 0;
            if (ioctl(fd_, TIOCOUTQ, &waiting) != 0 || waiting == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ioctl(fd_, TIOCMBIC, &rts);
    }
    // Watching for ceTxEmpty starts only after bytes went out, and the wake makes the thread
    // switch to 10 ms polling at once.
    if (written > 0 && monitorEvents_.Contains(TVaCommEvent::ceTxEmpty)) {
        txWatch_ = true;
        wake();
    }
    if (failure == 0) {
        if (written < count) lastWriteError_ = ETIMEDOUT;
        return written;
    }
    lastWriteError_ = EIO;
    lk.unlock();
    // A hard write failure is first checked as a line error: if CheckErrors found one, OnError has
    // reported it and Write returns 0; otherwise a kWrite error is thrown.
    if (CheckErrors()) return 0;
    throw EVaCommError(ErrorText(texts::kWrite, failure));
}

bool TVaComm::WriteText(std::string_view text) {
    // True only when every byte went out; a partial write returns false without throwing.
    return Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
}

int TVaComm::Read(char* buffer, int count) {
    std::unique_lock lk(lock_);
    if (fd_ < 0 || count <= 0) return 0;
    if (latchedErrors_ != 0) {
        lk.unlock();
        CheckErrors();
        return 0;
    }
    if (monitorEvents_.Empty()) {
        // Without an event thread nobody else moves the driver's bytes into the input buffer.
        bool lost = false;
        readIntoBuffer(fd_, lost);
        // A lost line fails Read only once the buffer is empty: bytes already received are handed
        // out first.
        if (lost && input_.empty()) {
            const int e = lostError_;
            lk.unlock();
            if (CheckErrors()) return 0;
            throw EVaCommError(ErrorText(texts::kRead, e));
        }
    }
    const std::size_t n = std::min(static_cast<std::size_t>(count), input_.size());
    const bool wasFull = input_.size() >= rxCapacity_;
    std::memcpy(buffer, input_.data(), n);
    input_.erase(0, n);
    // The event thread stops reading while the buffer is full; tell it there is room again.
    if (wasFull && n > 0) wake();
    return static_cast<int>(n);
}

std::string TVaComm::ReadText() {
    // Sized by InQueue, which also pulls from the driver when there is no event thread; the Read
    // may still return fewer.
    std::string text(static_cast<std::size_t>(InQueue()), '\0');
    if (text.empty()) return text;
    text.resize(static_cast<std::size_t>(Read(text.data(), static_cast<int>(text.size()))));
    return text;
}

int TVaComm::InQueue() {
    std::lock_guard lk(lock_);
    if (fd_ < 0) return 0;
    // With no event thread, asking the size is what moves the driver's bytes into the buffer; a
    // lost line is not reported here.
    if (monitorEvents_.Empty()) {
        bool lost = false;
        readIntoBuffer(fd_, lost);
    }
    return static_cast<int>(input_.size());
}

TVaCommStatus TVaComm::ReadErrors() {
    TVaCommStatus status;
    std::lock_guard lk(lock_);
    if (fd_ < 0) return status;
    // Combines the errors latched by the event thread with counter changes since; clearing the
    // latch lets Write and Read proceed again.
    status.Errors = latchedErrors_ | (errorCounters_ ? lineErrorBits(fd_) : 0);
    latchedErrors_ = 0;
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) == 0) {
        if (lines & TIOCM_CTS) status.Flags |= line_status::kCts;
        if (lines & TIOCM_DSR) status.Flags |= line_status::kDsr;
        if (lines & TIOCM_RNG) status.Flags |= line_status::kRing;
        if (lines & TIOCM_CD) status.Flags |= line_status::kRlsd;
    }
    status.InQue = static_cast<int>(input_.size());
    int waiting = 0;
    if (ioctl(fd_, TIOCOUTQ, &waiting) == 0) {
        status.OutQue = waiting;
    } else if (!noModemLines(errno) && !deviceGone(errno)) {
        // A vanished device is reported by the read path, once; anything else is reported here.
        throw EVaCommError(ErrorText(texts::kStatistics, errno));
    }
    return status;
}

bool TVaComm::CheckErrors() {
    const TVaCommStatus status = ReadErrors();
    // OnError runs guarded; the return value tells Write and Read to give 0 instead of throwing.
    if (status.Errors != 0 && OnError) Guarded(onError_, [&] { OnError(*this, status.Errors); });
    return status.Errors != 0;
}

// Waits until done accepts the bytes from fromByte onward, the time-out passes, or the port is
// lost, stopped or closed; done runs with lock_ held.
bool TVaComm::WaitForInput(int fromByte, const std::function<bool(std::string_view)>& done, int timeoutMs) {
    std::unique_lock lk(lock_);
    if (fd_ < 0) return false;
    // Negative offsets and time-outs count as 0; a time-out of 0 looks at the buffer once and
    // returns.
    const std::size_t from = static_cast<std::size_t>(std::max(fromByte, 0));
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (monitorEvents_.Empty()) {
            bool lost = false;
            readIntoBuffer(fd_, lost);
            // A read failure marks lost_, which ends the wait after one more look at the bytes
            // already read.
            if (lost) lost_ = true;
        }
        const std::string_view fresh = std::string_view(input_).substr(std::min(from, input_.size()));
        if (done(fresh)) return true;
        if (fd_ < 0 || lost_ || stop_ || Clock::now() >= deadline) return false;
        if (monitorEvents_.Empty()) {
            // Without an event thread lock_ is dropped while poll waits on the device itself, so
            // other calls are not held up.
            const int fd = fd_;
            lk.unlock();
            pollfd p{fd, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
            lk.lock();
        } else {
            // With an event thread it waits on inputArrived_, which the thread notifies on new
            // bytes or a lost line, and Close on closing.
            inputArrived_.wait_until(lk, deadline);
        }
    }
}

} // namespace serial
