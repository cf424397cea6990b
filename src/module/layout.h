// Where each parameter lives in the 202-byte configuration image and which single-parameter command
// sets it. The image builder, the reply reader and the code display all walk these tables, so a
// field's place and meaning are written down once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace module::layout {

// The three parts of the image that the programming messages and the replies carry.
struct Range {
    int first;
    int count;
};
constexpr bool holds(Range r, int offset) {
    return offset >= r.first && offset < r.first + r.count;
}

inline constexpr Range kParametersPart{0, 75}; // ZAP1 / ODCZ1
inline constexpr Range kNumbersPart{75, 46};   // ZAP2 / ODCZ2
inline constexpr Range kGprsPart{127, 75};     // ZAN3, ZAD3 / ODCN3, ODCD3

// A byte holding a count: a list's item index + 1 (lists that start at 1, or at 2 in steps of 2), or a
// quarter-hour count made of an hours list (index × 4) and a minutes list (index).
enum class Count { IndexPlus1, QuarterHours };

struct CountField {
    std::string_view control;
    std::string_view minutes; // the minutes list of a quarter-hour count
    Count count;
    int offset;
    char command; // the single-parameter command that sets it; 0 for none
};

inline constexpr CountField kCountFields[] = {
    // control       minutes          count                byte  command
    {"CzasPrzel", {}, Count::IndexPlus1, 2, 'J'},
    {"CzasZasGodz", "CzasZas", Count::QuarterHours, 5, '9'},
    {"CzasTestGodz", "CzasTestKwad", Count::QuarterHours, 6, 'G'},
    {"CzasClip", {}, Count::IndexPlus1, 10, 'K'},
    {"CzasPol", {}, Count::IndexPlus1, 67, 'S'},
    {"IloscProb", {}, Count::IndexPlus1, 68, 'P'},
    {"OkresProb", {}, Count::IndexPlus1, 69, 'O'},
    {"CzasBlok", {}, Count::IndexPlus1, 70, 'N'},
    {"LimitSms", {}, Count::IndexPlus1, 73, 'L'},
    {"LimitCzas", {}, Count::IndexPlus1, 74, 'M'},
    {"mono_t", {}, Count::IndexPlus1, 200, 0},
};

// The eleven events in event order (the order of the image and of every code and flag list): low
// battery, mains, input 8 .. input 1, tamper. Five bytes each: opening code, closing code, mask with
// bit 0 = b (main, opening), bit 1 = c (main, closing), bit 2 = a (client, opening), bit 3 = d
// (client, closing). Low battery has no closing code and no closing boxes.
struct EventBlock {
    std::string_view opening, closing;
    std::string_view b, c, a, d;
    int offset;
};

inline constexpr std::array<EventBlock, 11> kEvents{{
    // opening closing  b      c      a      d      byte
    {"LB", {}, "b1", {}, "a1", {}, 11},
    {"PF", "PFp", "b2", "c2", "a2", "d2", 16},
    {"IN1", "IN1p", "b10", "c10", "a10", "d10", 21},
    {"IN2", "IN2p", "b9", "c9", "a9", "d9", 26},
    {"IN3", "IN3p", "b8", "c8", "a8", "d8", 31},
    {"IN4", "IN4p", "b7", "c7", "a7", "d7", 36},
    {"IN5", "IN5p", "b6", "c6", "a6", "d6", 41},
    {"IN6", "IN6p", "b5", "c5", "a5", "d5", 46},
    {"IN7", "IN7p", "b4", "c4", "a4", "d4", 51},
    {"IN8", "IN8p", "b3", "c3", "a3", "d3", 56},
    {"SB", "SBp", "b11", "c11", "a11", "d11", 61},
}};

// Six bytes of digits: a two-digit country code, "0", the nine-digit national number. Only the main
// receiving number carries its own country code; every other slot is written "480" and read as "+48".
struct PhoneSlot {
    std::string_view control;
    int offset;
    bool ownCountryCode;
    char command;
};

inline constexpr PhoneSlot kPhoneSlots[] = {
    // control          byte  country  command
    {"Prog1", 81, false, '2'},         {"Prog2", 87, false, '3'},         {"MaskEditGlowny", 93, true, '4'},
    {"MaskEditZapas", 99, false, '5'}, {"MaskEditClip", 105, false, '6'}, {"MaskEditKlient", 111, false, '7'},
    {"techniczny", 140, false, 0},
};

// Two bytes holding the Windows-1250 codes of a two-character text.
struct CharacterPair {
    std::string_view control;
    int offset;
    char command;
};

inline constexpr CharacterPair kCharacterPairs[] = {
    {"KodTest", 71, 'I'},
    {"INT", 135, 0},
    {"INTp", 137, 0},
};

// Relay-1 triggers, most significant bit first; a bit is 0 when its box is checked.
struct TriggerRow {
    std::array<std::string_view, 8> boxes;
    int offset;
};

inline constexpr TriggerRow kTriggerRows[] = {
    {{"Xs", "X1", "X2", "X3", "X4", "X5", "X6", "X7"}, 198}, // on closing
    {{"Ws", "W1", "W2", "W3", "W4", "W5", "W6", "W7"}, 201}, // on opening
};

// Byte 127 for the items of test_gprs ("brak", "10 sek.", "30 sek.", "60 sek.").
inline constexpr std::array<std::uint8_t, 4> kShortTestCodes{0x04, 0x08, 0x10, 0x18};

// Single bytes and bits of the image.
inline constexpr int kFirmwareVersion = 1;    // written 00, the module's firmware version in a reply
inline constexpr int kTestAndRelays = 9;      // test kind, relays, CheckBox28; network operator in a reply
inline constexpr int kLowBatteryClosing = 13; // the fixed closing code "LP" of the low-battery event
inline constexpr int kNoSmsAfterClip = 66;    // CheckBox3
inline constexpr int kShortTest = 127;
inline constexpr int kServerAddress = 128;
inline constexpr int kServerPort = 132;
inline constexpr int kLineEventMask = 139;
inline constexpr int kContactIdFlags = 146;
inline constexpr int kGprsFlags = 147;
inline constexpr int kApn = 148;
inline constexpr int kApnSize = 31;
inline constexpr int kAlwaysZero = 180;
inline constexpr int kDiallerNumber = 181; // centrala, six bytes of twelve half-bytes
inline constexpr int kObjectNumber = 191;
inline constexpr int kRelayPassword = 196;
inline constexpr int kFrameWaitAndRepeats = 199;

// Bits of byte 9, counted from bit 0.
inline constexpr int kBitClipTest = 0;
inline constexpr int kBitMeasuredTestCode = 1; // TypTest "Pomiar mocy"
inline constexpr int kBitRelay1Closed = 2;
inline constexpr int kBitRelay2Closed = 3;
inline constexpr int kBitRelay2SignalsFailure = 4; // CheckBox28
inline constexpr int kBitTestWithoutReset = 5;

// Bits of byte 146.
inline constexpr int kBitNotVaduD = 2;
inline constexpr int kBitNoGprsContactId = 4;    // CID not checked
inline constexpr int kBitConfirmedContactId = 5; // CIDpot
inline constexpr int kBitSmsContactId = 6;       // CIDgsm
inline constexpr int kBitLineFailure = 7;        // Linia

// Bits of byte 147.
inline constexpr int kBitTestAfterLogout = 3; // CheckBox6
inline constexpr int kBitUdp = 4;             // RadioButton8; TCP/IP (RadioButton9) when 0
inline constexpr int kBitGprsBlocked = 7;     // CheckBox5

} // namespace module::layout
