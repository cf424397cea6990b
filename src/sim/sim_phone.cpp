/*
 * Emulates a phone on a pseudo-terminal. The constructor opens the master end and starts a worker
 * thread that runs run(). Under lock_, that loop moves due SMS into the message store, writes due
 * output and polls the line. Bytes from the line become command lines, or the PDU after AT+CMGS.
 * respond() answers the commands; onPdu() records each sent SMS and passes it to the module. The
 * module's answers come back through deliver() as stored PDUs that +CMTI announces. Public methods
 * take lock_ and call wake(), so run() picks up their changes at once.
 */
#include "sim_phone.h"

#include "line_speed.h"
#include "sms.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr const char* kOk = "\r\nOK\r\n";
constexpr const char* kError = "\r\nERROR\r\n";
// What a phone prints when its command interpreter restarts; the program takes any line with
// "Command" in it for a reset.
constexpr const char* kResetLine = "\r\nCommand interpreter restarted\r\n";

// Frames a line the way a phone frames information and result lines: info("OK") gives
// "\r\nOK\r\n".
std::string info(const std::string& line) {
    return "\r\n" + line + "\r\n";
}

// Compares without regard to case, so "at+cmgs=20" starts with "AT+CMGS=".
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

// The number after "=" in "AT+CMGR=12"; -1 when there is none.
int argument(const std::string& command) {
    const auto eq = command.find('=');
    if (eq == std::string::npos) return -1;
    int value = 0;
    bool any = false;
    for (std::size_t i = eq + 1; i < command.size() && std::isdigit(static_cast<unsigned char>(command[i]));
         ++i) {
        value = value * 10 + (command[i] - '0');
        any = true;
        // Any digit run above 100000 gives -1 rather than a value, so a long run of digits can
        // never overflow int.
        if (value > 100000) return -1;
    }
    return any ? value : -1;
}

// The first double-quoted name in `text` ("SM" in "+CPMS: (\"SM\",\"ME\"),..."); empty when none.
std::string firstQuoted(const std::string& text) {
    const auto open = text.find('"');
    if (open == std::string::npos) return {};
    const auto close = text.find('"', open + 1);
    if (close == std::string::npos) return {};
    return text.substr(open + 1, close - open - 1);
}

// Equal length plus a case-blind prefix match is case-blind equality: "sm" names the same memory
// as "SM".
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && startsWith(a, b);
}

} // namespace

SimPhone::SimPhone(std::unique_ptr<Module> module, PhoneOptions options)
    : module_(std::move(module)), options_(std::move(options)) {
    // Incoming SMS are kept in the first memory that the +CPMS test line lists; "SM" is used when
    // that line has no quoted name.
    storeMemory_ = firstQuoted(options_.cpmsTest);
    if (storeMemory_.empty()) storeMemory_ = "SM";
    memory_ = storeMemory_;
    // The master end is non-blocking, so run() can read until EAGAIN and resume a write that did
    // not fit.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error(std::string("cannot create a pseudo-terminal: ") + std::strerror(errno));
    char name[128];
    // path_ names the slave end, which is the port the program opens.
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("cannot name the pseudo-terminal");
    path_ = name;
    // A phone's line carries raw bytes; the program sets its own settings when it opens the port.
    termios t{};
    tcgetattr(master_, &t);
    cfmakeraw(&t);
    tcsetattr(master_, TCSANOW, &t);
    // Held open so that the phone's end never sees a hang-up while the program closes and reopens
    // the port (the baud-rate search does so for every rate).
    holder_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    // The eventfd lets any thread interrupt the worker's poll so that it sees new output,
    // deliveries or stop_.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (holder_ < 0 || wakeFd_ < 0) throw std::runtime_error("cannot prepare the pseudo-terminal");
    // The module's own SMS, from AskOwnNumber or Send, arrive through Deliver on the module's
    // thread.
    module_->Attach([this](const std::string& sender, const Answer& answer) { Deliver(sender, answer); });
    // The thread starts last, once every descriptor it polls exists.
    thread_ = std::thread(&SimPhone::run, this);
}

// stop_ is set under the lock and the poll is woken, so the thread leaves its loop. The join comes
// before the descriptors are closed, so the thread never polls a closed descriptor.
SimPhone::~SimPhone() {
    {
        std::lock_guard lk(lock_);
        stop_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lk(lock_);
    closeTerminal();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void SimPhone::wake() {
    const std::uint64_t one = 1;
    // Adds one to the eventfd counter and makes it readable; run() reads it back to zero. A failed
    // write is ignored, because a counter that is not zero already wakes the poll.
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

void SimPhone::closeTerminal() {
    if (master_ >= 0) ::close(master_);
    if (holder_ >= 0) ::close(holder_);
    master_ = holder_ = -1;
}

void SimPhone::SetFaults(Faults faults) {
    std::lock_guard lk(lock_);
    faults_ = std::move(faults);
}

Faults SimPhone::GetFaults() const {
    std::lock_guard lk(lock_);
    return faults_;
}

int SimPhone::StoreMessage(const std::string& sender, const std::string& text, bool announceIt) {
    // The time stamp is the fixed one from the options, or the clock time when clockTime is set.
    return StorePdu(DeliverPdu(options_.serviceCentre, sender, text, timeStamp()), announceIt);
}

int SimPhone::StorePdu(const std::string& pduHex, bool announceIt) {
    std::lock_guard lk(lock_);
    // A delay of -1 stores the SMS without a +CMTI line. The result is 0 when the store is full.
    const int index = arrive(pduHex, announceIt ? 0 : -1);
    wake();
    return index;
}

void SimPhone::Deliver(const std::string& sender, const Answer& answer) {
    std::lock_guard lk(lock_);
    deliver(sender, answer);
    wake();
}

std::string SimPhone::timeStamp() const {
    // With clockTime set, the stamp is twelve digits: the last two of the year, then month, day,
    // hour, minute and second, two digits each, in local time.
    if (!options_.clockTime) return options_.timeStamp;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

std::string SimPhone::pduOf(const std::string& sender, const Answer& answer) const {
    const std::string stamp = timeStamp();
    switch (answer.kind) {
    case Answer::Kind::Text:
        return DeliverPdu(options_.serviceCentre, sender, answer.content, stamp);
    case Answer::Kind::Ucs2Text:
        return DeliverUcs2Pdu(options_.serviceCentre, sender, answer.content, stamp);
    case Answer::Kind::DeliveryReport:
        // The report of the last SMS the phone sent.
        return StatusReportPdu(options_.serviceCentre, reference_, sender, stamp, stamp);
    case Answer::Kind::Pdu:
        return answer.content;
    }
    // Reached only for a kind value outside the enumerators; the content is then passed through as
    // a PDU.
    return answer.content;
}

void SimPhone::deliver(const std::string& sender, const Answer& answer) {
    std::string pdu = pduOf(sender, answer);
    // An answer with no delay of its own is stored at once and announced after replyDelayMs. A
    // delayed answer waits in deliveries_ until deliverDue() stores it and announces it at once.
    if (answer.delayMs <= 0) {
        arrive(pdu, options_.replyDelayMs);
        return;
    }
    deliveries_.push_back(Delivery{Clock::now() + std::chrono::milliseconds(answer.delayMs), std::move(pdu)});
}

int SimPhone::arrive(const std::string& pdu, int announceDelayMs) {
    const int index = store(pdu);
    // Index 0 (full store) is never announced, yet OnArrived still hears of it with index 0.
    if (index > 0 && announceDelayMs >= 0) announce(index, announceDelayMs);
    if (OnArrived) OnArrived(index, pdu);
    return index;
}

void SimPhone::deliverDue() {
    // now is read once, so a delivery that falls due during this loop waits for the next pass of
    // run().
    const auto now = Clock::now();
    // In the order they were sent when several fall due together.
    while (true) {
        auto next = deliveries_.end();
        for (auto it = deliveries_.begin(); it != deliveries_.end(); ++it)
            if (it->due <= now && (next == deliveries_.end() || it->due < next->due)) next = it;
        if (next == deliveries_.end()) return;
        const std::string pdu = std::move(next->pdu);
        deliveries_.erase(next);
        arrive(pdu, 0);
    }
}

void SimPhone::SendLine(const std::string& line) {
    SendRaw(info(line));
}

void SimPhone::SendRaw(const std::string& bytes) {
    std::lock_guard lk(lock_);
    // queue() moves the due time up to that of the last pending output, so these bytes follow any
    // answer already queued.
    queue(bytes, Clock::now(), 0);
    wake();
}

void SimPhone::Vanish() {
    std::lock_guard lk(lock_);
    // An empty output marks the vanishing. writeDue() closes the terminal only after everything
    // queued before the mark has been written.
    queue({}, Clock::now(), 0);
    outputs_.back().vanish = true;
    wake();
}

bool SimPhone::Vanished() const {
    std::lock_guard lk(lock_);
    return vanished_;
}

std::vector<std::string> SimPhone::Commands() const {
    std::lock_guard lk(lock_);
    return commands_;
}

std::string SimPhone::Received() const {
    std::lock_guard lk(lock_);
    return received_;
}

std::vector<SentSms> SimPhone::Sent() const {
    std::lock_guard lk(lock_);
    return sent_;
}

std::vector<StoredSms> SimPhone::Stored() const {
    std::lock_guard lk(lock_);
    std::vector<StoredSms> out;
    for (const auto& [index, sms] : store_)
        out.push_back(sms);
    return out;
}

bool SimPhone::WaitForReceived(const std::function<bool(const std::string&)>& done, int timeoutMs) const {
    std::unique_lock lk(lock_);
    // The predicate is tested once on entry and again after each notify. run() notifies after it
    // reads bytes and when the phone vanishes. The result is false on timeout.
    return changed_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return done(received_); });
}

int SimPhone::store(const std::string& pdu) {
    // Takes the lowest free index: with 1 and 3 held, the new SMS gets 2. The result is 0 when all
    // capacity indices are held.
    for (int index = 1; index <= options_.capacity; ++index) {
        if (store_.count(index)) continue;
        store_[index] = StoredSms{index, pdu, false};
        return index;
    }
    return 0;
}

void SimPhone::announce(int index, int delayMs) {
    // The memory is always named "SM", whatever storeMemory_ is. The index rides along as the
    // indication, so OnIndication fires once this line is written.
    queue(info("+CMTI: \"SM\"," + std::to_string(index)), Clock::now() + std::chrono::milliseconds(delayMs),
          index);
}

void SimPhone::queue(std::string bytes, Clock::time_point due, int indication) {
    // The line is one stream: nothing overtakes what was queued before it.
    if (!outputs_.empty()) due = std::max(due, outputs_.back().due);
    outputs_.push_back(Output{due, std::move(bytes), indication, false});
}

void SimPhone::answer(std::string bytes, int delayMs, int indication) {
    const Faults& f = faults_;
    // A negative delayMs means the fault's answerDelayMs. The noise lines go out first with the
    // same due time.
    auto due = Clock::now() + std::chrono::milliseconds(delayMs >= 0 ? delayMs : f.answerDelayMs);
    for (const std::string& noise : f.noiseLines)
        queue(info(noise), due, 0);
    if (f.splitBytes <= 0) {
        queue(std::move(bytes), due, indication);
        return;
    }
    // Splits the answer into pieces of splitBytes, and only the last piece carries the indication.
    // For example, 10 bytes with splitBytes 4 give pieces of 4, 4 and 2, due at due, due+gap and
    // due+2·gap.
    for (std::size_t pos = 0; pos < bytes.size(); pos += static_cast<std::size_t>(f.splitBytes)) {
        const bool last = pos + static_cast<std::size_t>(f.splitBytes) >= bytes.size();
        queue(bytes.substr(pos, static_cast<std::size_t>(f.splitBytes)), due, last ? indication : 0);
        due = outputs_.back().due + std::chrono::milliseconds(f.splitGapMs);
    }
}

bool SimPhone::matches(const std::vector<std::string>& list, const std::string& command) const {
    // Each list entry is a case-blind prefix of the command.
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& p) { return startsWith(command, p); });
}

void SimPhone::run() {
    // The lock is held all the time except during poll(), so public calls only change state
    // between passes.
    std::unique_lock lk(lock_);
    while (!stop_ && !vanished_) {
        deliverDue();
        writeDue();
        if (stop_ || vanished_) break;
        int timeout = -1;
        short masterEvents = POLLIN;
        if (!deliveries_.empty()) {
            auto due = deliveries_.front().due;
            for (const Delivery& d : deliveries_)
                due = std::min(due, d.due);
            // The poll timeout is the time until the earliest delivery or the front output,
            // rounded up so the loop never wakes early and spins.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
            timeout = static_cast<int>(std::max<long long>(wait.count(), 0));
        }
        if (!outputs_.empty()) {
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(outputs_.front().due - Clock::now());
            const int outputTimeout = static_cast<int>(std::max<long long>(wait.count(), 0));
            // Due output that could not be written waits for room on the line.
            if (outputTimeout == 0)
                masterEvents |= POLLOUT;
            else
                timeout = timeout < 0 ? outputTimeout : std::min(timeout, outputTimeout);
        }
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {master_, masterEvents, 0}};
        lk.unlock();
        const int r = ::poll(fds, 2, timeout);
        lk.lock();
        // A failed poll, such as one interrupted by a signal, just starts the pass again.
        if (r < 0) continue;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[1].revents & POLLIN) {
            char buf[1024];
            for (;;) {
                const ssize_t n = ::read(master_, buf, sizeof buf);
                // Reads until EAGAIN or end of data, and stops early once a command has made the
                // phone vanish.
                if (n <= 0) break;
                onBytes(buf, static_cast<std::size_t>(n));
                if (vanished_) break;
            }
            changed_.notify_all();
        }
    }
}

void SimPhone::writeDue() {
    while (!outputs_.empty() && !vanished_ && outputs_.front().due <= Clock::now()) {
        Output& out = outputs_.front();
        if (out.vanish) {
            vanished_ = true;
            closeTerminal();
            outputs_.clear();
            changed_.notify_all();
            return;
        }
        // written_ keeps the progress of a partly written output across passes, so the front
        // output resumes where the line filled.
        while (written_ < out.bytes.size()) {
            const ssize_t n = ::write(master_, out.bytes.data() + written_, out.bytes.size() - written_);
            if (n <= 0) return; // the line is full: go on when there is room
            written_ += static_cast<std::size_t>(n);
        }
        const int indication = out.indication;
        outputs_.pop_front();
        written_ = 0;
        // The indication is reported only after the whole output that carries it has been written.
        if (indication > 0 && OnIndication) OnIndication(indication);
    }
}

void SimPhone::onBytes(const char* data, std::size_t n) {
    // Every byte is logged, including the PDU text. An echo is queued at once, ahead of any answer
    // that these bytes produce.
    received_.append(data, n);
    if (faults_.echo || echo_) queue(std::string(data, n), Clock::now(), 0);
    for (std::size_t i = 0; i < n && !vanished_; ++i) {
        const char c = data[i];
        if (pduMode_) {
            // In PDU mode Ctrl-Z sends the collected hex and ESC drops it with "OK". Line ends
            // inside the PDU are ignored.
            if (c == '\x1A') {
                pduMode_ = false;
                onPdu(pdu_);
                pdu_.clear();
            } else if (c == '\x1B') { // ESC cancels the message
                pduMode_ = false;
                pdu_.clear();
                answer(kOk);
            } else if (c != '\r' && c != '\n') {
                pdu_ += c;
            }
            continue;
        }
        // Only CR ends a command, and empty lines are dropped.
        if (c == '\n') continue;
        if (c != '\r') {
            line_ += c;
            continue;
        }
        std::string command;
        command.swap(line_);
        if (!command.empty()) onCommand(command);
    }
}

void SimPhone::onCommand(const std::string& command) {
    // The checks run in order: the log, vanishing, silence, the rate check, forced errors, forced
    // resets, a missing "AT", and only then respond(). Vanishing here closes the line at once and
    // drops any output still queued.
    commands_.push_back(command);
    if (OnCommand) OnCommand(command);
    const Faults& f = faults_;
    if (!f.vanishOn.empty() && startsWith(command, f.vanishOn)) {
        vanished_ = true;
        closeTerminal();
        outputs_.clear();
        changed_.notify_all();
        return;
    }
    if (f.silent || matches(f.silentCommands, command)) return;
    // A phone set to another rate sees only garbage and stays quiet.
    if (f.onlyBaud != 0 && LineSpeed(master_) != f.onlyBaud) return;
    if (matches(f.errorCommands, command)) return answer(kError);
    if (matches(f.resetCommands, command)) return answer(kResetLine);
    if (!startsWith(command, "AT")) return answer(kError);
    answer(respond(command.substr(2)));
}

std::string SimPhone::respond(const std::string& body) {
    // A line of several commands ("AT+CMEE=1;+CREG=2") runs them in turn: their information lines
    // and one final result, or the first failure.
    if (const auto semicolon = body.find(';');
        semicolon != std::string::npos && body.find('"') == std::string::npos) {
        std::string infos;
        std::size_t from = 0;
        while (from <= body.size()) {
            const std::size_t end = std::min(body.find(';', from), body.size());
            const std::string part = respond(body.substr(from, end - from));
            from = end + 1;
            const std::string ok = kOk;
            if (part.size() < ok.size() || part.compare(part.size() - ok.size(), ok.size(), ok) != 0 ||
                pduMode_)
                return part;
            infos += part.substr(0, part.size() - ok.size());
        }
        return infos + kOk;
    }
    const auto is = [&](const char* prefix) { return startsWith(body, prefix); };
    // Test ("=?") and read ("?") forms come before the set ("=") form, since every check here is a
    // prefix match.
    if (is("+CSCS=?")) return info("+CSCS: (\"GSM\",\"IRA\",\"UCS2\")") + kOk;
    if (is("+CSCS?")) return info("+CSCS: \"" + charset_ + "\"") + kOk;
    if (is("+CSCS=")) {
        // The character set of text-mode parameters; PDU mode does not use it, the phone only keeps it.
        const auto open = body.find('"');
        // The value is taken between the first and the last quote, so a body with only one quote
        // gets ERROR.
        const auto close = body.rfind('"');
        if (open == std::string::npos || close <= open) return kError;
        charset_ = body.substr(open + 1, close - open - 1);
        return kOk;
    }
    if (is("+CNMI=?")) return info("+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)") + kOk;
    // Only "+CFUN=1" is accepted; other +CFUN settings fall through to ERROR.
    if (body.empty() || is("+IFC=") || is("+CMGF=") || is("+CNMI=") || is("Z") || is("&F") || is("+CMEE=") ||
        is("+CREG=") || is("+CFUN=1") || is("+CMMS="))
        return kOk;
    if (is("+CFUN?")) return info("+CFUN: 1") + kOk;
    if (is("E0") || is("E1")) {
        // The digit after "E" switches the echo that onBytes() applies.
        echo_ = body[1] == '1';
        return kOk;
    }
    // Identification, as a modem tells it to a gateway daemon that logs it.
    if (is("I") || is("+CGMI")) return info(options_.manufacturer) + kOk;
    if (is("+CGMM")) return info(options_.model) + kOk;
    if (is("+CGMR")) return info(options_.revision) + kOk;
    if (is("+CGSN")) return info(options_.imei) + kOk;
    if (is("+CIMI")) return info(options_.imsi) + kOk;
    if (is("+CSCA?")) return info("+CSCA: \"+" + options_.serviceCentre + "\",145") + kOk;
    if (is("+CNMI?")) return info(options_.cnmiLine) + kOk;
    if (is("+CPMS=?")) return info(options_.cpmsTest) + kOk;
    // Messages arrive in one memory, the first the phone lists; a daemon that reads the others
    // finds them empty, as on a phone whose own memory holds nothing.
    const bool inStore = sameName(memory_, storeMemory_);
    const std::string used = std::to_string(inStore ? store_.size() : 0);
    const std::string total = std::to_string(options_.capacity);
    if (is("+CPMS?")) {
        const std::string memory = "\"" + memory_ + "\"," + used + "," + total;
        return info("+CPMS: " + memory + "," + memory + "," + memory) + kOk;
    }
    if (is("+CPMS=")) {
        // A body with no quoted name keeps the current memory and only reports the counts.
        if (const std::string name = firstQuoted(body); !name.empty()) memory_ = name;
        const std::string nowUsed = std::to_string(sameName(memory_, storeMemory_) ? store_.size() : 0);
        return info("+CPMS: " + nowUsed + "," + total + "," + nowUsed + "," + total + "," + nowUsed + "," +
                    total) +
               kOk;
    }
    if (is("+CBC")) return info("+CBC: 0,100") + kOk;
    if (is("+CSQ")) return info("+CSQ: 20,99") + kOk;
    if (is("+CPIN?")) return info("+CPIN: READY") + kOk;
    if (is("+CREG?")) return info("+CREG: 0,1") + kOk;
    if (is("+CMGS=")) {
        // The length is the TPDU length that onPdu() checks. The prompt carries no OK, and
        // pduMode_ makes onBytes() collect the hex that follows.
        pduLength_ = argument(body);
        if (pduLength_ < 0) return kError;
        pduMode_ = true;
        pdu_.clear();
        return "\r\n> ";
    }
    if (is("+CMGR=")) {
        const auto it = store_.find(argument(body));
        // An unknown index, a missing argument (-1) or another memory gives "+CMS ERROR: 321" with
        // no OK.
        if (it == store_.end() || !inStore) return info("+CMS ERROR: 321");
        StoredSms& sms = it->second;
        // The status shows 0 on the first read; the message is marked read only after the header
        // is built.
        const std::string header =
            "+CMGR: " + std::string(sms.read ? "1" : "0") + ",," + std::to_string(TpduLength(sms.pdu));
        sms.read = true;
        return info(header) + sms.pdu + "\r\n" + kOk;
    }
    if (is("+CMGL")) {
        // Every message is listed and marked read, whatever filter the command names.
        if (!inStore) return kOk;
        std::string listing = "\r\n";
        for (auto& [index, sms] : store_) {
            listing += "+CMGL: " + std::to_string(index) + "," + (sms.read ? "1" : "0") + ",," +
                       std::to_string(TpduLength(sms.pdu)) + "\r\n" + sms.pdu + "\r\n";
            sms.read = true;
        }
        return store_.empty() ? std::string(kOk) : listing + kOk;
    }
    if (is("+CMGD=")) {
        // Deleting an index that does not exist still answers OK.
        if (inStore) store_.erase(argument(body));
        return kOk;
    }
    return kError;
}

void SimPhone::onPdu(const std::string& hex) {
    const Faults& f = faults_;
    if (f.vanishOn == "PDU") {
        vanished_ = true;
        closeTerminal();
        outputs_.clear();
        changed_.notify_all();
        return;
    }
    if (f.silent || (f.onlyBaud != 0 && LineSpeed(master_) != f.onlyBaud)) return;
    const std::optional<Submit> submit = ReadSubmit(hex);
    // The TPDU length must equal the number given with AT+CMGS, or the send fails with 304.
    if (!submit || submit->length != pduLength_) return answer(info("+CMS ERROR: 304"));
    if (f.sendError != 0) return answer(info("+CMS ERROR: " + std::to_string(f.sendError)));

    // The reference wraps from 255 to 0. pduOf() reuses it for delivery reports.
    reference_ = (reference_ + 1) % 256;
    sent_.push_back(SentSms{submit->destination, submit->text, hex, pduLength_, reference_});
    if (OnSent) OnSent(sent_.back());
    answer(info("+CMGS: " + std::to_string(reference_)) + kOk);

    if (submit->statusReport) {
        const std::string stamp = timeStamp();
        const std::string report =
            StatusReportPdu(options_.serviceCentre, reference_, submit->destination, stamp, stamp);
        // A report is either stored and announced with +CDSI, or sent in full on the line with
        // +CDS, after reportDelayMs. A full store still reaches OnArrived, with index 0, but sends
        // no +CDSI.
        if (options_.reportsStored) {
            const int index = store(report);
            if (OnArrived) OnArrived(index, report);
            if (index > 0) answer(info("+CDSI: \"SM\"," + std::to_string(index)), options_.reportDelayMs);
        } else {
            answer(info("+CDS: " + std::to_string(TpduLength(report))) + report + "\r\n",
                   options_.reportDelayMs);
        }
    }
    const std::string number = module_->Number();
    // A module with a number of its own answers only SMS sent to that number. A module without one
    // answers from the destination.
    if (!number.empty() && number != submit->destination) return;
    const std::string sender = number.empty() ? submit->destination : number;
    for (const Answer& reply : module_->Answers(submit->destination, submit->text))
        deliver(sender, reply);
}

} // namespace sim
