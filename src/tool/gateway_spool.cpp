/*
 * Implements the shared spool transport: send writes each message under a hidden staging name,
 * then moves it to its final name in the outgoing folder without replacing any file already there,
 * and receive waits on an inotify watch of the incoming folder for replies. The constructor checks
 * the folders, opens the watch, and records which incoming names already exist and when it opened.
 * collectEvents turns inotify events into arrived_, a map in arrival order keyed by the counter
 * arrivals_, and rescan rebuilds it from the folder listing and modification times if the kernel
 * queue overflowed. receive reads the arrived files oldest first, hands each to the subclass's
 * readIncoming, and moves the first wanted reply into the done folder.
 */
#include "gateway_spool.h"

#include "tool.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) {
    return std::strerror(error);
}

// Writes the whole file or raises InputError; the file is complete on disk before it is renamed.
void writeWhole(const fs::path& path, const std::string& contents) {
    // O_EXCL makes creation fail, and so throw, if the staged name already exists, so nothing is
    // written into a file that was there before.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw InputError("cannot create " + path.string() + ": " + errnoText(errno));
    std::size_t done = 0;
    int error = 0;
    // Readable by the daemon, which often runs as its own user, whatever this user's umask.
    if (::fchmod(fd, 0644) != 0) error = errno;
    // write may store fewer bytes than asked, so this loops; EINTR retries, and a write of zero
    // bytes counts as EIO instead of looping forever.
    while (error == 0 && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // fsync runs before close so the data is on disk before the caller renames the file into
    // place; a failing close also counts as an error.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // On any error the partial file is removed, so no half-written staged file is left behind.
    if (error != 0) {
        ::unlink(path.c_str());
        throw InputError("cannot write " + path.string() + ": " + errnoText(error));
    }
}

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Returns nothing if the file cannot be opened, for example because another reader has already
    // moved it away, or if reading fails part way.
    if (!in) return std::nullopt;
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return contents;
}

} // namespace

void requireSpoolFolder(const fs::path& dir, const std::string& what) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw InputError(what + " " + dir.string() + " does not exist or is not a folder");
    // Execute permission is needed to reach the files inside the folder.
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
        throw InputError(what + " " + dir.string() + " cannot be written: " + errnoText(errno));
}

SpoolTransport::SpoolTransport(std::string name, fs::path outgoing, fs::path stagingDir, fs::path incoming,
                               fs::path done)
    : name_(std::move(name)), outgoing_(std::move(outgoing)), staging_(std::move(stagingDir)),
      incoming_(std::move(incoming)), done_(std::move(done)) {
    requireSpoolFolder(outgoing_, "the outgoing folder");
    requireSpoolFolder(staging_, "the folder");
    requireSpoolFolder(incoming_, "the incoming folder");
    std::error_code ec;
    // create_directory leaves an existing done folder alone without an error; the check after it
    // catches a non-folder under that name, or a folder this user cannot use.
    fs::create_directory(done_, ec);
    if (ec) throw InputError("cannot create " + done_.string() + ": " + ec.message());
    requireSpoolFolder(done_, "the folder");

    // The watch starts before the folder is listed, and collectEvents does not check known_, so a
    // file that arrives during the listing still counts through its event.
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) throw InputError("cannot watch " + incoming_.string() + ": " + errnoText(errno));
    if (::inotify_add_watch(inotify_, incoming_.c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
        const int error = errno;
        ::close(inotify_);
        throw InputError("cannot watch " + incoming_.string() + ": " + errnoText(error));
    }
    // opened_ is the cut-off rescan uses for files whose events were lost.
    opened_ = fs::file_time_type::clock::now();
    // What is there now answers an earlier run or belongs to someone else.
    for (const auto& entry : fs::directory_iterator(incoming_, ec))
        known_.insert(entry.path().filename().string());
}

SpoolTransport::~SpoolTransport() {
    if (inotify_ >= 0) ::close(inotify_);
}

void SpoolTransport::send(const std::string& number, const std::string& text) {
    // Each attempt takes a fresh serial, so a name another program already holds (EEXIST) is
    // retried under the next serial; after 1000 collisions send gives up.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const OutgoingFile file = outgoingFile(number, text, ++serial_);
        const fs::path staged =
            staging_ / (".trx1tool-" + std::to_string(::getpid()) + "-" + std::to_string(serial_) + ".tmp");
        writeWhole(staged, file.contents);
        const fs::path target = outgoing_ / file.name;
        // Never over a file of the same name that another program put there.
        if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
        int error = errno;
        // EINVAL means the file system lacks RENAME_NOREPLACE; link keeps the same no-replace
        // rule, because it fails with EEXIST on a taken name, and the staged name is removed
        // afterwards.
        if (error == EINVAL && ::link(staged.c_str(), target.c_str()) == 0) {
            ::unlink(staged.c_str());
            return;
        }
        // error now holds link's failure, so an EEXIST from link leads to a retry, just like one
        // from renameat2.
        if (error == EINVAL) error = errno;
        ::unlink(staged.c_str());
        if (error != EEXIST)
            throw InputError("cannot put " + file.name + " into " + outgoing_.string() + ": " +
                             errnoText(error));
    }
    throw InputError("cannot find a free file name in " + outgoing_.string());
}

void SpoolTransport::rescan() {
    // The watch lost events: whatever appeared since the transport opened counts as arrived.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(incoming_, ec)) {
        const std::string fileName = entry.path().filename().string();
        if (known_.count(fileName) || !entry.is_regular_file(ec)) continue;
        // Files older than the opening are left alone, like those listed in the constructor.
        if (entry.last_write_time(ec) < opened_) continue;
        known_.insert(fileName);
        // ++arrivals_ gives each arrival a larger key, so the map's order is arrival order.
        arrived_[++arrivals_] = fileName;
    }
}

void SpoolTransport::collectEvents(int timeoutMs) {
    pollfd fd{inotify_, POLLIN, 0};
    // Returns at once on timeout or error; with a timeout of 0 this only picks up events already
    // queued.
    if (::poll(&fd, 1, timeoutMs) <= 0) return;
    // Holds 16 events with the longest possible names; the non-blocking read repeats until it
    // returns nothing, because one read may not empty the queue.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header followed by len bytes of padded name, so this steps
            // to the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                rescan();
                continue;
            }
            // Events for the watched folder itself carry no name and are skipped, as are events
            // for subfolders.
            if (event->len == 0 || (event->mask & IN_ISDIR)) continue;
            const std::string fileName = event->name;
            if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                for (auto it = arrived_.begin(); it != arrived_.end(); ++it)
                    if (it->second == fileName) {
                        arrived_.erase(it);
                        break;
                    }
                known_.erase(fileName);
                continue;
            }
            // Closed after writing or renamed in: whole now. A file written again moves to the end.
            for (auto it = arrived_.begin(); it != arrived_.end(); ++it)
                if (it->second == fileName) {
                    arrived_.erase(it);
                    break;
                }
            known_.insert(fileName);
            // A file closed twice, say under key 3 and then again, keeps only its new key, such as
            // 7, behind files that arrived in between.
            arrived_[++arrivals_] = fileName;
        }
    }
}

std::optional<Received> SpoolTransport::receive(const std::string& number,
                                                const std::function<bool(const Received&)>& wanted,
                                                Clock::time_point deadline) {
    for (;;) {
        // Takes in queued events without waiting before each pass over arrived_.
        collectEvents(0);
        for (auto it = arrived_.begin(); it != arrived_.end();) {
            const fs::path path = incoming_ / it->second;
            const std::optional<std::string> contents = readWhole(path);
            if (!contents) { // taken by another reader
                it = arrived_.erase(it);
                continue;
            }
            const std::optional<Received> message = readIncoming(it->second, *contents);
            // A file that does not parse stays in arrived_ and is read again on later passes, so
            // an smsd file still short of its Length: header counts once it is whole.
            if (!message || !sameSubscriber(message->sender, number) || !wanted(*message)) {
                ++it;
                continue;
            }
            // Taken: out of the incoming folder, kept for the installer. Where the daemon's folder
            // does not let this user move its files, the reply stays and is still never taken twice:
            // a later run considers only replies that arrive after it starts.
            fs::path target = done_ / it->second;
            std::error_code ec;
            // Picks the first free name, for example name, then name.1, then name.2; if 999
            // suffixes are taken, the last candidate is used anyway.
            for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
                target = done_ / (it->second + "." + std::to_string(n));
            fs::rename(path, target, ec);
            arrived_.erase(it);
            return message;
        }
        const auto now = Clock::now();
        if (now >= deadline) return std::nullopt;
        // Rounds up, so 0.4 ms left becomes a 1 ms wait rather than 0, which would loop without
        // waiting; the count is capped at what poll accepts as an int.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        collectEvents(static_cast<int>(std::min<long long>(left, INT_MAX)));
    }
}

} // namespace tool
