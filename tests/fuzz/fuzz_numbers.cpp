// The number texts of PDU fields and replies, converted between bases 2, 10 and 16.
#include "fuzz_check.h"

#include "pdu/numbers.h"

// Input: one octet choosing the bases, then the number text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static constexpr int kBases[] = {2, 10, 16, 8};
    const int from = kBases[data[0] & 3];
    const int to = 2 + (data[0] >> 2) % 15; // 2..16
    const std::string_view number = fuzz::text(data + 1, size - 1);

    try {
        (void)pdu::XXX_na_YYY(number, from, to);
    } catch (const pdu::ConversionError&) {
    }
    try {
        (void)pdu::decimalValue(number);
    } catch (const pdu::ConversionError&) {
    }
    try {
        (void)pdu::hexFieldValue(number);
    } catch (const pdu::ConversionError&) {
    }

    std::string decimal;
    try {
        decimal = pdu::XXX_na_DEC(number, from);
    } catch (const pdu::ConversionError&) {
        return 0;
    }
    // Any base there and back gives the same value.
    const std::string there = pdu::DEC_na_XXX(decimal, to);
    fuzz::check(pdu::XXX_na_DEC(there, to) == decimal, "round trip through another base");
    return 0;
}
