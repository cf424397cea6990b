// The termios side of the line configuration. Kept apart because Linux's termios2 (which carries
// any bit rate, such as 14400 or 56000) cannot share a translation unit with <termios.h>.
#pragma once

#include <array>

namespace serial::line {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct Settings {
    int baud = 9600;
    int dataBits = 8; // 5..8; Linux has no 4-bit characters
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    bool rtsCts = false;
    bool xonXoff = false;
    bool parityCheck = false;
    unsigned char xonChar = 17;
    unsigned char xoffChar = 19;
};

// The terminal settings found at open, restored at close.
struct Saved {
    std::array<unsigned char, 64> raw{};
    bool valid = false;
};

// Each gives 0 or the errno of the failure.
int Save(int fd, Saved& saved);
int Restore(int fd, const Saved& saved);
// Raw 8-bit transfer without any processing, reads that return at once with what has arrived,
// the receiver on and the modem-status lines ignored for opening, and the settings above.
int Apply(int fd, const Settings& settings);
// The output rate now set on the terminal (both ends of a pseudo-terminal share it).
int Speed(int fd, int& baud);

} // namespace serial::line
