// A failed opening leaves the terminal as it found it.
#include "serial/vacomm.h"

#include "pty_pair.h"
#include "qt_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace serial;

namespace {

// Another program's descriptor of the same terminal: it sees what the component leaves behind.
class Observer {
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. If the open
    // fails, fd_ is -1 and every query below fails: Exclusive and Lock give false.
    explicit Observer(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~Observer() {
        if (fd_ >= 0) ::close(fd_);
    }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    bool Exclusive() const {
        int on = 0;
        // TIOCGEXCL reports whether exclusive use is set on the terminal. A failed ioctl also
        // counts as not exclusive.
        return ioctl(fd_, TIOCGEXCL, &on) == 0 && on != 0;
    }
    // Non-blocking, so a lock held through another descriptor makes this return false at once
    // instead of waiting.
    bool Lock() const { return flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    void Unlock() const { flock(fd_, LOCK_UN); }
    termios Settings() const {
        termios t{};
        tcgetattr(fd_, &t);
        return t;
    }

private:
    int fd_;
};

// Compares all four flag words, the control characters and the output speed. The input speed is
// not compared.
bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

TEST(VaCommOpen, AFailedOpeningLeavesTheTerminalAsFoundAndTheNextOneWorks) {
    testing_support::EnsureApplication();
    // Each case spoils the opening in one way, names the prefix its error message must start with,
    // and gives an undo.
    const struct {
        const char* name;
        // Makes the opening fail; gives what undoes it.
        std::function<std::function<void()>(TVaComm&, const Observer&)> spoil;
        const char* message;
    } cases[] = {
        {"lock held by another program",
         [](TVaComm&, const Observer& other) {
             EXPECT_TRUE(other.Lock());
             // Captures the Observer by reference; it lives until the end of the loop iteration,
             // after undo() has run.
             return std::function<void()>([&other] { other.Unlock(); });
         },
         "Can't open device "},
        {"line settings refused",
         [](TVaComm& comm, const Observer&) {
             comm.SetDatabits(TVaDatabits::db4); // Linux has no 4-bit characters
             return std::function<void()>([&comm] { comm.SetDatabits(TVaDatabits::db8); });
         },
         "Error writing dcb (22), "},
    };
    for (const auto& c : cases) {
        testing_support::PtyPair pty;
        Observer other(pty.Path());
        TVaComm comm;
        comm.SetDeviceName(pty.Path());
        comm.SetFlowControl(TVaFlowControl::fcNone);
        comm.SetBaudrate(TVaBaudrate::br57600);
        // Taken before the spoiling, so the checks below show that a failed opening restored the
        // settings or never changed them.
        const termios before = other.Settings();
        const auto undo = c.spoil(comm, other);

        std::string message;
        try {
            comm.Open();
        } catch (const EVaCommError& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
        EXPECT_FALSE(comm.IsOpen()) << c.name;
        // A failed opening must not leave exclusive use set.
        EXPECT_FALSE(other.Exclusive()) << c.name;
        EXPECT_TRUE(SameSettings(other.Settings(), before)) << c.name;
        undo();
        EXPECT_TRUE(other.Lock()) << c.name; // the component's lock is gone too
        other.Unlock();

        // After the undo, the same component opens and takes exclusive use, and Close gives it up
        // again.
        comm.Open();
        EXPECT_TRUE(comm.IsOpen()) << c.name;
        EXPECT_TRUE(other.Exclusive()) << c.name;
        comm.Close();
        EXPECT_FALSE(other.Exclusive()) << c.name;
    }
}

} // namespace
