/*
 * Converts parameter values between the controls of a ModuleConfig and the numbers and digit
 * strings that are encoded. Each function reads controls by name and checks their form. On bad
 * input it throws ValueError, carrying the control's name and a message for the user. countValue
 * and setCount are inverses over the same CountField; the other functions each turn one kind of
 * field into its encoded form.
 */
#include "values.h"

#include "cp1250.h"

#include <algorithm>
#include <cctype>

namespace module {

namespace {

bool isDigit(char c) {
    // The cast matters because std::isdigit is undefined for negative char values, which UTF-8
    // bytes above 0x7F become.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isDigit);
}

ValueError incompleteNumber(std::string_view control, const std::string& text) {
    return ValueError(control,
                      "Pole " + std::string(control) + ": \"" + text + "\" nie jest pełnym numerem telefonu");
}

} // namespace

int countValue(const ModuleConfig& c, const layout::CountField& f) {
    switch (f.count) {
    case layout::Count::IndexPlus1:
        // Example: list index 2 gives 3; for QuarterHours, hours index 3 and minutes index 2 give
        // 3 × 4 + 2 = 14.
        return c.requireIndex(f.control) + 1;
    case layout::Count::QuarterHours:
        return c.requireIndex(f.control) * 4 + c.requireIndex(f.minutes);
    }
    return 0;
}

void setCount(ModuleConfig& c, const layout::CountField& f, int value) {
    switch (f.count) {
    case layout::Count::IndexPlus1:
        c.setIndex(f.control, value - 1);
        return;
    case layout::Count::QuarterHours:
        // Inverse of countValue: 14 selects hours index 3 and minutes index 2. An IndexPlus1 value
        // of 0 passes index −1.
        c.setIndex(f.control, value / 4);
        c.setIndex(f.minutes, value % 4);
        return;
    }
}

int eventMask(const ModuleConfig& c, const layout::EventBlock& e) {
    const auto box = [&](std::string_view name, int bit) {
        // An empty name means the event has no such box and contributes 0. For example, with only
        // boxes a and d checked the mask is 4 | 8 = 12.
        return !name.empty() && c.checked(name) ? 1 << bit : 0;
    };
    return box(e.b, 0) | box(e.c, 1) | box(e.a, 2) | box(e.d, 3);
}

std::string characterPair(std::string_view utf8) {
    // Converts before cutting, so the pair counts Windows-1250 bytes, not UTF-8 bytes; "A" becomes
    // "A ".
    std::string pair = toCp1250(utf8).substr(0, 2);
    pair.resize(2, ' ');
    return pair;
}

std::string nationalNumber(const ModuleConfig& c, std::string_view control) {
    const std::string& text = c.text(control);
    // Only the length of 12 and the nine digits after the first three characters are checked; the
    // first three characters are not examined.
    if (text.size() != 12 || !allDigits(std::string_view(text).substr(3)))
        throw incompleteNumber(control, text);
    return text.substr(3);
}

std::string slotDigits(const ModuleConfig& c, const layout::PhoneSlot& s) {
    // "480" plus nine digits gives twelve digits: "+48123456789" becomes "480123456789".
    if (!s.ownCountryCode) return "480" + nationalNumber(c, s.control);
    const std::string& text = c.text(s.control);
    if (text.size() != 12 || text[0] != '+' || !allDigits(std::string_view(text).substr(1)))
        throw incompleteNumber(s.control, text);
    // "+" and eleven digits: "+49123456789" becomes "49" + "0" + "123456789".
    return text.substr(1, 2) + "0" + text.substr(3);
}

std::string relayPassword(const ModuleConfig& c) {
    const std::string& text = c.text("pasek");
    if (text.size() != 4 || !allDigits(text))
        throw ValueError("pasek", "Pole pasek: hasło \"" + text + "\" musi mieć cztery cyfry");
    return text;
}

std::string digitsOf(std::string_view text, std::size_t limit) {
    std::string digits;
    for (const char ch : text)
        if (isDigit(ch) && digits.size() < limit) digits += ch;
    return digits;
}

int portNumber(std::string_view text) {
    const std::string digits = digitsOf(text, 5);
    if (digits.empty()) return 0;
    // At most five digits keeps std::stoi within int; "99999" is capped to 65535.
    return std::min(std::stoi(digits), 65535);
}

std::array<int, 4> ipOctets(std::string_view text, std::string_view control) {
    std::array<int, 4> octets{};
    const auto bad = [&] {
        return ValueError(control, "Pole " + std::string(control) + ": \"" + std::string(text) +
                                       "\" nie jest adresem IP");
    };
    if (text.find_first_not_of(' ') == std::string_view::npos) return octets;
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.', start);
        // A dot must follow each of the first three parts and must not follow the fourth: "1.2.3"
        // and "1.2.3.4.5" both throw.
        if ((dot == std::string_view::npos) != (i == 3)) throw bad();
        std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const auto first = part.find_first_not_of(' ');
        // Blanks around a part are trimmed; an all-blank part becomes empty and counts as 0.
        part = first == std::string_view::npos ? std::string_view{}
                                               : part.substr(first, part.find_last_not_of(' ') - first + 1);
        // At most three digits keeps std::stoi bounded; "256" passes here and is rejected on the
        // next check.
        if (part.size() > 3 || !allDigits(part)) throw bad();
        const int value = part.empty() ? 0 : std::stoi(std::string(part));
        if (value > 255) throw bad();
        octets[i] = value;
        start = dot + 1;
    }
    return octets;
}

} // namespace module
