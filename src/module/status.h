// The module's status reply (its text contains "KAVLOR :"), decoded from fixed character positions
// into the texts of the status window.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace module {

// Marks a status reply anywhere in a message text.
inline constexpr std::string_view kStatusReplyMarker = "KAVLOR :";

// The version shown when the reply is too short to carry one.
inline constexpr std::string_view kDefaultDeviceVersion = "\"TRX1\"";

// A code the window cannot read, and a single-character field beyond the end of a short reply.
inline constexpr std::string_view kBadData = "BŁĘDNE DANE";

struct StatusReport {
    std::string mains;                 // "Zasilanie AC:", Label19
    std::array<std::string, 8> inputs; // "Wejście 1:" .. "Wejście 8:", Label20 .. Label27
    std::string tamper;                // "Sabotaż:", Label28
    std::string signal;                // "Moc sygnału BTS:", Label29, as it stands
    std::string sinceTest;             // "Czas od ostatniego testu (kwd):", Label30, as it stands
    std::string output1;               // "Wyjście 1:", Label31
    std::string output2;               // "Wyjście 2:", Label32
    std::string version;               // "Wersja urządzenia:", Label36
};

// Positions count characters of the decoded text from 1. Codes the window does not know, and
// single-character fields that lie beyond the end of the text, read as kBadData; the two-character
// fields show what there is of them.
StatusReport decodeStatus(std::string_view text);

} // namespace module
