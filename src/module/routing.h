// Where a received message goes, decided by its decoded text alone.
#pragma once

#include "model.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace module {

enum class Route {
    StatusReply,      // "KAVLOR :": the status window
    Confirmation,     // "Parametr Zmieniony": shown in the status bar and deleted at once
    Parameters,       // "ODCZ1:": the reply reader
    Numbers,          // "ODCZ2:": the reply reader
    GprsZizoR,        // "ODCN3:": the reply reader, in the ZIZO-R variant
    GprsVaduD,        // "ODCD3:": the reply reader, in the VADU-D variant
    OwnNumberRequest, // an empty text: the module asks for its own number
    Message,          // anything else, "RAPORT" included: the message window
};

struct RouteChoice {
    Route route = Route::Message;
    // Where the keyword starts in the text (a byte offset); 0 for the routes without one. A module's
    // reply is read from here, so that text a phone or network put in front of it changes nothing.
    std::size_t from = 0;
};

// The keywords are looked for anywhere in the text, in the order of Route; the first found wins, so
// a confirmation that quotes "ODCZ1:" is still a confirmation.
RouteChoice routeOf(std::string_view text);

// The keyword of a route ("" for the own-number request and for other messages).
std::string_view routeKeyword(Route route);

// The variant a GPRS configuration reply comes from; nothing for every other route.
std::optional<Variant> replyVariant(Route route);

} // namespace module
