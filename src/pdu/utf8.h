// Minimal UTF-8 reading and writing for the codec; the core carries texts as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pdu {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Reads the code point at `pos` and advances `pos`; a malformed sequence yields kReplacementChar
// and advances by one byte, so a stray byte never swallows its neighbours.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `cp` (kReplacementChar for a surrogate or a value beyond U+10FFFF).
void appendUtf8(std::string& out, char32_t cp);

} // namespace pdu
