// What the two SMS gateways have in common: a message to send becomes a file that is written under
// a name the daemon ignores and then renamed into its outgoing folder, so that the daemon never
// reads half a file; replies are files that the daemon writes into its incoming folder.
//
// Only replies that arrive while the transport is open are considered: a file that was already
// there answers an earlier run (or belongs to another tool) and is left alone. A file counts once
// the daemon has closed it after writing, or renamed it into the folder (inotify), never while it
// is being written. A reply that a caller takes is moved to a "trx1tool-done" folder beside the
// incoming folder, where it stays for the installer's records and out of the way of other readers;
// replies nobody took stay where the daemon put them.
#pragma once

#include "transport.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tool {

class SpoolTransport : public Transport {
public:
    ~SpoolTransport() override;
    SpoolTransport(const SpoolTransport&) = delete;
    SpoolTransport& operator=(const SpoolTransport&) = delete;

    void send(const std::string& number, const std::string& text) override;
    std::optional<Received> receive(const std::string& number,
                                    const std::function<bool(const Received&)>& wanted,
                                    Clock::time_point deadline) override;
    std::string name() const override { return name_; }

protected:
    // `stagingDir` is where files are written before they are renamed into `outgoing`: on the same
    // file system, and never read by the daemon.
    SpoolTransport(std::string name, std::filesystem::path outgoing, std::filesystem::path stagingDir,
                   std::filesystem::path incoming, std::filesystem::path done);

    struct OutgoingFile {
        std::string name;     // in the outgoing folder
        std::string contents; // the whole file
    };
    // The file that sends `text` to `number`; `serial` makes names unique within this process.
    virtual OutgoingFile outgoingFile(const std::string& number, const std::string& text,
                                      unsigned serial) const = 0;
    // The message in one incoming file, or nothing for a file that is no reply (or not yet whole).
    virtual std::optional<Received> readIncoming(const std::string& fileName,
                                                 const std::string& contents) const = 0;

private:
    void collectEvents(int timeoutMs);
    void rescan();

    std::string name_;
    std::filesystem::path outgoing_;
    std::filesystem::path staging_;
    std::filesystem::path incoming_;
    std::filesystem::path done_;
    int inotify_ = -1;
    std::filesystem::file_time_type opened_;
    unsigned serial_ = 0;
    // Whole files that arrived since the transport opened, by arrival order.
    std::map<unsigned long, std::string> arrived_;
    std::set<std::string> known_;
    unsigned long arrivals_ = 0;
};

// The message in one file of smsd's incoming folder, as smsd writes it: headers ("From:", "Sent:",
// "Alphabet:", "Length:" ...), an empty line, the text. Nothing for a file that is no message, or one
// whose text is shorter than its "Length:" header says (not yet whole).
std::optional<Received> readSmstoolsFile(const std::string& contents);

// The message in one file of gammu-smsd's inbox: the sender from the name
// IN<date>_<time>_<serial>_<sender>_<sequence>.txt, the text from the contents. Nothing for another
// name (an 8-bit message's ".bin", a file that is no message).
std::optional<Received> readGammuFile(const std::string& fileName, const std::string& contents);

// Checks that `dir` is a folder this user may read and write; InputError naming `what` otherwise.
void requireSpoolFolder(const std::filesystem::path& dir, const std::string& what);

} // namespace tool
