/*
 * Reads and writes a terminal's settings through the termios2 ioctls. Save keeps the settings
 * found in an opaque buffer, and Restore writes them back only if Save succeeded. Apply rebuilds a
 * raw line from Settings at any bit rate, and Speed reads the output rate. Each returns 0 or the
 * failing errno.
 */
#include "line.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>

namespace serial::line {

// The opaque buffer must hold a whole termios2, or the memcpy in Save and Restore would run past
// it.
static_assert(sizeof(termios2) <= sizeof(Saved::raw));

namespace {

int get(int fd, termios2& t) {
    return ioctl(fd, TCGETS2, &t) == 0 ? 0 : errno;
}

} // namespace

int Save(int fd, Saved& saved) {
    termios2 t{};
    if (const int e = get(fd, t)) return e;
    std::memcpy(saved.raw.data(), &t, sizeof t);
    saved.valid = true;
    return 0;
}

int Restore(int fd, const Saved& saved) {
    if (!saved.valid) return 0;
    termios2 t{};
    std::memcpy(&t, saved.raw.data(), sizeof t);
    return ioctl(fd, TCSETS2, &t) == 0 ? 0 : errno;
}

int Apply(int fd, const Settings& s) {
    termios2 t{};
    if (const int e = get(fd, t)) return e;

    // Starts from the current settings and clears every input, output and local processing flag,
    // so bytes pass unchanged with no echo, signals or line editing.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &=
        ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN | ECHOE | ECHOK | ECHOCTL | ECHOKE);
    // Clears the size, parity, stop-bit and handshake fields and both rate fields (the input one
    // shifted by IBSHIFT) before they are set below.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD |
                                        (CBAUD << IBSHIFT));
    t.c_cflag |= CREAD | CLOCAL;

    switch (s.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    case 8:
        t.c_cflag |= CS8;
        break;
    // Any other count, including 4, ends here with EINVAL before anything is written.
    default:
        return EINVAL;
    }
    switch (s.parity) {
    case Parity::None:
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    case Parity::Mark:
        t.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (s.parity != Parity::None && !s.parityCheck) t.c_iflag |= IGNPAR;
    if (s.parityCheck) t.c_iflag |= INPCK;
    // A UART gives 1.5 stop bits for 5-bit characters when two are asked for.
    if (s.stopBits != StopBits::One) t.c_cflag |= CSTOPB;
    if (s.rtsCts) t.c_cflag |= CRTSCTS;
    if (s.xonXoff) t.c_iflag |= IXON | IXOFF;
    t.c_cc[VSTART] = s.xonChar;
    t.c_cc[VSTOP] = s.xoffChar;
    // VMIN and VTIME at zero make read return at once with whatever has arrived, possibly nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    // BOTHER in both rate fields makes the driver take c_ispeed and c_ospeed as plain numbers, so
    // 14400 or 56000 need no B-constant.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(s.baud);
    t.c_ospeed = static_cast<speed_t>(s.baud);
    return ioctl(fd, TCSETS2, &t) == 0 ? 0 : errno;
}

int Speed(int fd, int& baud) {
    termios2 t{};
    if (const int e = get(fd, t)) return e;
    baud = static_cast<int>(t.c_ospeed);
    return 0;
}

} // namespace serial::line
