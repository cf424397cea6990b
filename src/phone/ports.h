// The serial ports of this computer, for the port list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phone {

// The port-list item that stands for the built-in simulated phone.
inline constexpr std::string_view kSimulatorItem = "SYMULATOR";

// The device paths of the serial ports found under `sysClassTty` (/sys/class/tty): every terminal
// with a device behind it, without the legacy 8250 ports that have no UART, naturally sorted
// ("/dev/ttyS2" before "/dev/ttyS10"). Nothing when the folder cannot be read.
std::optional<std::vector<std::string>> SerialPorts(const std::string& sysClassTty = "/sys/class/tty");

// "ttyS2" < "ttyS10": digit runs compare by value.
bool NaturalLess(std::string_view a, std::string_view b);

// The device path for the text of the port list: a bare name such as "ttyUSB0" lies in /dev.
std::string DevicePathOf(std::string_view portText);

} // namespace phone
