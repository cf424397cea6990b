#include "words.h"

#include "tool.h"

#include <algorithm>
#include <cctype>

namespace tool {

module::Variant variantNamed(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "trx1" || lower == "gsm") return module::Variant::Trx1;
    if (lower == "vadu-d") return module::Variant::VaduD;
    if (lower == "zizo-r") return module::Variant::ZizoR;
    throw UsageError("unknown variant '" + std::string(name) + "' (trx1, vadu-d or zizo-r)");
}

std::string_view variantWord(module::Variant variant) {
    switch (variant) {
    case module::Variant::Trx1:
        return "trx1";
    case module::Variant::VaduD:
        return "vadu-d";
    case module::Variant::ZizoR:
        return "zizo-r";
    }
    return "trx1";
}

bool isObjectNumber(std::string_view n) {
    return n.size() == 12 && n.starts_with("+48") &&
           std::all_of(n.begin() + 3, n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace tool
