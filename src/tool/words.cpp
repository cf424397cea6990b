/*
 * Turns command-line words into module values and back: variant names, object numbers and lists of
 * programming messages, raising UsageError for words it does not know.
 */
#include "words.h"

#include "tool.h"

#include <algorithm>
#include <cctype>
#include <optional>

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
    // Reached only for a value outside the three enumerators, which then reads as "trx1".
    return "trx1";
}

bool isObjectNumber(std::string_view n) {
    return n.size() == 12 && n.starts_with("+48") &&
           std::all_of(n.begin() + 3, n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<module::Message> messagesNamed(std::string_view list) {
    std::vector<module::Message> picked;
    std::size_t from = 0;
    // Using <= lets the piece after the last comma be read: for "zap1,ZAN3" the pieces are "zap1"
    // (comma at 4) and "zan3" (end at 9), then from becomes 10 and the loop stops.
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        std::string name;
        for (const char c : list.substr(from, comma - from))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        from = comma + 1;
        std::optional<module::Message> m;
        if (name == "zap1") m = module::Message::Zap1;
        if (name == "zap2") m = module::Message::Zap2;
        if (name == "zan3") m = module::Message::Zan3;
        if (name == "zad3") m = module::Message::Zad3;
        // Pieces are not trimmed, so the empty piece of "zap1," or the spaced " zan3" of "zap1,
        // zan3" is rejected here.
        if (!m)
            throw UsageError("--groups takes zap1, zap2, zan3 (zizo-r) or zad3 (vadu-d), not '" + name + "'");
        if (std::find(picked.begin(), picked.end(), *m) == picked.end()) picked.push_back(*m);
    }
    // Sorting the enum values puts the result in their declared order, whatever order the list
    // gave.
    std::sort(picked.begin(), picked.end());
    return picked;
}

} // namespace tool
