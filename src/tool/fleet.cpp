// The fleet run: preparing every module of the list before anything is sent, the journal that makes
// a stopped run resumable, the run itself and its report.
#include "fleet.h"

#include "config_files.h"
#include "json.h"
#include "words.h"

#include "module/image.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace tool {

namespace {

// FNV-1a, 64 bits: a short, stable digest of what a module is sent.
std::string digest(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    char buf[17];
    // Always sixteen lower-case hex digits, zero-padded; buf holds those and the terminator.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string headWord(module::Message m) {
    // The first four characters of the message head, used to name the picked groups in a list
    // problem.
    return std::string(module::messageHead(m).substr(0, 4));
}

std::string joined(const std::vector<std::string>& words, std::string_view between) {
    std::string out;
    // The separator goes only between words: {"a","b"} with "," gives "a,b", and an empty list
    // gives "".
    for (const std::string& w : words)
        out += (out.empty() ? "" : std::string(between)) + w;
    return out;
}

// One line of text, so that a journal entry is always one line.
std::string oneLine(std::string text) {
    // Only line breaks are replaced; commas and quotes are left for csvField to handle.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string lastError() {
    return std::strerror(errno);
}

// Starts with '#', which the journal reader skips; its seven column names match the seven fields
// every entry must have.
constexpr std::string_view kJournalHeader = "# trx1tool fleet journal: object,variant,fingerprint,outcome,"
                                            "messages_sent,groups_verified,error\n";

} // namespace

std::string_view statusWord(FleetStatus status) {
    switch (status) {
    case FleetStatus::Programmed:
        return "programmed";
    case FleetStatus::DoneEarlier:
        return "done earlier";
    case FleetStatus::Failed:
        return "failed";
    }
    // Reached only for a value outside the three enumerators.
    return "failed";
}

std::string journalPath(const std::string& reportOrList) {
    return reportOrList + ".journal";
}

std::vector<module::Message> jobMessages(const ModuleJob& job) {
    // An empty group list means everything: Zap1, Zap2 and the variant's GPRS message when
    // gprsMessage gives one.
    if (!job.groups.empty()) return job.groups;
    std::vector<module::Message> all{module::Message::Zap1, module::Message::Zap2};
    if (const auto gprs = module::gprsMessage(job.variant)) all.push_back(*gprs);
    return all;
}

// ---- Preparing ------------------------------------------------------------------------------------

std::vector<FleetJob> prepareFleet(const std::vector<FleetRow>& rows, const std::string& listFolder,
                                   const std::string& listName, const FleetSettings& settings,
                                   std::vector<std::string>& warnings) {
    // Problems from every row are collected before anything is thrown, so one FleetListError lists
    // them all and no jobs are returned if any row is bad.
    std::vector<ListProblem> problems;
    std::vector<FleetJob> jobs;
    for (const FleetRow& row : rows) {
        const std::filesystem::path named(row.file);
        // A relative file name is resolved against the list's folder, not the working directory.
        const std::string path =
            named.is_absolute() ? row.file : (std::filesystem::path(listFolder) / named).string();

        FleetJob fleetJob;
        fleetJob.row = row;
        ModuleJob& job = fleetJob.job;
        job.object = row.object;
        job.variant = row.variant;
        job.verify = settings.verify;
        job.timeout = settings.timeout;
        // Warnings are captured here so each can be tagged with the list name and row line before
        // it is passed on.
        std::ostringstream warned;
        try {
            job.config = loadConfiguration(path, row.variant, "program", warned).config;
        } catch (const InputError& e) {
            problems.push_back({row.line, "file", e.what()});
            continue;
        }
        if (!warned.str().empty()) {
            std::string w = warned.str();
            while (!w.empty() && w.back() == '\n')
                w.pop_back();
            warnings.push_back(w + " (" + listName + " line " + std::to_string(row.line) + ")");
        }
        // Only the picked groups that this row's variant takes are kept. A row keeping some of
        // them runs just those; a row keeping none becomes a problem below.
        for (const module::Message m : settings.groups)
            if (m == module::Message::Zap1 || m == module::Message::Zap2 ||
                module::gprsMessage(row.variant) == m)
                job.groups.push_back(m);
        // With no groups picked, job.groups stays empty on purpose and jobMessages then sends all
        // of them.
        if (!settings.groups.empty() && job.groups.empty()) {
            std::string picked;
            for (const module::Message m : settings.groups)
                picked += (picked.empty() ? "" : ",") + headWord(m);
            problems.push_back({row.line, "variant",
                                "a " + std::string(module::variantName(row.variant)) +
                                    " module takes none of the messages picked (" + picked + ")"});
            continue;
        }
        // Each value was checked when the list was read.
        for (const FleetOverride& o : row.overrides)
            applyOverride(job.config, module::parameter(o.control), o.value);
        // Set after the overrides, so the list's object number is what every message carries,
        // whatever the file or an override held.
        job.config.setText("MaskEdit2", row.object);

        // Every message built now, on a copy: a value that cannot be sent stops the run before it starts.
        std::string sent = std::string(variantWord(row.variant)) + "\n";
        bool good = true;
        for (const module::Message m : jobMessages(job)) {
            // Each message is built from its own copy, so building leaves job.config as it was
            // prepared.
            module::ModuleConfig copy = job.config;
            try {
                sent += module::programmingMessage(copy, row.variant, m) + "\n";
            } catch (const module::ValueError& e) {
                // The failure is charged to the list column when this row overrides that control;
                // otherwise it is charged to the configuration file.
                const bool fromList =
                    std::any_of(row.overrides.begin(), row.overrides.end(),
                                [&](const FleetOverride& o) { return o.control == e.control(); });
                problems.push_back({row.line, fromList ? e.control() : "file",
                                    (fromList ? "" : row.file + ": ") + std::string(e.what())});
                good = false;
                break;
            }
        }
        if (!good) continue;
        // The digest covers the variant word and every message text, one per line, so a change in
        // the file, an override or the groups gives a new fingerprint, and doneEarlier will send
        // it again.
        fleetJob.fingerprint = digest(sent);
        jobs.push_back(std::move(fleetJob));
    }
    if (!problems.empty()) throw FleetListError(listName, std::move(problems));
    return jobs;
}

// ---- The journal ----------------------------------------------------------------------------------

Journal::Journal(std::string path) : path_(std::move(path)) {
    // O_APPEND makes every write land at the end of the file; a missing journal is created.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) throw InputError("cannot open the journal " + path_ + ": " + lastError());
    // Non-blocking and exclusive, so a second run on the same journal fails at once instead of
    // waiting. The lock lasts until the descriptor is closed.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        // errno is read here before close() can change it.
        const std::string reason = lastError();
        ::close(fd_);
        fd_ = -1;
        throw InputError(held ? "another trx1tool run is using the journal " + path_ +
                                    "; wait for it to end (one phone, one run)"
                              : "cannot lock the journal " + path_ + ": " + reason);
    }
    // Any throw from here on closes the descriptor and releases the lock before rethrowing, since
    // the destructor does not run when the constructor throws.
    try {
        std::string text;
        char buffer[65536];
        for (;;) {
            // pread at offset text.size() reads the file from its start, whatever the write
            // position; EINTR is retried, and a read of 0 bytes ends the loop.
            const ssize_t n = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(text.size()));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw InputError("cannot read the journal " + path_ + ": " + lastError());
            }
            if (n == 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        // A line cut short by a run killed while writing it: that module counts as not finished.
        const std::size_t whole = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
        if (whole < text.size()) {
            if (::ftruncate(fd_, static_cast<off_t>(whole)) != 0)
                throw InputError("cannot mend the journal " + path_ + ": " + lastError());
            text.resize(whole);
        }
        // Only a journal that is empty after mending gets the header.
        if (text.empty()) {
            // A new journal begins with a line that says what it is; its folder learns of it at once.
            write(std::string(kJournalHeader));
            const std::string folder = std::filesystem::path(path_).parent_path().string();
            // fsync on the folder makes the new file's entry durable; if the folder cannot be
            // opened, that step is skipped.
            const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
        std::vector<CsvRecord> records;
        try {
            records = readCsv(text);
        } catch (const CsvError& e) {
            throw InputError("the journal " + path_ + " is damaged at line " + std::to_string(e.line()) +
                             ": " + e.reason() + "; move it away to start the fleet afresh");
        }
        for (const CsvRecord& r : records) {
            // Lines whose first field starts with '#', such as the header, are skipped.
            if (!r.fields.empty() && r.fields[0].starts_with("#")) continue;
            const auto damaged = [&]() {
                return InputError("the journal " + path_ + " is damaged at line " + std::to_string(r.line) +
                                  "; move it away to start the fleet afresh");
            };
            // An entry needs exactly seven fields and an outcome of "ok" or "failed"; anything
            // else stops the run as damaged.
            if (r.fields.size() != 7 || (r.fields[3] != "ok" && r.fields[3] != "failed")) throw damaged();
            JournalEntry e;
            e.object = r.fields[0];
            e.variant = r.fields[1];
            e.fingerprint = r.fields[2];
            e.ok = r.fields[3] == "ok";
            try {
                e.messagesSent = std::stoi(r.fields[4]);
            } catch (const std::exception&) {
                throw damaged();
            }
            std::string_view verified = r.fields[5];
            // The groups field is split on single spaces, and empty pieces are dropped: "a  b"
            // gives "a" and "b", and "" gives none.
            while (!verified.empty()) {
                const std::size_t space = verified.find(' ');
                if (space != 0) e.groupsVerified.emplace_back(verified.substr(0, space));
                verified.remove_prefix(space == std::string_view::npos ? verified.size() : space + 1);
            }
            e.error = r.fields[6];
            // A later line for the same object replaces an earlier one, so the last outcome
            // recorded is the one that counts.
            last_[e.object] = std::move(e);
        }
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

Journal::~Journal() {
    // Closing the descriptor also releases the flock.
    if (fd_ >= 0) ::close(fd_);
}

const JournalEntry* Journal::last(const std::string& object) const {
    const auto it = last_.find(object);
    // Returns nullptr when the object has no entry. The pointer refers to the map's element, so a
    // later record() for the same object changes what it shows.
    return it == last_.end() ? nullptr : &it->second;
}

void Journal::record(const JournalEntry& entry) {
    const std::vector<std::string> fields{entry.object,
                                          entry.variant,
                                          entry.fingerprint,
                                          entry.ok ? "ok" : "failed",
                                          std::to_string(entry.messagesSent),
                                          joined(entry.groupsVerified, " "),
                                          oneLine(entry.error)};
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + csvField(fields[i]);
    // Written to disk first; if the write throws, last_ is left unchanged.
    write(line + '\n');
    last_[entry.object] = entry;
}

void Journal::write(const std::string& line) {
    std::size_t done = 0;
    // Loops over partial writes and retries EINTR; the fsync after each line means a recorded
    // outcome is on disk before the next module is started.
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw InputError("cannot write the journal " + path_ + ": " + lastError());
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0) throw InputError("cannot write the journal " + path_ + ": " + lastError());
}

// ---- The run --------------------------------------------------------------------------------------

bool doneEarlier(const FleetJob& job, const Journal& journal) {
    const JournalEntry* earlier = journal.last(job.row.object);
    // Skipped only when the last entry succeeded with the same fingerprint; a failed entry or a
    // changed one is sent again.
    return earlier && earlier->ok && earlier->fingerprint == job.fingerprint;
}

std::vector<FleetOutcome> runFleet(const std::vector<FleetJob>& jobs, Journal& journal,
                                   const ProgramFunction& program,
                                   const std::function<void(const std::string& text, bool done)>& say) {
    std::vector<FleetOutcome> outcomes;
    const std::string total = std::to_string(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const FleetJob& fj = jobs[i];
        FleetOutcome outcome;
        outcome.line = fj.row.line;
        outcome.object = fj.row.object;
        outcome.variant = fj.row.variant;
        // The progress prefix, e.g. "3/10 OBJ " for the third of ten jobs.
        const std::string counter = std::to_string(i + 1) + "/" + total + " " + fj.row.object + " ";

        // Read before program() runs; it decides the note and supplies the counts that a skipped
        // module reports.
        const JournalEntry* earlier = journal.last(fj.row.object);
        if (doneEarlier(fj, journal)) {
            outcome.status = FleetStatus::DoneEarlier;
            outcome.result.object = fj.row.object;
            outcome.result.messagesSent = earlier->messagesSent;
            outcome.result.groupsVerified = earlier->groupsVerified;
            say(counter + "done earlier, not sent again", true);
            outcomes.push_back(std::move(outcome));
            continue;
        }
        if (earlier && earlier->ok)
            outcome.note = "what it is sent changed since it was programmed (another file, value or group): "
                           "programmed again";
        else if (earlier)
            outcome.note = "failed in an earlier run: tried again";
        say(counter + "(" + std::string(variantWord(fj.row.variant)) + ")" +
                (outcome.note.empty() ? "" : ": " + outcome.note),
            false);

        try {
            outcome.result = program(fj.job);
        } catch (const std::exception& e) {
            // Nothing escapes for one module: the next one is tried all the same.
            outcome.result = ModuleResult{};
            // The fresh result carries only the object and the exception text as the error.
            outcome.result.object = fj.row.object;
            outcome.result.error = e.what();
        }
        // The status is decided by result.ok() in both paths.
        outcome.status = outcome.result.ok() ? FleetStatus::Programmed : FleetStatus::Failed;

        JournalEntry entry;
        entry.object = fj.row.object;
        entry.variant = variantWord(fj.row.variant);
        entry.fingerprint = fj.fingerprint;
        entry.ok = outcome.result.ok();
        entry.messagesSent = outcome.result.messagesSent;
        entry.groupsVerified = outcome.result.groupsVerified;
        entry.error = outcome.result.error;
        // Recorded before the done line is shown. A journal write failure throws out of runFleet
        // and ends the run, because only program() is guarded.
        journal.record(entry);

        std::string done =
            counter + (outcome.result.ok() ? "programmed" : "FAILED: " + oneLine(outcome.result.error));
        if (outcome.result.ok() && !outcome.result.groupsVerified.empty())
            done += ", verified " + joined(outcome.result.groupsVerified, ",");
        if (!outcome.note.empty()) done += " (" + outcome.note + ")";
        say(done, true);
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

// ---- The report -----------------------------------------------------------------------------------

std::string fleetReportCsv(const std::vector<FleetOutcome>& outcomes) {
    // The seven columns of the report. The error is flattened to one line; the note is not, since
    // runFleet only ever puts fixed text in it.
    std::string out = "module,variant,result,messages_sent,groups_verified,error,note\n";
    for (const FleetOutcome& o : outcomes) {
        const std::vector<std::string> fields{o.object,
                                              std::string(variantWord(o.variant)),
                                              std::string(statusWord(o.status)),
                                              std::to_string(o.result.messagesSent),
                                              joined(o.result.groupsVerified, " "),
                                              oneLine(o.result.error),
                                              o.note};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += ',';
            out += csvField(fields[i]);
        }
        out += '\n';
    }
    return out;
}

std::string fleetReportJson(const std::vector<FleetOutcome>& outcomes) {
    std::string modules;
    int programmed = 0, doneEarlier = 0, failed = 0;
    for (const FleetOutcome& o : outcomes) {
        std::string verified;
        for (const std::string& g : o.result.groupsVerified)
            verified += (verified.empty() ? "" : ", ") + jsonQuote(g);
        JsonObject m;
        m.add("module", o.object)
            .add("variant", variantWord(o.variant))
            .add("line", o.line)
            .add("result", statusWord(o.status))
            .add("messagesSent", o.result.messagesSent);
        // JsonObject builds the scalar fields; the last character of its text is removed so the
        // groups array, error and note can be appended, and a closing brace is added after them.
        std::string object = m.str();
        object.pop_back();
        object += ", \"groupsVerified\": [" + verified + "], \"error\": " + jsonQuote(o.result.error) +
                  ", \"note\": " + jsonQuote(o.note) + "}";
        modules += (modules.empty() ? "" : ", ") + object;
        // Per-status counts for the totals that follow the modules array.
        switch (o.status) {
        case FleetStatus::Programmed:
            ++programmed;
            break;
        case FleetStatus::DoneEarlier:
            ++doneEarlier;
            break;
        case FleetStatus::Failed:
            ++failed;
            break;
        }
    }
    return "{\"modules\": [" + modules + "], \"programmed\": " + std::to_string(programmed) +
           ", \"doneEarlier\": " + std::to_string(doneEarlier) + ", \"failed\": " + std::to_string(failed) +
           "}";
}

} // namespace tool
