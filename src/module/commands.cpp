/*
 * Builds the module's one-line SMS command texts: relay switches, the own-number message and the
 * single-parameter command shown for a named control. parameterCode tries the control against the
 * phone slots, character pairs and counts of the layout tables, then the two test lists, the event
 * panels and the fixed button codes, and returns the first match. All values are read from a
 * ModuleConfig. A list whose text names no item yields nothing rather than an exception.
 */
#include "commands.h"

#include "layout.h"
#include "values.h"

#include <array>

namespace module {

namespace {

using namespace layout;

// Quotes a command letter and its argument as one text: 'T' with "1" gives "\"T,?,1\"".
std::string parameterCommand(char command, std::string_view argument) {
    return std::string("\"") + command + ",?," + std::string(argument) + "\"";
}

// The shown texts of RodzTest by position: SMS (H,?,0) or CLIP (H,?,1) test signals, an alarm
// restarting the test time (H,?,2) or not (H,?,3).
constexpr std::array<std::string_view, 4> kTestKindCodes{
    "\"H,?,0\" oraz \"H,?,2\"",
    "\"H,?,1\" oraz \"H,?,2\"",
    "\"H,?,0\" oraz \"H,?,3\"",
    "\"H,?,1\" oraz \"H,?,3\"",
};

// A control whose command never depends on the configuration: the code is sent exactly as written.
struct FixedCode {
    std::string_view control;
    std::string_view code;
};

constexpr FixedCode kButtonCodes[] = {
    {"Button27", "\"W,?,11\""}, {"Button4", "\"W,?,10\""}, {"Button1", "\"W,?,21\""},
    {"Button5", "\"W,?,20\""},  {"ButtonTest", "TEST"},    {"Button22", "STATUS"},
};

// Maps an event panel to its list. Panel4 takes E and Panel5 takes D, so the panel numbers do not
// follow the list letters.
struct PanelList {
    std::string_view panel;
    EventList list;
};

constexpr PanelList kPanelLists[] = {
    {"Panel1", EventList::A}, {"Panel2", EventList::B}, {"Panel3", EventList::C},
    {"Panel4", EventList::E}, {"Panel5", EventList::D}, {"Panel6", EventList::F},
};

} // namespace

std::string relayCommand(int relay, bool on) {
    // The relay number and the on/off digit join into one argument: relay 2 off gives
    // "\"W,?,20\"".
    return parameterCommand('W', std::to_string(relay) + (on ? "1" : "0"));
}

std::string ownNumberMessage(std::string_view objectNumber) {
    // The start is clamped to the text's size, so a text of three characters or fewer gives just
    // "KAVLOR:0" instead of throwing out_of_range.
    return "KAVLOR:0" + std::string(objectNumber.substr(std::min<std::size_t>(3, objectNumber.size()), 9));
}

std::string twoDigitValue(int value) {
    // Pads only values below 10: 7 gives "07" and 42 gives "42". The caller keeps the value in
    // 0..99, because 100 would give three digits.
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string eventListCommand(const ModuleConfig& config, EventList list) {
    std::string text;
    // The B, D and F prefixes already hold the low-battery position ("ZZ" or "0"), so for those
    // lists the loop below starts at event 1.
    bool closingSide = false;
    switch (list) {
    case EventList::A:
        text = "\"A,?,";
        break;
    case EventList::B:
        text = "\"B,?,ZZ,";
        closingSide = true;
        break;
    case EventList::C:
        text = "\"C,?,";
        break;
    case EventList::D:
        text = "\"D,?,0,";
        closingSide = true;
        break;
    case EventList::E:
        text = "\"E,?,";
        break;
    case EventList::F:
        text = "\"F,?,0,";
        closingSide = true;
        break;
    }
    // The closing side has no low-battery event: its filler is already in the prefix.
    for (std::size_t i = closingSide ? 1 : 0; i < kEvents.size(); ++i) {
        const EventBlock& e = kEvents[i];
        // A selection box goes into the flag lists as "1" when checked and "0" when not.
        const auto flag = [&](std::string_view box) { return config.checked(box) ? "1" : "0"; };
        switch (list) {
        case EventList::A:
            text += config.text(e.opening);
            break;
        case EventList::B:
            text += config.text(e.closing);
            break;
        case EventList::C:
            text += flag(e.b);
            break;
        case EventList::D:
            text += flag(e.c);
            break;
        case EventList::E:
            text += flag(e.a);
            break;
        case EventList::F:
            text += flag(e.d);
            break;
        }
        // Entries are joined with commas and the last one closes the quote. With the eleven b
        // boxes checked as at start, list C reads "\"C,?,1,1,1,1,1,1,1,1,1,1,1\"".
        text += i + 1 < kEvents.size() ? "," : "\"";
    }
    return text;
}

std::optional<std::string> parameterCode(const ModuleConfig& config, std::string_view control) {
    // Entries with command 0 (techniczny, INT, INTp, mono_t) are skipped, so those controls fall
    // through to the later lookups and end with nothing.
    for (const PhoneSlot& s : kPhoneSlots)
        if (s.command != 0 && s.control == control) return parameterCommand(s.command, config.text(control));
    for (const CharacterPair& p : kCharacterPairs)
        if (p.command != 0 && p.control == control) return parameterCommand(p.command, config.text(control));
    for (const CountField& f : kCountFields) {
        // A quarter-hour count matches either its hours list or its minutes list, so both controls
        // show the same command.
        if (f.command == 0 || (f.control != control && f.minutes != control)) continue;
        try {
            return parameterCommand(f.command, twoDigitValue(countValue(config, f)));
        } catch (const ValueError&) {
            return std::nullopt;
        }
    }
    if (control == "TypTest" || control == "RodzTest") {
        const auto index = config.effectiveIndex(control);
        if (!index) return std::nullopt;
        // TypTest takes its item index as the argument: "Pomiar mocy" (index 1) gives "\"T,?,1\"".
        if (control == "TypTest") return parameterCommand('T', std::to_string(*index));
        // RodzTest instead picks one of the four fixed pair texts by index; at() keeps the index
        // within them.
        return std::string(kTestKindCodes.at(static_cast<std::size_t>(*index)));
    }
    for (const PanelList& p : kPanelLists)
        if (p.panel == control) return eventListCommand(config, p.list);
    for (const FixedCode& b : kButtonCodes)
        if (b.control == control) return std::string(b.code);
    return std::nullopt;
}

} // namespace module
