// Configuration files (*.gsm, *.gs1, *.gs2, default.*) of any length and contents.
#include "fuzz_check.h"

#include "files/record.h"

// Input: one octet choosing the variant, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static constexpr module::Variant kVariants[] = {module::Variant::Trx1, module::Variant::VaduD,
                                                    module::Variant::ZizoR};
    const module::Variant variant = kVariants[data[0] % 3];
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    module::ModuleConfig config;
    const files::LoadResult loaded = files::loadRecord(file, variant, config);
    fuzz::check(loaded.shortFile == (file.size() < files::kRecordSize), "short file");

    // Saving what was loaded and loading it again gives the same configuration and the same record.
    const files::Record saved = files::saveRecord(config, variant);
    module::ModuleConfig again;
    const files::LoadResult reloaded = files::loadRecord(saved, variant, again);
    fuzz::check(!reloaded.shortFile, "a saved record reads as short");
    fuzz::check(again == config, "a saved configuration loads differently");
    fuzz::check(files::saveRecord(again, variant) == saved, "saving twice gives other bytes");

    const std::vector<std::uint8_t> over = files::overwriteRecord(file, saved);
    fuzz::check(over.size() == std::max(file.size(), files::kRecordSize), "overwritten file size");
    return 0;
}
