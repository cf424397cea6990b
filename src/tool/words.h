// The words of the command line that several commands share: variants and object numbers.
#pragma once

#include "module/image.h"
#include "module/model.h"

#include <string>
#include <string_view>
#include <vector>

namespace tool {

// "trx1" (or "gsm"), "vadu-d", "zizo-r", in any case; UsageError for anything else.
module::Variant variantNamed(std::string_view name);
// The word of a variant on the command line: "trx1", "vadu-d", "zizo-r".
std::string_view variantWord(module::Variant variant);
// "+48" and nine digits.
bool isObjectNumber(std::string_view number);
// "zap1,ZAN3": the programming messages named, each once, in the window's order; UsageError for a
// word that names none.
std::vector<module::Message> messagesNamed(std::string_view list);

} // namespace tool
