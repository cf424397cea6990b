// The encoded values of the parameters, in both directions: what the image, a reply and the
// single-parameter codes carry for a control, and how such a number is put back into the controls.
#pragma once

#include "layout.h"
#include "model.h"

#include <array>
#include <string>
#include <string_view>

namespace module {

// A count field's number: item index + 1, or hours index × 4 + minutes index. Raises ValueError when a
// list stands for no item.
int countValue(const ModuleConfig& c, const layout::CountField& f);

// The inverse: value v selects item v − 1; a quarter-hour count q selects hours q div 4, minutes q mod 4.
// A number outside the lists leaves them without a selection.
void setCount(ModuleConfig& c, const layout::CountField& f, int value);

// The four selection bits of an event.
int eventMask(const ModuleConfig& c, const layout::EventBlock& e);

// The first two characters of a code as Windows-1250 bytes; a missing character counts as a space.
std::string characterPair(std::string_view utf8);

// The nine digits after "+48" of a Polish number field; ValueError for anything else.
std::string nationalNumber(const ModuleConfig& c, std::string_view control);

// The twelve digits of a telephone slot: country code, "0", national number.
std::string slotDigits(const ModuleConfig& c, const layout::PhoneSlot& s);

// The four digits of the relay password; ValueError for anything else.
std::string relayPassword(const ModuleConfig& c);

// The digit characters of `text`, in order, at most `limit` of them.
std::string digitsOf(std::string_view text, std::size_t limit);

// The port number of the port field: its digits (at most five), 0 for none, at most 65535.
int portNumber(std::string_view text);

// The four octets of a dotted address; an empty place counts as 0. ValueError for anything that is
// not four numbers 0..255.
std::array<int, 4> ipOctets(std::string_view text, std::string_view control);

} // namespace module
