// Windows-1250, the single-byte character set of the module's texts and of the configuration files.
// The core carries texts as UTF-8; these two functions are the only way in and out.
#pragma once

#include <string>
#include <string_view>

namespace module {

// UTF-8 text to Windows-1250 bytes. A character that Windows-1250 lacks becomes "?", and so does a
// malformed UTF-8 sequence, one per byte.
std::string toCp1250(std::string_view utf8);

// Windows-1250 bytes to UTF-8. The five byte values without a character (81, 83, 88, 90, 98) read as
// the control characters of the same number, so that writing the text again gives back the bytes.
std::string fromCp1250(std::string_view bytes);

} // namespace module
