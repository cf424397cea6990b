// Programming a fleet of modules from a list: `trx1tool program --fleet LIST.csv`. The list names
// each module (object number, variant, configuration file, and values that differ from the file);
// every row is checked before anything is sent; the modules are programmed one after another; a
// journal beside the report records each finished module, so that a run that was stopped resumes
// where it stopped and no module is programmed twice by accident.
#pragma once

#include "programming.h"
#include "tool.h"

#include "module/model.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// ---- CSV (RFC 4180) -------------------------------------------------------------------------------

struct CsvRecord {
    int line = 0; // where the record begins, from 1
    std::vector<std::string> fields;
    bool terminated = false; // ends with a line break (the last record of a torn file does not)
};

// A list that is not CSV: a quote inside an unquoted field, text after a closing quote, a quoted
// field that never ends.
class CsvError : public InputError {
public:
    CsvError(int line, const std::string& reason);
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

// The records of `text`: fields separated by `separator`, records by CRLF or LF, fields in double
// quotes may hold separators, line breaks and doubled quotes. Empty lines are skipped; a UTF-8 byte
// order mark at the start is passed over.
std::vector<CsvRecord> readCsv(std::string_view text, char separator = ',');

// One field as CSV writes it: in quotes (doubled inside) when it holds a separator, a quote, a line
// break or leading or trailing spaces.
std::string csvField(std::string_view value, char separator = ',');

// ---- The module list ------------------------------------------------------------------------------

struct FleetOverride {
    std::string control; // the control name of the column
    std::string value;   // the cell as the list gives it
};

struct FleetRow {
    int line = 0;       // the list's line, for messages
    std::string object; // "+48" and nine digits
    module::Variant variant = module::Variant::Trx1;
    std::string file;                     // as the list names it: relative to the list's folder
    std::vector<FleetOverride> overrides; // non-empty cells of control columns, in column order
};

struct ListProblem {
    int line = 0;       // 0: the list as a whole
    std::string column; // empty: the row as a whole
    std::string message;
};

// Everything wrong with a list, so that the installer mends all of it at once: what() names the list,
// the number of problems and each one with its line and column.
class FleetListError : public InputError {
public:
    FleetListError(const std::string& list, std::vector<ListProblem> problems);
    const std::vector<ListProblem>& problems() const { return problems_; }

private:
    std::vector<ListProblem> problems_;
};

// Reads a module list: a header line naming the columns `object`, `variant` and `file` in any order,
// and further columns named after a control (`MaskEditGlowny`, `LimitSms`, `CheckBox3` ...); then one
// row per module. The separator is "," (";" when the header holds ";" and no ","). Every row is
// checked: an object number ("+48" and nine digits; "48…", "0048…" or the nine digits alone are taken
// as that, spaces and dashes ignored) that appears once, a known variant (trx1, vadu-d, zizo-r), a
// file, and for each non-empty control cell a value the control takes on that variant (see
// applyOverride). Raises FleetListError (named `listName`) with every problem found.
std::vector<FleetRow> parseFleetList(std::string_view text, const std::string& listName = "list");

// Sets a control to a list's value as its kind requires: a drop-down its item (the item's text, or
// its leading number alone: "60" for "60 sek."), a masked edit the text under its mask (optional
// places missing at the end left empty), a plain edit its text (at most its length, Windows-1250
// characters), an address four numbers 0..255, a check box 1/0 (also true/false, yes/no, tak/nie,
// x and an empty cell do not count), a radio button the same, 0 checking its partner. Raises
// std::invalid_argument with the reason for a value the control does not take.
void applyOverride(module::ModuleConfig& config, const module::Parameter& parameter, std::string_view value);

// The object number in its one form ("+48" and nine digits), or nullopt.
std::optional<std::string> objectNumber(std::string_view text);

// ---- Preparing, the journal and the run -----------------------------------------------------------

struct FleetJob {
    FleetRow row;
    ModuleJob job;
    // What will be sent to the module, in short: a change of file or value changes it.
    std::string fingerprint;
};

struct FleetSettings {
    // The messages picked: each module is sent those its variant takes. Empty: every message of
    // each module's variant.
    std::vector<module::Message> groups;
    bool verify = false;
    std::chrono::seconds timeout{300};
};

// Loads each row's file (relative to `listFolder`), applies its overrides and the object number, and
// builds its messages: every row, before anything is sent. Raises FleetListError with every row that
// cannot be programmed. Warnings (a short configuration file), one line each, go to `warnings`.
std::vector<FleetJob> prepareFleet(const std::vector<FleetRow>& rows, const std::string& listFolder,
                                   const std::string& listName, const FleetSettings& settings,
                                   std::vector<std::string>& warnings);

// The messages a job sends, in order (its groups, or every message of its variant).
std::vector<module::Message> jobMessages(const ModuleJob& job);

// One finished module as the journal keeps it.
struct JournalEntry {
    std::string object;
    std::string variant; // "trx1", "vadu-d", "zizo-r"
    std::string fingerprint;
    bool ok = false;
    int messagesSent = 0;
    std::vector<std::string> groupsVerified;
    std::string error;
};

// The journal of a fleet run: a text file, one line per finished module, appended and flushed to the
// disk before the next module starts. Opening it takes an exclusive lock for as long as the object
// lives, so that two runs never work on one journal; the entries already there are read (the last
// line of a run that was killed while writing it does not count).
class Journal {
public:
    explicit Journal(std::string path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::string& path() const { return path_; }
    // The latest entry of a module, or nullptr.
    const JournalEntry* last(const std::string& object) const;
    // Appends the entry and flushes it to the disk; InputError when it cannot.
    void record(const JournalEntry& entry);

private:
    void write(const std::string& line); // appended whole and flushed to the disk
    std::string path_;
    int fd_ = -1;
    std::map<std::string, JournalEntry> last_;
};

enum class FleetStatus {
    Programmed,  // programmed (and verified, when asked) in this run
    DoneEarlier, // done successfully by an earlier run with the same contents: not sent again
    Failed,
};

struct FleetOutcome {
    int line = 0;
    std::string object;
    module::Variant variant = module::Variant::Trx1;
    FleetStatus status = FleetStatus::Failed;
    ModuleResult result;
    std::string note; // "failed in an earlier run: tried again"
};

// Whether the journal holds the job's module as done with the same contents: it is not sent again.
bool doneEarlier(const FleetJob& job, const Journal& journal);

using ProgramFunction = std::function<ModuleResult(const ModuleJob&)>;

// Programs the jobs one after another with `program`, going on past a module that fails; a module
// that the journal holds as done with the same fingerprint is not sent again; one with another
// fingerprint (its file or values changed) is programmed again and the outcome says so. Each finished
// module is recorded in the journal before the next one starts. `say` hears what is being done
// (`done` false) and each module's outcome (`done` true).
std::vector<FleetOutcome> runFleet(const std::vector<FleetJob>& jobs, Journal& journal,
                                   const ProgramFunction& program,
                                   const std::function<void(const std::string& text, bool done)>& say);

// The command: `trx1tool program --fleet LIST.csv (--port …|--gateway …) [--report REPORT.csv]
// [--groups …] [--verify] [--timeout SECONDS] [--quiet] [--json]`. Exit status 1 when a module failed.
int programFleet(const Args& args, std::ostream& out, std::chrono::seconds timeout);

// "programmed", "done earlier", "failed".
std::string_view statusWord(FleetStatus status);

// The report: a CSV header line `module,variant,result,messages_sent,groups_verified,error` and one
// line per module of the list, in the list's order.
std::string fleetReportCsv(const std::vector<FleetOutcome>& outcomes);
// The same as one JSON object: {"modules": [...], "programmed": n, "doneEarlier": n, "failed": n}.
std::string fleetReportJson(const std::vector<FleetOutcome>& outcomes);

// The journal of a report (or, without a report, of the list): the same path with ".journal" added.
std::string journalPath(const std::string& reportOrList);

} // namespace tool
