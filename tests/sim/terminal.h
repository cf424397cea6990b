// The program's end of a pseudo-terminal, driven byte by byte by a test.
#pragma once

#include <asm/termbits.h>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testing_support {

class Terminal {
public:
    explicit Terminal(const std::string& path, int baud = 9600) {
        // O_NONBLOCK means a read never waits; ReadSome polls before each read. A path that cannot
        // be opened throws.
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
        SetBaud(baud);
    }
    ~Terminal() {
        if (fd_ >= 0) ::close(fd_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Raw 8-bit line at `baud`, as the program sets it.
    void SetBaud(int baud) {
        // Reads the current settings first, so fields not set here keep their values. Return codes
        // are not checked.
        termios2 t{};
        ioctl(fd_, TCGETS2, &t);
        t.c_iflag = 0;
        t.c_oflag = 0;
        t.c_lflag = 0;
        // BOTHER, in the output bits and shifted by IBSHIFT into the input bits, makes c_ospeed
        // and c_ispeed hold the speed as a plain number, so any integer baud is accepted.
        t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
        t.c_ispeed = t.c_ospeed = static_cast<speed_t>(baud);
        // VMIN and VTIME at 0 make a read return at once with whatever is there.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        ioctl(fd_, TCSETS2, &t);
    }

    void Send(const std::string& bytes) {
        // A short write counts as failure and is not retried.
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("terminal write failed");
    }

    // Reads until the received text holds `end` (or `timeoutMs` pass); gives what came.
    std::string ReadUntil(const std::string& end, int timeoutMs = 5000) {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The whole collected text is searched each time, so an end marker split across two reads
        // is still found. A time-out or hang-up ends the loop and returns what came, possibly
        // without the marker.
        while (out.find(end) == std::string::npos) {
            const std::string chunk = ReadSome(deadline);
            if (chunk.empty()) break;
            out += chunk;
        }
        return out;
    }

    // One read as soon as anything arrives; empty on time-out or hang-up.
    std::string ReadSome(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The deadline is shared by all reads of one ReadUntil, so time spent earlier shortens
            // later waits.
            if (left.count() <= 0) return {};
            pollfd p{fd_, POLLIN, 0};
            // A poll time-out or interruption loops back and recomputes the time left, and returns
            // once the deadline has passed.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            if (p.revents & (POLLHUP | POLLERR)) {
                // hungUp_ is never cleared, so HungUp stays true for the rest of the Terminal's
                // life.
                hungUp_ = true;
                return {};
            }
            char buf[512];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n < 0) {
                hungUp_ = true;
                return {};
            }
            // A read of zero bytes goes back to polling.
            if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
        }
    }

    bool HungUp() const { return hungUp_; }

private:
    int fd_ = -1;
    bool hungUp_ = false;
};

} // namespace testing_support
