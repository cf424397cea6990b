// The module's one-line SMS commands: the control commands that the buttons send, the own-number
// message, and the single-parameter commands that the status bar shows for each field so that an
// installer can set that one parameter from any programming phone.
#pragma once

#include "model.h"

#include <optional>
#include <string>
#include <string_view>

namespace module {

// Control commands, sent as they stand.
inline constexpr std::string_view kStatusCommand = "STATUS";
inline constexpr std::string_view kTestCommand = "TEST";
inline constexpr std::string_view kResetCommand = "RESETS";
inline constexpr std::string_view kSerialNumberCommand = "NUMSN";
inline constexpr std::string_view kPulseRelay1Command = "\"V,?,\"";     // relay 1 on for mono_t
inline constexpr std::string_view kRegistrationCommand = "\"x,?,2id\""; // own-number registration mode

// "\"W,?,<relay><1 on|0 off>\"" for relay 1 or 2.
std::string relayCommand(int relay, bool on);

// What the module is told its own number is: "KAVLOR:0" and the nine characters of the object number
// from its fourth character on ("+48000000000" -> "KAVLOR:0000000000").
std::string ownNumberMessage(std::string_view objectNumber);

// A value 0..99 as two digits ("\"L,?,09\"" takes 9 as "09").
std::string twoDigitValue(int value);

// The code and flag lists in event order: A opening codes, B closing codes, C/D main phone opening/
// closing, E/F client phone opening/closing. Hidden fields fill their positions too.
enum class EventList { A, B, C, D, E, F };
std::string eventListCommand(const ModuleConfig& config, EventList list);

// The text of status-bar panel 3 for a control of the main window: the single-parameter command of a
// field (phone numbers, lists, the test code), the code or flag list of an event panel (Panel1 to
// Panel6), the command of a relay, status or test button. Nothing for a control without a command,
// or for a list whose typed text names no item.
std::optional<std::string> parameterCode(const ModuleConfig& config, std::string_view control);

} // namespace module
