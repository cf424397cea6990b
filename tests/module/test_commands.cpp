#include "module/commands.h"

#include <gtest/gtest.h>

using module::EventList;
using module::ModuleConfig;

namespace {

std::string code(const ModuleConfig& c, const char* control) {
    return module::parameterCode(c, control).value_or("<none>");
}

// A relay command is "W,?," then the relay number and 1 for on or 0 for off, e.g. relay 2 off
// gives "W,?,20".
TEST(Commands, ControlCommands) {
    EXPECT_EQ(module::relayCommand(1, true), "\"W,?,11\"");
    EXPECT_EQ(module::relayCommand(1, false), "\"W,?,10\"");
    EXPECT_EQ(module::relayCommand(2, true), "\"W,?,21\"");
    EXPECT_EQ(module::relayCommand(2, false), "\"W,?,20\"");
    EXPECT_EQ(module::kPulseRelay1Command, "\"V,?,\"");
    EXPECT_EQ(module::kRegistrationCommand, "\"x,?,2id\"");
    // The expected texts put the number after "KAVLOR:" with its "+48" replaced by "0":
    // "+48601602603" becomes "KAVLOR:0601602603", seventeen characters, and "+4", shorter than
    // that prefix, still gives "KAVLOR:0".
    EXPECT_EQ(module::ownNumberMessage("+48000000000"), "KAVLOR:0000000000");
    EXPECT_EQ(module::ownNumberMessage("+48000000000").size(), 17u);
    EXPECT_EQ(module::ownNumberMessage("+48601602603"), "KAVLOR:0601602603");
    EXPECT_EQ(module::ownNumberMessage("+4"), "KAVLOR:0");
}

TEST(Commands, EventListsWithInitialFields) {
    const ModuleConfig c = ModuleConfig::initial();
    // Lists A and B carry two-character event codes and lists C to F carry 0 or 1 flags; each has
    // eleven values after its "X,?," head.
    const std::pair<EventList, const char*> rows[] = {
        {EventList::A, "\"A,?,NB,AZ,A8,A7,A6,A5,A4,A3,A2,A1,OB\""},
        {EventList::B, "\"B,?,ZZ,PZ,P8,P7,P6,P5,P4,P3,P2,P1,CB\""},
        {EventList::C, "\"C,?,1,1,1,1,1,1,1,1,1,1,1\""},
        {EventList::D, "\"D,?,0,1,1,1,1,1,1,1,1,1,1\""},
        {EventList::E, "\"E,?,0,0,0,0,0,0,0,0,0,0,0\""},
        {EventList::F, "\"F,?,0,0,0,0,0,0,0,0,0,0,0\""},
    };
    for (const auto& [list, text] : rows)
        EXPECT_EQ(module::eventListCommand(c, list), text);
    // The panels show their lists.
    EXPECT_EQ(code(c, "Panel1"), rows[0].second);
    EXPECT_EQ(code(c, "Panel2"), rows[1].second);
    EXPECT_EQ(code(c, "Panel3"), rows[2].second);
    // Panel numbers do not follow the list letters: Panel5 shows list D and Panel4 shows list E.
    EXPECT_EQ(code(c, "Panel5"), rows[3].second);
    EXPECT_EQ(code(c, "Panel4"), rows[4].second);
    EXPECT_EQ(code(c, "Panel6"), rows[5].second);
}

TEST(Commands, EventOrderRunsRightToLeftOverTheInputs) {
    ModuleConfig c = ModuleConfig::initial();
    // Input 1 sits in the tenth of the eleven values, so unchecking b3 turns only that value to 0.
    c.setChecked("b3", false); // input 1, window column 1
    EXPECT_EQ(module::eventListCommand(c, EventList::C), "\"C,?,1,1,1,1,1,1,1,1,1,0,1\"");
    // Input 8 sits in the third value.
    c.setChecked("d10", true); // input 8
    EXPECT_EQ(module::eventListCommand(c, EventList::F), "\"F,?,0,0,1,0,0,0,0,0,0,0,0\"");
    // IN1p takes the third value of list B, where P8 stood, and SB takes the last value of list A,
    // where OB stood; the space in "S " is kept as typed.
    c.setText("IN1p", "Q8");
    c.setText("SB", "S ");
    EXPECT_EQ(module::eventListCommand(c, EventList::B), "\"B,?,ZZ,PZ,Q8,P7,P6,P5,P4,P3,P2,P1,CB\"");
    EXPECT_EQ(module::eventListCommand(c, EventList::A), "\"A,?,NB,AZ,A8,A7,A6,A5,A4,A3,A2,A1,S \"");
}

// Each row sets one control's index and, for a two-list value, the index of its partner; both
// controls must then show the same command. The expected numbers fit hours × 4 + quarters, e.g.
// hours index 24 with quarters 3 gives 24 × 4 + 3 = 99, and CzasZasGodz 2 with CzasZas 1 gives 9,
// shown as "09".
TEST(Commands, TwoDigitValues) {
    const struct {
        const char* control;
        int index;
        const char* minutes; // second list of a quarter-hour count
        int minutesIndex;
        const char* shown;
    } rows[] = {
        // control      index minutes       index  shown
        {"LimitCzas", 29, nullptr, 0, "\"M,?,30\""},
        {"LimitCzas", 0, nullptr, 0, "\"M,?,01\""},
        {"LimitSms", 8, nullptr, 0, "\"L,?,09\""},
        {"LimitSms", 9, nullptr, 0, "\"L,?,10\""},
        {"CzasTestGodz", 0, "CzasTestKwad", 0, "\"G,?,00\""},
        {"CzasTestGodz", 2, "CzasTestKwad", 2, "\"G,?,10\""},
        {"CzasTestKwad", 3, "CzasTestGodz", 24, "\"G,?,99\""},
        {"CzasZas", 1, "CzasZasGodz", 2, "\"9,?,09\""},
        {"CzasPrzel", 59, nullptr, 0, "\"J,?,60\""},
        {"CzasClip", 0, nullptr, 0, "\"K,?,01\""},
        {"CzasBlok", 14, nullptr, 0, "\"N,?,15\""},
        {"OkresProb", 98, nullptr, 0, "\"O,?,99\""},
        {"IloscProb", 9, nullptr, 0, "\"P,?,10\""},
        {"CzasPol", 19, nullptr, 0, "\"S,?,20\""},
        {"TypTest", 1, nullptr, 0, "\"T,?,1\""},
        {"TypTest", 0, nullptr, 0, "\"T,?,0\""},
    };
    // Each row starts from a fresh initial configuration, so no row depends on another.
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setIndex(r.control, r.index);
        if (r.minutes) c.setIndex(r.minutes, r.minutesIndex);
        EXPECT_EQ(code(c, r.control), r.shown) << r.control;
        if (r.minutes) {
            // The partner of a two-list value must show the very same command text.
            EXPECT_EQ(code(c, r.minutes), r.shown) << r.minutes;
        }
    }
}

// The six phone slots give commands "2" to "7", buttons give relay or plain-text commands, and
// RodzTest gives two commands joined by " oraz "; IP, techniczny, mono_t, Resetuj, INT and unknown
// names have no command.
TEST(Commands, FieldTexts) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("MaskEditGlowny", "+44123456789");
    c.setText("KodTest", "T_");
    const std::pair<const char*, const char*> rows[] = {
        {"Prog1", "\"2,?,+48000000000\""},
        {"Prog2", "\"3,?,+48000000000\""},
        {"MaskEditGlowny", "\"4,?,+44123456789\""},
        {"MaskEditZapas", "\"5,?,+48000000000\""},
        {"MaskEditClip", "\"6,?,+48000000000\""},
        {"MaskEditKlient", "\"7,?,+48000000000\""},
        {"KodTest", "\"I,?,T_\""},
        {"Button27", "\"W,?,11\""},
        {"Button4", "\"W,?,10\""},
        {"Button1", "\"W,?,21\""},
        {"Button5", "\"W,?,20\""},
        {"ButtonTest", "TEST"},
        {"Button22", "STATUS"},
        {"RodzTest", "\"H,?,0\" oraz \"H,?,2\""},
        {"IP", "<none>"},
        {"techniczny", "<none>"},
        {"mono_t", "<none>"},
        {"Resetuj", "<none>"},
        {"INT", "<none>"},
        {"NoSuchControl", "<none>"},
    };
    for (const auto& [control, shown] : rows)
        EXPECT_EQ(code(c, control), shown) << control;

    // Bit 0 of the RodzTest index picks "H,?,0" or "H,?,1" and bit 1 picks "H,?,2" or "H,?,3",
    // e.g. index 2 gives "H,?,0" with "H,?,3".
    const char* kinds[] = {"\"H,?,0\" oraz \"H,?,2\"", "\"H,?,1\" oraz \"H,?,2\"", "\"H,?,0\" oraz \"H,?,3\"",
                           "\"H,?,1\" oraz \"H,?,3\""};
    for (int i = 0; i < 4; ++i) {
        c.setIndex("RodzTest", i);
        EXPECT_EQ(code(c, "RodzTest"), kinds[i]);
    }
}

// A typed text that names no item has no value to show; one that names an item shows it.
TEST(Commands, TypedTexts) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("CzasTestKwad", "7");
    // One half of the pair without a value leaves both halves without a code.
    EXPECT_EQ(module::parameterCode(c, "CzasTestGodz"), std::nullopt);
    EXPECT_EQ(module::parameterCode(c, "CzasTestKwad"), std::nullopt);
    c.setText("CzasTestKwad", "30");
    EXPECT_EQ(code(c, "CzasTestGodz"), "\"G,?,06\"");
}

} // namespace
