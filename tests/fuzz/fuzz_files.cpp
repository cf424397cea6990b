// Configuration files and config.ini as they come from the disk: whatever a file holds is read
// through files::ReadFile from a real file, loaded as the window and trx1tool load it, and saved
// back over the file through files::ReplaceFile, which keeps the bytes beyond the record.
#include "fuzz_check.h"

#include "files/disk.h"
#include "files/record.h"
#include "files/settings.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string folder;

void removeFolder() {
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((folder + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

// A fresh folder of this process's own, in memory where the machine has one: a save flushes to the disk.
std::string makeFolder() {
    std::string base = "/dev/shm";
    if (const char* tmp = std::getenv("TMPDIR"))
        base = tmp;
    else if (::access(base.c_str(), W_OK) != 0)
        base = "/tmp";
    std::string name = base + "/fuzz_files-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) fuzz::fail("cannot make a temporary folder");
    return name;
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fuzz::fail("cannot write the input file");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) fuzz::fail("cannot write the input file");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::vector<std::uint8_t> prefix(std::span<const std::uint8_t> bytes, std::size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size()))};
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    const auto bytes = files::ReadFile(path, 1 << 20);
    if (!bytes) fuzz::fail("a saved file is missing");
    return *bytes;
}

// Only the file that was saved is left in the folder: no temporary beside it.
bool onlyFile(const std::string& name) {
    bool alone = true;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string found = entry->d_name;
            if (found != "." && found != ".." && found != name) alone = false;
        }
        ::closedir(dir);
    }
    return alone;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeFolder();
    std::atexit(removeFolder);
    return 0;
}

// Input: one octet choosing the variant, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static constexpr module::Variant kVariants[] = {module::Variant::Trx1, module::Variant::VaduD,
                                                    module::Variant::ZizoR};
    const module::Variant variant = kVariants[data[0] % 3];
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    const std::string name = std::string(files::defaultFileName(variant));
    const std::string path = folder + "/" + name;
    writeFile(path, file);
    fuzz::check(!files::ReadFile(folder + "/missing", 16).has_value(), "a missing file reads as present");

    // A configuration file: the record's bytes and no more, loaded over the window's initial values.
    const auto record = files::ReadFile(path, files::kRecordSize);
    fuzz::check(record && *record == prefix(file, files::kRecordSize),
                "the record read is not the file's head");
    module::ModuleConfig config = module::ModuleConfig::initial();
    const files::LoadResult loaded = files::loadRecord(*record, variant, config);
    fuzz::check(loaded.shortFile == (file.size() < files::kRecordSize), "short file");
    fuzz::check(fuzz::validUtf8(loaded.writtenOnly.objectNumber), "object number is not UTF-8");

    // Saved over the file: the new record, then whatever the file held beyond the old one.
    const files::Record saved = files::saveRecord(config, variant);
    files::ReplaceFile(path, saved);
    const std::vector<std::uint8_t> after = readAll(path);
    fuzz::check(after == files::overwriteRecord(file, saved),
                "the saved file is not the record and the old tail");
    fuzz::check(onlyFile(name), "a save left a file beside the configuration file");
    module::ModuleConfig again = module::ModuleConfig::initial();
    files::loadRecord(*files::ReadFile(path, files::kRecordSize), variant, again);
    fuzz::check(again == config, "a saved configuration loads differently");

    // The same bytes as config.ini: shorter than its record reads as none, as start-up takes it.
    writeFile(path, file);
    const auto head = files::ReadFile(path, files::kSettingsSize);
    fuzz::check(head && *head == prefix(file, files::kSettingsSize),
                "the settings read are not the file's head");
    const std::optional<files::Settings> settings = files::decodeSettings(*head);
    fuzz::check(settings.has_value() == (file.size() >= files::kSettingsSize), "short config.ini");
    if (settings) {
        files::ReplaceFile(path, files::encodeSettings(*settings));
        fuzz::check(files::decodeSettings(*files::ReadFile(path, files::kSettingsSize)) == settings,
                    "saved settings read differently");
        fuzz::check(readAll(path).size() == std::max(file.size(), files::kSettingsSize),
                    "a settings save lost the bytes beyond the record");
    }
    ::unlink(path.c_str());
    return 0;
}
