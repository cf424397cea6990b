#include "ports.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace phone {

namespace fs = std::filesystem;

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            const std::size_t si = i;
            const std::size_t sj = j;
            while (i < a.size() && digit(a[i]))
                ++i;
            while (j < b.size() && digit(b[j]))
                ++j;
            std::string_view na = a.substr(si, i - si);
            std::string_view nb = b.substr(sj, j - sj);
            na.remove_prefix(std::min(na.find_first_not_of('0'), na.size()));
            nb.remove_prefix(std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::optional<std::vector<std::string>> SerialPorts(const std::string& sysClassTty) {
    std::error_code ec;
    fs::directory_iterator it(sysClassTty, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    // A folder that fails half-way (an entry that cannot be examined, a read error) gives what could
    // be read: nothing here may throw, or the window would not start.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path dir = it->path();
        // Virtual terminals and pseudo-terminals have no device behind them.
        if (!fs::exists(dir / "device", ec)) continue;
        const std::string driver = fs::read_symlink(dir / "device" / "driver", ec).filename().string();
        if (driver == "serial8250") {
            // The kernel offers ttyS0..ttyS31 whether or not a UART answers; type 0 means none.
            std::ifstream type(dir / "type");
            int value = -1;
            if (type >> value && value == 0) continue;
        }
        names.push_back(dir.filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    for (std::string& name : names)
        name = "/dev/" + name;
    return names;
}

std::string DevicePathOf(std::string_view portText) {
    const auto first = portText.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = portText.find_last_not_of(" \t");
    const std::string_view text = portText.substr(first, last - first + 1);
    if (text.find('/') != std::string_view::npos) return std::string(text);
    return "/dev/" + std::string(text);
}

} // namespace phone
