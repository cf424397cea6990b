// The one way this program and trx1tool read and write their files (configuration files, config.ini,
// replies saved by the tool): reads bounded by the largest file of the kind, and whole-file
// replacement that leaves, whatever happens on the way (a full disk, a killed process, a power
// cut), either the old contents or the new ones. Plain POSIX, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace files {

// A file that cannot be read or written. what() is "<path>: <reason>".
class FileError : public std::runtime_error {
public:
    FileError(std::string path, std::string reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// At most the first `limit` bytes of the file (all a reader of that kind uses), or nullopt when it
// does not exist. Any other failure raises FileError.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit);

// Replaces the first bytes of the file with `head` and keeps whatever the file held beyond them
// (a shorter or missing file holds `head` alone afterwards):
// - the new contents go to a temporary file beside the target (".<name>.trx1-XXXXXX", made with
//   mkstemp, so that no two saves share one), are flushed to the disk, and the temporary is renamed
//   over the target; the folder is flushed after the rename;
// - the target keeps its permissions (and owner, where allowed); a new file gets 0666 less umask;
// - a symbolic link is written through: the file it names (at the end of a chain) is replaced, and
//   the link stays;
// - temporaries left by a save that was killed midway are removed by the next save of that target;
// - on any failure the old contents are intact, the temporary is gone, and FileError is raised.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> head);

// Replaces the whole file with `contents`, in the same safe way as ReplaceFile.
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> contents);

// The prefix that marks the temporaries of `target` in its folder.
std::string TemporaryPrefix(const std::string& targetName);

} // namespace files
