// Windows-1250 texts of files and module messages, and the UTF-8 texts the windows hand back.
#include "fuzz_check.h"

#include "module/cp1250.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const std::string utf8 = module::fromCp1250(bytes);
    fuzz::check(fuzz::validUtf8(utf8), "read text is not UTF-8");
    fuzz::check(module::toCp1250(utf8) == bytes, "writing a read text gives other bytes");
    // Any bytes at all as UTF-8 input: one byte out per character, "?" for what does not fit.
    const std::string written = module::toCp1250(bytes);
    fuzz::check(written.size() <= bytes.size(), "more bytes out than in");
    return 0;
}
