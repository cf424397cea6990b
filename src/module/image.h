// The 202-byte configuration image and the four programming messages cut from it. The module answers
// a read request with the same bytes, so the reply reader uses the same layout (module/layout.h).
#pragma once

#include "model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace module {

inline constexpr std::size_t kImageSize = 202;
using Image = std::array<std::uint8_t, kImageSize>;

// The programming messages, numbered as the kinds of Programuj.
enum class Message { Zap1 = 1, Zap2 = 2, Zan3 = 3, Zad3 = 4 };

// "ZAP1:", "ZAP2:", "ZAN3:", "ZAD3:".
std::string_view messageHead(Message m);

// The GPRS message of a variant: ZAN3 for ZIZO-R, ZAD3 for VADU-D, none for TRX1.
std::optional<Message> gprsMessage(Variant v);

// The image before any parameter is written: the bytes that no parameter overwrites.
Image imageTemplate();

// Writes every field that the message carries into `image`. Raises ValueError for a value that has no
// encoding (see ModuleConfig::requireIndex and the phone-number, password and address checks), so
// that nothing half-made is ever sent.
void writeMessageFields(Image& image, Message m, const ModuleConfig& config, Variant variant);

// The template with every field of all messages written.
Image buildImage(const ModuleConfig& config, Variant variant);

// The message text: its head and the image bytes it carries as upper-case hex.
std::string messageText(const Image& image, Message m);

// What the "Programuj" buttons send. A relay 2 that signals failures (CheckBox28) is sent as open
// and the window shows it so: RadioButton7 becomes checked in `config`, whatever is sent.
std::string programmingMessage(ModuleConfig& config, Variant variant, Message m);

// What a module does with a programming message it receives: the bytes the message carries are
// stored into `image` at their place. Returns the message, or nothing (and leaves `image` alone) for
// a text that is not a whole programming message of hex digits.
std::optional<Message> storeProgrammingMessage(Image& image, std::string_view text);

// Upper-case hex of `count` image bytes from `first`.
std::string imageHex(const Image& image, int first, int count);

} // namespace module
