// config.ini: whatever a user, an older version or a broken disk left there.
#include "fuzz_check.h"

#include "files/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<files::Settings> s = files::decodeSettings({data, size});
    fuzz::check(s.has_value() == (size >= files::kSettingsSize), "short file");
    if (!s) return 0;
    fuzz::check(fuzz::validUtf8(s->objectNumber), "object number is not UTF-8");
    (void)s->variant();
    (void)s->defaultFileName();
    // Written back and read again, the settings stay as they were read.
    const files::SettingsRecord record = files::encodeSettings(*s);
    fuzz::check(files::decodeSettings(record) == s, "settings written back read differently");
    return 0;
}
