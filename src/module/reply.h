// Configuration replies: the module answers a read request ("ODCZ1", "ODCZ2", "ODCN3", "ODCD3") with
// the request word, a colon and the image bytes of the matching programming message as hex.
#pragma once

#include "image.h"
#include "model.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace module {

enum class ReplyKind {
    Parameters, // ODCZ1: image bytes 0..74
    Numbers,    // ODCZ2: image bytes 75..120
    GprsZizoR,  // ODCN3: image bytes 127..201 from a ZIZO-R module
    GprsVaduD,  // ODCD3: the same from a VADU-D module
};

// The read request that asks for a reply: "ODCZ1", "ODCZ2", "ODCN3", "ODCD3".
std::string_view requestText(ReplyKind kind);

// The read request for the GPRS settings of a variant: ODCN3 for ZIZO-R, otherwise ODCD3.
ReplyKind gprsReplyKind(Variant v);

// What the beginning of a message says. The first character is not looked at; the next four name
// the reply ("DCZ1", "DCZ2", "DCN3", "DCD3"), or "XXXX" when the module could not read its data.
enum class ReplyHead { Parameters, Numbers, GprsZizoR, GprsVaduD, ReadError, None };
ReplyHead replyHead(std::string_view text);

// Panel 0 when the module reports a read error.
inline constexpr std::string_view kReadErrorText = "Błąd odczytu danych ! Sprawdź podłączenie TRX1";

// A reply whose payload is too short or holds a character that is not a hex digit. Nothing of it
// is loaded.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplyResult {
    ReplyKind kind = ReplyKind::Parameters;
    // ODCZ1 only: the firmware version (byte 1's two hex digits as they stand), the network operator
    // ("GSM IDEA", "PLUS GSM", "ERA GSM", or empty when both operator bits are set) and the text of
    // status-bar panel 3: "Wersja: " + version + "  -  " + operator, or nothing at all without an operator.
    std::string firmware;
    std::string networkOperator;
    std::string versionText;
    // Check boxes whose state the reply changed, in the order of the model, so that the window can run
    // their click rules.
    std::vector<std::string> changedCheckBoxes;
    // Controls left unchanged because the reply's value has no place in them (a number outside a
    // list, a telephone slot or password holding a hex letter, a port digit group above 99).
    std::vector<std::string> notLoaded;
};

// Loads a reply into `config`. Everything is checked before anything is written: a text that is not
// a configuration reply, a read error, a short payload or a non-hex character raise ReplyError and
// leave `config` as it was. Characters after the payload are ignored.
ReplyResult applyReply(std::string_view text, ModuleConfig& config);

// The reply a module holding `image` sends for `kind` ("ODCZ1:" and the hex of bytes 0..74, ...).
std::string replyText(const Image& image, ReplyKind kind);

} // namespace module
