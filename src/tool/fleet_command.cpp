// trx1tool program --fleet LIST.csv: every module of a list programmed through one phone or gateway,
// resumable, with a report.
#include "fleet.h"
#include "transport.h"
#include "words.h"

#include "files/disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace tool {

namespace {

// The largest list read: far beyond any fleet, small enough to hold.
constexpr std::size_t kListLimit = 16 * 1024 * 1024;

// "--groups zap1,zan3": the messages picked for the whole fleet; each module gets those its variant
// takes (zan3 the ZIZO-R modules, zad3 the VADU-D ones).
std::vector<module::Message> fleetGroups(const Args& args) {
    const std::string* value = args.option("--groups");
    return value ? messagesNamed(*value) : std::vector<module::Message>{};
}

std::string readList(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = files::ReadFile(path, kListLimit + 1);
    } catch (const files::FileError& e) {
        throw InputError("cannot read " + e.path() + ": " + e.reason());
    }
    if (!bytes) throw InputError("cannot read " + path + ": no such file");
    if (bytes->size() > kListLimit) throw InputError(path + " is larger than a module list can be (16 MiB)");
    return {bytes->begin(), bytes->end()};
}

// An exclusive lock on the list for as long as the run lasts.
class ListLock {
public:
    explicit ListLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) throw InputError("cannot read " + path + ": " + std::strerror(errno));
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            const std::string reason = std::strerror(errno);
            ::close(fd_);
            throw InputError(busy ? "another trx1tool run is programming the modules of " + path
                                  : "cannot lock " + path + ": " + reason);
        }
    }
    ~ListLock() { ::close(fd_); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    int fd_;
};

} // namespace

int programFleet(const Args& args, std::ostream& out, std::chrono::seconds timeout) {
    const std::string& listPath = *args.option("--fleet");
    if (!args.positional.empty()) throw UsageError("--fleet takes each module's FILE from its list");
    if (args.option("--variant") || args.option("--object"))
        throw UsageError("--fleet takes each module's variant and object number from its list");
    std::ostream& err = args.err ? *args.err : std::cerr;
    const std::string* report = args.option("--report");
    if (report) {
        std::error_code ec;
        if (*report == listPath || std::filesystem::equivalent(*report, listPath, ec))
            throw UsageError("--report names the list itself; the report would overwrite it");
    }

    FleetSettings settings;
    settings.groups = fleetGroups(args);
    settings.verify = args.has("--verify");
    settings.timeout = timeout;

    // Every row checked and every message built before the phone is even opened.
    const std::vector<FleetRow> rows = parseFleetList(readList(listPath), listPath);
    std::vector<std::string> warnings;
    const std::string folder = std::filesystem::path(listPath).parent_path().string();
    const std::vector<FleetJob> jobs =
        prepareFleet(rows, folder.empty() ? "." : folder, listPath, settings, warnings);
    for (const std::string& w : warnings)
        err << w << '\n';

    // The list and the journal held before the phone is opened: a second run on the same list or the
    // same report stops here, not half-way through programming the same modules.
    const ListLock held(listPath);
    Journal journal(journalPath(report ? *report : listPath));

    const bool quiet = args.json() || args.has("--quiet");
    Progress progress(err, args.errTerminal, quiet);
    std::vector<Addressed> objects;
    for (const FleetJob& j : jobs)
        objects.push_back({j.row.object, std::string(variantWord(j.row.variant))});

    std::vector<FleetOutcome> outcomes;
    {
        // A list whose every module is done needs no phone.
        std::unique_ptr<Transport> transport;
        if (std::any_of(jobs.begin(), jobs.end(),
                        [&](const FleetJob& j) { return !doneEarlier(j, journal); }))
            transport = openTransport(args, objects, progress);
        outcomes = runFleet(
            jobs, journal, [&](const ModuleJob& job) { return programModule(*transport, job, progress); },
            [&](const std::string& text, bool done) {
                if (!done) {
                    progress.step(text);
                    return;
                }
                progress.finish();
                if (!args.json()) out << text << '\n' << std::flush;
            });
    }
    progress.finish();

    if (report) {
        const std::string csv = fleetReportCsv(outcomes);
        try {
            files::WriteWholeFile(*report, {reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()});
        } catch (const files::FileError& e) {
            throw InputError("cannot write the report " + e.path() + ": " + e.reason() + " (the journal " +
                             journal.path() + " holds every module's outcome)");
        }
    }

    const auto count = [&](FleetStatus s) {
        return std::count_if(outcomes.begin(), outcomes.end(),
                             [s](const FleetOutcome& o) { return o.status == s; });
    };
    const long failed = count(FleetStatus::Failed);
    if (args.json()) {
        out << fleetReportJson(outcomes) << '\n';
    } else {
        out << outcomes.size() << " modules: " << count(FleetStatus::Programmed) << " programmed, "
            << count(FleetStatus::DoneEarlier) << " done earlier, " << failed << " failed";
        if (report) out << "; report in " << *report;
        out << '\n';
    }
    if (failed > 0) {
        err << "trx1tool program: " << failed << " of " << outcomes.size()
            << " modules failed; run the same command again to retry them (the journal " << journal.path()
            << " keeps the modules done)\n";
        return 1;
    }
    return 0;
}

} // namespace tool
