/*
 * Picks the handler of a received message by searching its text for fixed keywords; the order of
 * the search decides between texts holding several keywords.
 */
#include "routing.h"

#include "status.h"

namespace module {

std::string_view routeKeyword(Route route) {
    switch (route) {
    case Route::StatusReply:
        // The status-reply keyword is the marker defined in status.h.
        return kStatusReplyMarker;
    case Route::Confirmation:
        return "Parametr Zmieniony";
    case Route::Parameters:
        return "ODCZ1:";
    case Route::Numbers:
        return "ODCZ2:";
    case Route::GprsZizoR:
        return "ODCN3:";
    case Route::GprsVaduD:
        return "ODCD3:";
    case Route::OwnNumberRequest:
    case Route::Message:
        return {};
    }
    return {};
}

RouteChoice routeOf(std::string_view text) {
    // Routes without a keyword stay out of the loop, since finding an empty keyword succeeds at 0
    // for every text.
    for (const Route route : {Route::StatusReply, Route::Confirmation, Route::Parameters, Route::Numbers,
                              Route::GprsZizoR, Route::GprsVaduD}) {
        const std::size_t at = text.find(routeKeyword(route));
        if (at != std::string_view::npos) return {route, at};
    }
    // Only a wholly empty text is an own-number request; any other text without a keyword is a
    // Message.
    if (text.empty()) return {Route::OwnNumberRequest, 0};
    return {Route::Message, 0};
}

std::optional<Variant> replyVariant(Route route) {
    switch (route) {
    case Route::GprsZizoR:
        return Variant::ZizoR;
    case Route::GprsVaduD:
        return Variant::VaduD;
    case Route::StatusReply:
    case Route::Confirmation:
    case Route::Parameters:
    case Route::Numbers:
    case Route::OwnNumberRequest:
    case Route::Message:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace module
