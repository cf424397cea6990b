// The texts of SMS gateway spool files. A gateway converts a file's characters to the GSM 7-bit
// alphabet itself, while the window's phone link sends each character's ASCII code as its septet
// (a module reads "@" as 0x40). So that a module gets exactly the septets the window would send, a
// text is written as the GSM characters of those septets, and a received text is read back the
// same way.
#pragma once

#include <string>
#include <string_view>

namespace tool {

// The text (UTF-8) as the GSM characters of the septets the phone link would send, in UTF-8:
// "@" becomes "¡" (septet 0x40), "$" stays "$" (septet 0x02). Raises InputError for a text the
// file formats cannot carry (an escape character).
std::string gatewayTextOf(std::string_view text);

// A received text (UTF-8, as the gateway decoded the GSM characters) as the phone link would have
// decoded the same septets: "¡" becomes "@" again, "@" (septet 0) too. Characters beyond the GSM
// alphabet (a UCS2 message) stay as they are.
std::string phoneTextOf(std::string_view gatewayText);

// UTF-16 with a byte-order mark (either order) or, without one, big-endian, to UTF-8.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndianWithoutMark = true);

// UTF-8 to UTF-16 big-endian with its byte-order mark.
std::string utf16FromUtf8(std::string_view text);

// ISO-8859-15 to UTF-8.
std::string utf8FromLatin9(std::string_view bytes);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

} // namespace tool
