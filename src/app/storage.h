// Whole-file reading and replacing for the configuration files and config.ini.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace app {

// A file that cannot be read or written; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    FileError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

// The file's bytes, or nullopt when it does not exist. Any other failure raises FileError.
std::optional<std::vector<std::uint8_t>> readFile(const QString& path);

// Replaces the file's contents with `bytes` so that, whatever happens on the way (a full disk, a
// killed process, a power cut), the file holds either its old contents or the new ones: the bytes go
// to a new file beside it, are flushed to the disk, and that file is renamed over the old one. The
// file keeps its permissions; a symbolic link is followed. Raises FileError.
void replaceFile(const QString& path, std::span<const std::uint8_t> bytes);

} // namespace app
