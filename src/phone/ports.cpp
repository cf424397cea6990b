#include "ports.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace phone {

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
    // Read with the system's calls rather than std::filesystem and streams: the window lists the ports
    // while it starts, and a desktop's folder holds some seventy terminals.
    const int folder = ::open(sysClassTty.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return std::nullopt;
    DIR* entries = ::fdopendir(folder);
    if (entries == nullptr) {
        ::close(folder);
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A folder that fails half-way (an entry that cannot be examined, a read error) gives what could
    // be read: nothing here may throw, or the window would not start.
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Virtual terminals and pseudo-terminals have no device behind them.
        struct stat device {};
        if (::fstatat(folder, (name + "/device").c_str(), &device, 0) != 0) continue;
        char link[PATH_MAX];
        const ssize_t length = ::readlinkat(folder, (name + "/device/driver").c_str(), link, sizeof link);
        std::string_view driver =
            length > 0 ? std::string_view(link, static_cast<std::size_t>(length)) : std::string_view();
        driver.remove_prefix(std::min(driver.size(), driver.rfind('/') + 1));
        if (driver == "serial8250") {
            // The kernel offers ttyS0..ttyS31 whether or not a UART answers; type 0 means none.
            const int type = ::openat(folder, (name + "/type").c_str(), O_RDONLY | O_CLOEXEC);
            if (type >= 0) {
                char text[16] = {};
                const ssize_t got = ::read(type, text, sizeof text - 1);
                ::close(type);
                char* end = nullptr;
                const long value = got > 0 ? std::strtol(text, &end, 10) : -1;
                if (got > 0 && end != text && value == 0) continue;
            }
        }
        names.push_back(name);
    }
    ::closedir(entries);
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
