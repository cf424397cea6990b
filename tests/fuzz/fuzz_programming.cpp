// The programming messages ("ZAP1:" and image bytes as hex ...) as a module receives them.
#include "fuzz_check.h"

#include "module/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const module::Image before = module::imageTemplate();
    module::Image image = before;
    const std::optional<module::Message> m = module::storeProgrammingMessage(image, text);
    if (!m) {
        fuzz::check(image == before, "a refused message changed the image");
        return 0;
    }
    // The stored bytes are what the same message cut from the image carries.
    const std::string again = module::messageText(image, *m);
    module::Image second = before;
    fuzz::check(module::storeProgrammingMessage(second, again) == m, "the message cut again is refused");
    fuzz::check(second == image, "the message cut again stores other bytes");
    return 0;
}
