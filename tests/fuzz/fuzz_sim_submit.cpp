// The SMS-SUBMIT PDUs the simulated phone reads after AT+CMGS, from any program that drives it.
#include "fuzz_check.h"

#include "sim/sms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view hex = fuzz::text(data, size);
    const std::optional<sim::Submit> s = sim::ReadSubmit(hex);
    if (s) {
        fuzz::check(s->length >= 0 && static_cast<std::size_t>(s->length) <= size / 2, "length");
        fuzz::check(s->reference >= 0 && s->reference <= 255, "reference");
    }
    const int length = sim::TpduLength(hex);
    fuzz::check(length >= 0 && static_cast<std::size_t>(length) <= size / 2, "TPDU length");
    return 0;
}
