// The module's status reply ("KAVLOR :" ...), read from fixed character positions.
#include "fuzz_check.h"

#include "module/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The router hands over decoded texts, which are UTF-8.
    const std::string_view text = fuzz::text(data, size);
    if (!fuzz::validUtf8(text)) return 0;
    const module::StatusReport r = module::decodeStatus(text);
    for (const std::string* field :
         {&r.mains, &r.tamper, &r.signal, &r.sinceTest, &r.output1, &r.output2, &r.version})
        fuzz::check(fuzz::validUtf8(*field), "a status field is not UTF-8");
    for (const std::string& input : r.inputs)
        fuzz::check(fuzz::validUtf8(input), "an input's state is not UTF-8");
    return 0;
}
