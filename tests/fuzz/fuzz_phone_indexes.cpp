// The storage indices the phone link reads from the phone's lines ("+CMTI:", "+CDSI:", "+CMGL:")
// and the recognition of the storage list ("+CPMS: (...)"): whatever the line holds, an index is a
// plain decimal number that stands in the line where the field is, or nothing.
#include "fuzz_check.h"

#include "phone/lines.h"

#include <optional>
#include <string>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
    for (const char c : s)
        if (!isDigit(c)) return false;
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether `index` stands somewhere in `line` at or after `from` as a whole number (no digit on
// either side) with only blanks between it and the character `before` that precedes it, or between
// `from` and it when `before` is nullopt.
bool standsAfter(std::string_view line, std::size_t from, std::optional<char> before,
                 std::string_view index) {
    for (std::size_t at = line.find(index, from); at != std::string_view::npos;
         at = line.find(index, at + 1)) {
        const std::size_t end = at + index.size();
        if (end < line.size() && isDigit(line[end])) continue;
        std::size_t p = at;
        while (p > from && isBlank(line[p - 1]))
            --p;
        if (before ? p > from && line[p - 1] == *before : p == from) return true;
    }
    return false;
}

// `s` without the characters in `drop`.
std::string without(std::string_view s, std::string_view drop) {
    std::string out;
    for (const char c : s)
        if (drop.find(c) == std::string_view::npos) out += c;
    return out;
}

std::string digitsOf(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (isDigit(c)) out += c;
    return out;
}

} // namespace

// Input: one octet choosing the indication, then the line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view token = (data[0] & 1) != 0 ? "+CDSI:" : "+CMTI:";
    const std::string_view line = fuzz::text(data + 1, size - 1);

    // What comes out of any line.
    const std::string indication = phone::IndicationIndex(line, token);
    fuzz::check(allDigits(indication), "an indication index that is not a decimal number");
    if (!indication.empty()) {
        const std::size_t at = line.find(token);
        fuzz::check(at != std::string_view::npos, "an indication index from a line without the indication");
        fuzz::check(standsAfter(line, at + token.size(), ',', indication),
                    "an indication index that does not follow a comma after the indication");
    }

    const std::string listing = phone::ListingIndex(line);
    fuzz::check(allDigits(listing), "a listing index that is not a decimal number");
    if (!listing.empty()) {
        const std::size_t at = line.find("+CMGL:");
        fuzz::check(at != std::string_view::npos, "a listing index from a line without a listing header");
        fuzz::check(standsAfter(line.substr(at + 6), 0, std::nullopt, listing),
                    "a listing index that does not follow the listing header's colon");
    }

    if (phone::IsStorageList(line)) {
        bool found = false;
        for (std::size_t at = line.find("+CPMS:"); at != std::string_view::npos && !found;
             at = line.find("+CPMS:", at + 1)) {
            const std::size_t next = line.find_first_not_of(" \t", at + 6);
            found = next != std::string_view::npos && line[next] == '(';
        }
        fuzz::check(found, "a storage list without \"+CPMS:\" and an opening parenthesis");
    }

    // Well-formed lines built from the input: the index the phone gave is the one read, whatever the
    // storage is called and whatever follows the number.
    const std::string number = digitsOf(line).substr(0, 12);
    if (number.empty()) return 0;
    const std::string name = without(line.substr(0, 8), "\",\r\n0123456789");
    const std::string tail = "," + without(line, "0123456789");
    const std::string quoted = std::string(token) + " \"" + name + "\", " + number + tail;
    fuzz::check(phone::IndicationIndex(quoted, token) == number, "the index of a quoted storage is lost");
    const std::string bare = std::string(token) + name + "," + number;
    fuzz::check(phone::IndicationIndex(bare, token) == number, "the index of an unquoted storage is lost");
    const std::string header = "+CMGL: " + number + tail;
    fuzz::check(phone::ListingIndex(header) == number, "the index of a listing header is lost");
    fuzz::check(phone::IsStorageList("+CPMS: (" + name + ")"), "a storage list is not recognised");
    return 0;
}
