// The module's status reply (its text contains "KAVLOR :"): its fields stand at fixed character
// positions. The decoder reads them into the texts of the status window; the builder writes a reply
// as a module sends it (the simulated module answers "STATUS" with it). Both walk kStatusFields.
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

// What a status reply carries, as the characters the module writes.
enum class StatusField {
    Mains,  // "1" on, "0" failed
    Input1, // inputs and tamper: "1"/"R" open, "0"/"Z" closed, "x"/"X" blocked, "n"/"N" not supported
    Input2,
    Input3,
    Input4,
    Input5,
    Input6,
    Input7,
    Input8,
    Tamper,
    Signal,    // two characters, shown as they stand
    SinceTest, // quarter-hours since the last periodic test, two characters, shown as they stand
    Output1,   // relays: "1"/"Z" on, "0"/"R" off
    Output2,
    Version, // up to 11 characters; a reply without it ends after Output2
};

struct StatusPlace {
    StatusField field;
    std::size_t at;         // 1-based character position of the field
    std::size_t width;      // characters the window reads
    std::string_view label; // what the module writes just before the field
};

inline constexpr StatusPlace kStatusFields[] = {
    // field                 at  width label
    {StatusField::Mains, 14, 1, "ZAS:"},   {StatusField::Input1, 21, 1, "WE1:"},
    {StatusField::Input2, 28, 1, "WE2:"},  {StatusField::Input3, 35, 1, "WE3:"},
    {StatusField::Input4, 42, 1, "WE4:"},  {StatusField::Input5, 49, 1, "WE5:"},
    {StatusField::Input6, 56, 1, "WE6:"},  {StatusField::Input7, 63, 1, "WE7:"},
    {StatusField::Input8, 70, 1, "WE8:"},  {StatusField::Tamper, 76, 1, "SAB:"},
    {StatusField::Signal, 82, 2, "GSM:"},  {StatusField::SinceTest, 90, 2, "TST:"},
    {StatusField::Output1, 98, 1, "WY1:"}, {StatusField::Output2, 105, 1, "WY2:"},
    {StatusField::Version, 107, 11, ""},
};

// The state a module reports, field by field, as the characters it writes.
struct StatusCodes {
    char mains = '1';
    std::array<char, 8> inputs{'0', '0', '0', '0', '0', '0', '0', '0'}; // input 1 first
    char tamper = '0';
    std::string signal = "20";
    std::string sinceTest = "00";
    char output1 = '0';
    char output2 = '0';
    std::string version; // empty: the reply ends after output 2, as an older TRX1 sends it

    friend bool operator==(const StatusCodes&, const StatusCodes&) = default;
};

// A status reply: "KAVLOR :" first, each field at its position behind its label, blanks between.
// Two-character fields are cut or padded with blanks to two characters, the version is cut to 11.
// The reply is 105 characters long without a version, else 106 plus the version's length.
std::string statusReplyText(const StatusCodes& codes);

// Positions count characters of the decoded text from 1. Codes the window does not know, and
// single-character fields that lie beyond the end of the text, read as kBadData; the two-character
// fields show what there is of them.
StatusReport decodeStatus(std::string_view text);

} // namespace module
