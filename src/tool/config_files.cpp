/*
 * Adapts the files library's record reader and writer for the commands, turning each FileError
 * into an InputError that names the path and the reason. loadConfiguration reads at most one
 * record's worth of bytes, has loadRecord fill them over a configuration that starts at the
 * initial values, and writes a warning about a short file to the caller's stream. writeRecord
 * passes the record to ReplaceFile.
 */
#include "config_files.h"

#include "tool.h"

#include "files/disk.h"

#include <optional>
#include <vector>

namespace tool {

namespace {

// The first record of a configuration file: all a reader uses, however long the file.
std::vector<std::uint8_t> readFile(const std::string& path) {
    // ReadFile is asked for at most kRecordSize bytes and returns no value when the file does not
    // exist.
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = files::ReadFile(path, files::kRecordSize);
    } catch (const files::FileError& e) {
        throw InputError("cannot read " + e.path() + ": " + e.reason());
    }
    if (!bytes) throw InputError("cannot read " + path + ": no such file");
    return *bytes;
}

} // namespace

Loaded loadConfiguration(const std::string& path, module::Variant variant, std::string_view command,
                         std::ostream& warnings) {
    Loaded l;
    const auto result = files::loadRecord(readFile(path), variant, l.config);
    l.writtenOnly = result.writtenOnly;
    if (result.shortFile)
        warnings
            << "trx1tool " << command << ": warning: " << path
            << " is shorter than a configuration record (written by an older version); the missing fields "
               "read as zero\n";
    return l;
}

void writeRecord(const std::string& path, const files::Record& record) {
    try {
        files::ReplaceFile(path, record);
    } catch (const files::FileError& e) {
        throw InputError("cannot write " + e.path() + ": " + e.reason());
    }
}

} // namespace tool
