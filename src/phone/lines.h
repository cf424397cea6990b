// Reading the fields of the phone's information lines that the dispatcher acts on. Phones and modems
// spell them in more ways than 27.005 shows: a storage name of any length ("SM", "ME", "SR", "MT",
// "SM_P"), with or without the space after the colon, blanks after a comma. Plain functions on text,
// without I/O, so that they can be tested and fuzzed alone.
#pragma once

#include <string>
#include <string_view>

namespace phone {

// The storage index of an indication "+CMTI: <mem>,<index>" or "+CDSI: <mem>,<index>": the number
// after the first comma that follows `token` ("+CMTI:" or "+CDSI:"). Empty when the line holds no
// number there.
std::string IndicationIndex(std::string_view line, std::string_view token);

// The storage index of a listing header "+CMGL: <index>,<stat>,...": the number right after the
// colon. Empty when the line holds no number there.
std::string ListingIndex(std::string_view line);

// Whether the line is the answer to "AT+CPMS=?": "+CPMS:", blanks or none, then "(".
bool IsStorageList(std::string_view line);

} // namespace phone
