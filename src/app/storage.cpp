/*
 * Reads a whole file into bytes and replaces a file's contents through POSIX calls: the new bytes
 * go to a temporary file beside the target, are flushed, and that file is renamed over the target.
 * A small descriptor owner closes the file on every exit path, and its release hands the
 * descriptor over when the close result must be checked. Failures raise FileError with the path
 * and the strerror text; when reading, ENOENT alone gives nullopt instead.
 */
#include "storage.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace app {

namespace {

// Reads errno, so it must run straight after the failing call, before anything else can change it.
QString lastError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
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

// Loops because write may take fewer bytes than asked; on EINTR the same remaining chunk is tried
// again.
void writeAll(int fd, std::span<const std::uint8_t> bytes, const QString& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, lastError());
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

FileError::FileError(const QString& path, const QString& reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), path_(path), reason_(reason) {
}

std::optional<std::vector<std::uint8_t>> readFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(path, lastError());
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, lastError());
        }
        // A read of 0 is end of file; the vector grows by each chunk of up to 4096 bytes.
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

void replaceFile(const QString& path, std::span<const std::uint8_t> bytes) {
    // Through a link, the file it names is replaced, and the link stays.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QString dir = QFileInfo(target).absolutePath();

    QByteArray temp = QFile::encodeName(target + QStringLiteral(".XXXXXX"));
    // mkostemp fills in the six X's in place, so temp then holds the real name that rename and
    // unlink use.
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileError(path, lastError());
    try {
        // A new file stays private to the user (mkostemp's 0600); a replaced one keeps its permissions.
        struct stat old {};
        if (::stat(QFile::encodeName(target).constData(), &old) == 0 &&
            ::fchmod(fd.get(), old.st_mode & 07777) != 0)
            throw FileError(path, lastError());
        writeAll(fd.get(), bytes, path);
        if (::fsync(fd.get()) != 0) throw FileError(path, lastError());
        // Released first so the destructor does not close the descriptor again; close may still
        // report a deferred write error.
        if (::close(fd.release()) != 0) throw FileError(path, lastError());
        if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
            throw FileError(path, lastError());
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    // The rename itself reaches the disk with its folder.
    Fd folder(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened is skipped, because the rename has already taken effect.
    if (folder.get() >= 0) ::fsync(folder.get());
}

} // namespace app
