// The module's answers to read requests ("ODCZ1:" and image bytes as hex ...), as they arrive in
// an SMS text.
#include "fuzz_check.h"

#include "module/image.h"
#include "module/reply.h"

namespace {

// The variant whose messages write back every field that a reply of `kind` loads. Both GPRS replies
// carry the same bytes; a ZIZO-R window writes a fixed dialler number instead of `centrala`.
module::Variant variantOf(module::ReplyKind kind) {
    switch (kind) {
    case module::ReplyKind::GprsZizoR:
    case module::ReplyKind::GprsVaduD:
        return module::Variant::VaduD;
    case module::ReplyKind::Parameters:
    case module::ReplyKind::Numbers:
        break;
    }
    return module::Variant::Trx1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    (void)module::replyHead(text);

    const module::ModuleConfig before;
    module::ModuleConfig config;
    module::ReplyResult result;
    try {
        result = module::applyReply(text, config);
    } catch (const module::ReplyError&) {
        fuzz::check(config == before, "a refused reply changed the configuration");
        return 0;
    }
    for (const std::string* t : {&result.firmware, &result.networkOperator, &result.versionText})
        fuzz::check(fuzz::validUtf8(*t), "reply texts are not UTF-8");

    // Loading the answer of a module programmed with what was loaded programs the module the same way.
    module::Image image;
    try {
        image = module::buildImage(config, variantOf(result.kind));
    } catch (const module::ValueError&) {
        return 0;
    }
    module::ModuleConfig again = config;
    (void)module::applyReply(module::replyText(image, result.kind), again);
    fuzz::check(module::buildImage(again, variantOf(result.kind)) == image,
                "the answer of the loaded configuration programs other bytes");
    return 0;
}
