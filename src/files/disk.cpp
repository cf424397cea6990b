/*
 * Reads files up to a size limit and replaces them through a temporary file beside the target.
 * Replace resolves symbolic links, clears leftover temporaries and copies the old file's mode (and
 * owner where allowed). It writes the new head, and optionally the old tail, to a fresh temporary,
 * flushes it and renames it over the target. Descriptors are held by Fd so that every early throw
 * closes them, and every failure is raised as FileError carrying the path the caller gave.
 */
#include "disk.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace files {

namespace {

std::string lastError() {
    return std::strerror(errno);
}

// Owns one descriptor and closes it when destroyed. A negative value means it owns none. release()
// gives the descriptor up so that the caller can close it and check the result.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// "a/b/c" gives "a/b", "c" gives ".", and "/c" gives "/".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names at the end of a chain of symbolic links (which may not exist yet).
std::string linkTarget(const std::string& path) {
    // Any lstat failure, a missing file included, ends the walk at that name, so a dangling link
    // yields the path that will be created.
    std::string current = path;
    // Follows at most 40 links and then fails with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buffer[PATH_MAX];
        // readlink adds no terminating NUL, so only the n bytes it returns are used.
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) throw FileError(path, lastError());
        std::string next(buffer, static_cast<std::size_t>(n));
        // A relative target is resolved against the folder of the link itself: the link "/etc/x"
        // holding "y" leads to "/etc/y".
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    errno = ELOOP;
    throw FileError(path, lastError());
}

// Loops over partial writes and retries a write interrupted by a signal, until all `size` bytes
// are written.
void writeAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, lastError());
        }
        done += static_cast<std::size_t>(n);
    }
}

// Copies what `from` holds beyond `offset` to the end of `to`, a piece at a time.
void copyTail(int from, off_t offset, int to, const std::string& path) {
    // pread takes an explicit offset, so `from`'s own file position is never used or moved.
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, lastError());
        }
        if (n == 0) return;
        writeAll(to, buffer, static_cast<std::size_t>(n), path);
        offset += n;
    }
}

// Temporaries of earlier saves of the same target that never reached their rename.
void removeStale(const std::string& folder, const std::string& prefix) {
    // A failure to open the folder skips the cleanup, and a failure to remove a file is ignored.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

// The whole of ReplaceFile; with `keepTail` false the old bytes beyond `head` are dropped too.
void Replace(const std::string& path, std::span<const std::uint8_t> head, bool keepTail) {
    // The link is resolved first so that the rename replaces the named file and leaves the link in
    // place. Putting the temporary in the target's own folder keeps the rename on one file system.
    const std::string target = linkTarget(path);
    const std::string folder = folderOf(target);
    const std::string prefix = TemporaryPrefix(nameOf(target));
    removeStale(folder, prefix);

    // The old file, when there is one: its permissions and owner, and its bytes beyond `head`.
    Fd old(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    // ENOENT means that no file exists yet and a new one is being made. Any other failure stops
    // the save before anything is written.
    if (old.get() < 0 && errno != ENOENT) throw FileError(path, lastError());
    struct stat oldStat {};
    if (old.get() >= 0 && ::fstat(old.get(), &oldStat) != 0) throw FileError(path, lastError());

    std::string temporary = folder + "/" + prefix + "XXXXXX";
    // mkostemp rewrites the X's inside `temporary` in place, so afterwards the string holds the
    // real name used by rename and unlink.
    Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileError(path, lastError());
    // Every failure from here to the rename unlinks the temporary and rethrows. The rename is the
    // last step, so a temporary that was already renamed is never removed.
    try {
        if (old.get() >= 0) {
            if (::fchown(fd.get(), oldStat.st_uid, oldStat.st_gid) != 0) {
                // Only the owner's own group or root may give a file away; the mode still holds.
            }
            // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
            // file-type bits.
            if (::fchmod(fd.get(), oldStat.st_mode & 07777) != 0) throw FileError(path, lastError());
        } else {
            // umask can only be read by setting it, so it is set to 0 and at once put back.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            if (::fchmod(fd.get(), 0666 & ~mask) != 0) throw FileError(path, lastError());
        }
        writeAll(fd.get(), head.data(), head.size(), path);
        // With a 600-byte old file and a 528-byte head, the 72 bytes from offset 528 are appended
        // after the head.
        if (keepTail && old.get() >= 0 && oldStat.st_size > static_cast<off_t>(head.size()))
            copyTail(old.get(), static_cast<off_t>(head.size()), fd.get(), path);
        // The data is flushed before the rename, so the target name never points at contents that
        // are not yet on the disk.
        if (::fsync(fd.get()) != 0) throw FileError(path, lastError());
        // release() stops Fd from closing the descriptor a second time, and it lets a close error
        // be reported.
        if (::close(fd.release()) != 0) throw FileError(path, lastError());
        if (::rename(temporary.c_str(), target.c_str()) != 0) throw FileError(path, lastError());
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk with its folder.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or flushed is not reported, because the rename has already
    // happened.
    if (dir.get() >= 0) ::fsync(dir.get());
}

} // namespace

FileError::FileError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}

// For the target "a.gsm" the prefix is ".a.gsm.trx1-".
std::string TemporaryPrefix(const std::string& targetName) {
    return "." + targetName + ".trx1-";
}

// The buffer is sized to `limit` and then cut to what was read. A file longer than `limit` is read
// only up to `limit`, and with a limit of 0 the result is an empty vector.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(path, lastError());
    }
    struct stat st {};
    // A folder can be opened read-only, so it is rejected here as EISDIR. A failing fstat skips
    // this check.
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        throw FileError(path, lastError());
    }
    std::vector<std::uint8_t> bytes(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, lastError());
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// The old bytes beyond `head` are kept.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> head) {
    Replace(path, head, true);
}

// Nothing beyond `contents` is kept.
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> contents) {
    Replace(path, contents, false);
}

} // namespace files
