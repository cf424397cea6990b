/*
 * Finds index numbers in phone lines by locating a token and reading the digit run after it.
 * numberAt skips blanks and stops at the first non-digit, so "+CMGL: 3,1" gives "3" and "+CMGL:"
 * alone gives an empty text.
 */
#include "lines.h"

namespace phone {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The run of digits at `from`, after any blanks.
std::string numberAt(std::string_view line, std::size_t from) {
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t'))
        ++from;
    std::size_t end = from;
    while (end < line.size() && isDigit(line[end]))
        ++end;
    return std::string(line.substr(from, end - from));
}

} // namespace

std::string IndicationIndex(std::string_view line, std::string_view token) {
    const std::size_t at = line.find(token);
    if (at == std::string_view::npos) return {};
    // A storage name is quoted and holds no comma; the index follows the comma after it.
    std::size_t from = at + token.size();
    const std::size_t open = line.find_first_not_of(" \t", from);
    // Jumping past the closing quote means the comma is looked for only after the storage name:
    // for "+CMTI: "SM",5" this gives "5", and an unclosed quote gives an empty text.
    if (open != std::string_view::npos && line[open] == '"') {
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) return {};
        from = close + 1;
    }
    const std::size_t comma = line.find(',', from);
    if (comma == std::string_view::npos) return {};
    return numberAt(line, comma + 1);
}

std::string ListingIndex(std::string_view line) {
    constexpr std::string_view kToken = "+CMGL:";
    const std::size_t at = line.find(kToken);
    if (at == std::string_view::npos) return {};
    return numberAt(line, at + kToken.size());
}

bool IsStorageList(std::string_view line) {
    constexpr std::string_view kToken = "+CPMS:";
    // Every occurrence of the token is tried. A query answer such as "+CPMS: "SM",3,20" has no "("
    // after it and does not count.
    for (std::size_t at = line.find(kToken); at != std::string_view::npos; at = line.find(kToken, at + 1)) {
        const std::size_t next = line.find_first_not_of(' ', at + kToken.size());
        if (next != std::string_view::npos && line[next] == '(') return true;
    }
    return false;
}

} // namespace phone
