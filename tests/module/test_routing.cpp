/*
 * Checks how module::routeOf sorts a received text into a Route and reports the byte offset where
 * the chosen keyword starts, and how replyVariant ties routes to module variants. The table test
 * cross-checks each offset against routeKeyword, so routeOf and routeKeyword must agree on every
 * keyword.
 */
#include "module/routing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using module::Route;

TEST(Routing, EachTextTakesTheFirstRouteWhoseKeywordItHolds) {
    struct Case {
        std::string text;
        Route route;
        // Byte offset where the route's keyword begins; it is 0 for Message and OwnNumberRequest,
        // which match no keyword.
        std::size_t from;
    };
    // Only the empty text asks for the own number. A lone space, or a text with no exact,
    // case-sensitive keyword, becomes a Message, and "KAVLOR:" without the space before the colon
    // does not count.
    const Case cases[] = {
        // text                                              route                    from
        {"KAVLOR : 1 WE1:R", Route::StatusReply, 0},
        {"Parametr Zmieniony", Route::Confirmation, 0},
        {"ODCZ1:0102", Route::Parameters, 0},
        {"ODCZ2:0102", Route::Numbers, 0},
        {"ODCN3:0102", Route::GprsZizoR, 0},
        {"ODCD3:0102", Route::GprsVaduD, 0},
        {"", Route::OwnNumberRequest, 0},
        {"RAPORT", Route::Message, 0},
        {"Alarm wejscie 3", Route::Message, 0},
        {" ", Route::Message, 0},
        // The order of the tests decides between two keywords, wherever they stand.
        {"ODCZ1: Parametr Zmieniony", Route::Confirmation, 7},
        {"Parametr Zmieniony KAVLOR : 1", Route::StatusReply, 19},
        {"ODCD3:01 ODCN3:02", Route::GprsZizoR, 9},
        {"ODCZ2:01ODCZ1:02", Route::Parameters, 8},
        // A keyword after other text is found where it starts.
        {"Tresc: ODCZ1:0102", Route::Parameters, 7},
        {"xODCZ2:", Route::Numbers, 1},
        {"Obiekt 12 KAVLOR : 1", Route::StatusReply, 10},
        {"Zażółć ODCN3:0102", Route::GprsZizoR, 11}, // a byte offset: four of the six letters take two bytes
        // Near misses are other messages.
        {"ODCZ1", Route::Message, 0},
        {"odcz1:0102", Route::Message, 0},
        {"KAVLOR:0601602603", Route::Message, 0},
        {"Parametr zmieniony", Route::Message, 0},
        {"ODCZ3:0102", Route::Message, 0},
    };
    for (const Case& c : cases) {
        const module::RouteChoice choice = module::routeOf(c.text);
        EXPECT_EQ(choice.route, c.route) << c.text;
        EXPECT_EQ(choice.from, c.from) << c.text;
        // Message and OwnNumberRequest carry no keyword, so only the other routes are checked for
        // their keyword really standing at from.
        if (choice.route != Route::Message && choice.route != Route::OwnNumberRequest) {
            EXPECT_EQ(c.text.substr(choice.from, module::routeKeyword(choice.route).size()),
                      module::routeKeyword(choice.route))
                << c.text;
        }
    }
}

TEST(Routing, OnlyGprsRepliesNameAVariant) {
    EXPECT_EQ(module::replyVariant(Route::GprsZizoR), module::Variant::ZizoR);
    EXPECT_EQ(module::replyVariant(Route::GprsVaduD), module::Variant::VaduD);
    for (const Route r : {Route::StatusReply, Route::Confirmation, Route::Parameters, Route::Numbers,
                          Route::OwnNumberRequest, Route::Message})
        EXPECT_EQ(module::replyVariant(r), std::nullopt);
}

} // namespace
