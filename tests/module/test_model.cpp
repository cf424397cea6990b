/*
 * Checks the configuration model: the parameter table that module::parameters() lists, and the
 * ModuleConfig state that ModuleConfig::initial() builds from it and that the setters change. The
 * first tests compare the table with fixed rows of names, kinds, masks, item lists, variants and
 * hidden flags. Later tests start from a fresh initial configuration, call setText, setIndex or
 * setChecked, and read back through text, index, checked, effectiveIndex and requireIndex. Every
 * test makes its own ModuleConfig, so tests share no state. Unknown names and wrong kinds are
 * expected to throw standard exceptions, and a typed text that names no item is expected to throw
 * module::ValueError.
 */
#include "module/model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using module::ControlKind;
using module::ModuleConfig;
using module::Variant;

namespace {

// Every control of the configuration model, group by group.
const std::set<std::string> kAllControls{"MaskEdit2",
                                         "Prog1",
                                         "Prog2",
                                         "MaskEditGlowny",
                                         "MaskEditClip",
                                         "MaskEditZapas",
                                         "MaskEditKlient",
                                         "LB",
                                         "PF",
                                         "IN8",
                                         "IN7",
                                         "IN6",
                                         "IN5",
                                         "IN4",
                                         "IN3",
                                         "IN2",
                                         "IN1",
                                         "SB",
                                         "PFp",
                                         "IN8p",
                                         "IN7p",
                                         "IN6p",
                                         "IN5p",
                                         "IN4p",
                                         "IN3p",
                                         "IN2p",
                                         "IN1p",
                                         "SBp",
                                         "b1",
                                         "b2",
                                         "b3",
                                         "b4",
                                         "b5",
                                         "b6",
                                         "b7",
                                         "b8",
                                         "b9",
                                         "b10",
                                         "b11",
                                         "a1",
                                         "a2",
                                         "a3",
                                         "a4",
                                         "a5",
                                         "a6",
                                         "a7",
                                         "a8",
                                         "a9",
                                         "a10",
                                         "a11",
                                         "c2",
                                         "c3",
                                         "c4",
                                         "c5",
                                         "c6",
                                         "c7",
                                         "c8",
                                         "c9",
                                         "c10",
                                         "c11",
                                         "d2",
                                         "d3",
                                         "d4",
                                         "d5",
                                         "d6",
                                         "d7",
                                         "d8",
                                         "d9",
                                         "d10",
                                         "d11",
                                         "RodzTest",
                                         "TypTest",
                                         "KodTest",
                                         "CzasTestGodz",
                                         "CzasTestKwad",
                                         "CheckBox3",
                                         "LimitSms",
                                         "LimitCzas",
                                         "CzasBlok",
                                         "CzasPrzel",
                                         "CzasZasGodz",
                                         "CzasZas",
                                         "CzasPol",
                                         "IloscProb",
                                         "OkresProb",
                                         "CzasClip",
                                         "RadioButton4",
                                         "RadioButton5",
                                         "RadioButton6",
                                         "RadioButton7",
                                         "CheckBox28",
                                         "IP",
                                         "Porta",
                                         "Apeen",
                                         "techniczny",
                                         "CID",
                                         "CIDgsm",
                                         "CIDpot",
                                         "Linia",
                                         "INT",
                                         "INTp",
                                         "centrala",
                                         "CheckBox5",
                                         "test_gprs",
                                         "Box2",
                                         "Box3",
                                         "RadioButton8",
                                         "RadioButton9",
                                         "CheckBox6",
                                         "mono_t",
                                         "pasek",
                                         "W1",
                                         "W2",
                                         "W3",
                                         "W4",
                                         "W5",
                                         "W6",
                                         "W7",
                                         "Ws",
                                         "X1",
                                         "X2",
                                         "X3",
                                         "X4",
                                         "X5",
                                         "X6",
                                         "X7",
                                         "Xs"};

// Collects each parameter's name. insert reports false for a name seen before, so a duplicate
// fails here with that name, and the set comparison after the loop catches names missing from or
// extra to kAllControls.
TEST(Model, HoldsEveryControlOnce) {
    std::set<std::string> names;
    for (const auto& p : module::parameters())
        EXPECT_TRUE(names.insert(std::string(p.name)).second) << p.name;
    EXPECT_EQ(names, kAllControls);
}

// One expected row per control: its kind and, for a masked edit, the mask text, which is expected
// to be empty for every other kind.
struct KindRow {
    const char* name;
    ControlKind kind;
    const char* mask; // masked edits
};

// Mask texts are the same strings that maskedText takes, so a masked edit here follows the rules
// of the mask tests. For example, Porta's mask has five optional places padded with spaces.
TEST(Model, KindsAndMasks) {
    const KindRow rows[] = {
        // name           kind                            mask
        {"MaskEdit2", ControlKind::MaskedEdit, "\\+48000000000;1;_"},
        {"Prog1", ControlKind::MaskedEdit, "\\+48000000000;1;_"},
        {"MaskEditGlowny", ControlKind::MaskedEdit, "\\+00000000000;1;_"},
        {"IN5p", ControlKind::MaskedEdit, "CC;1; "},
        {"KodTest", ControlKind::MaskedEdit, "cc;1;_"},
        {"Porta", ControlKind::MaskedEdit, "99999;1; "},
        {"centrala", ControlKind::MaskedEdit, "999999999999;1; "},
        {"pasek", ControlKind::MaskedEdit, "0000;1;_"},
        {"INTp", ControlKind::MaskedEdit, "CC;1; "},
        {"RodzTest", ControlKind::DropDownList, ""},
        {"CzasZasGodz", ControlKind::DropDownList, ""},
        {"CzasTestGodz", ControlKind::EditableDropDown, ""},
        {"CzasTestKwad", ControlKind::EditableDropDown, ""},
        {"test_gprs", ControlKind::EditableDropDown, ""},
        {"Box2", ControlKind::EditableDropDown, ""},
        {"Box3", ControlKind::EditableDropDown, ""},
        {"mono_t", ControlKind::EditableDropDown, ""},
        {"Apeen", ControlKind::PlainEdit, ""},
        {"IP", ControlKind::IpAddress, ""},
        {"RadioButton9", ControlKind::RadioButton, ""},
        {"Xs", ControlKind::CheckBox, ""},
    };
    for (const auto& r : rows) {
        const auto& p = module::parameter(r.name);
        // Kind and mask are both checked for each row, so a control that changes kind but keeps
        // its mask, or the reverse, fails with its name.
        EXPECT_EQ(p.kind, r.kind) << r.name;
        EXPECT_EQ(p.mask, r.mask) << r.name;
    }
    // The plain edit has no mask, so its bound is checked through maxLength instead.
    EXPECT_EQ(module::parameter("Apeen").maxLength, 30);
}

// Expected shape of a list control: its item count, first and last item texts, and the index and
// text that ModuleConfig::initial() selects. An index of -1 with a non-empty text means the
// initial text is shown without any item selected.
struct ListRow {
    const char* name;
    std::size_t count;
    const char* first;
    const char* last;
    int index; // initial
    const char* shown;
};

// The index and shown text in these rows agree with evenly stepped lists. For CzasBlok, 99 items
// from 2 to 198 give a step of 2, and index 14 gives 2 + 2 * 14 = 30. Box2 starts at 5 sek., so
// index 5 shows 10 sek.
TEST(Model, ListsAndInitialSelections) {
    const ListRow rows[] = {
        // name          items first        last         index shown
        {"RodzTest", 4, "SMS (res)", "CLIP", 0, "SMS (res)"},
        {"TypTest", 2, "Stały kod", "Pomiar mocy", 0, "Stały kod"},
        {"CzasTestGodz", 25, "0", "24", 1, "1"},
        {"CzasTestKwad", 4, "00", "45", 0, "00"},
        {"LimitSms", 99, "1", "99", 9, "10"},
        {"LimitCzas", 99, "2", "198", 0, "2"},
        {"CzasBlok", 99, "2", "198", 14, "30"},
        {"CzasPrzel", 99, "1", "99", 59, "60"},
        {"CzasZasGodz", 25, "0", "24", 2, "2"},
        {"CzasZas", 4, "00", "45", 0, "00"},
        {"CzasPol", 99, "1", "99", 19, "20"},
        {"IloscProb", 10, "1", "10", 1, "2"},
        {"OkresProb", 99, "1", "99", 19, "20"},
        {"CzasClip", 99, "1", "99", 29, "30"},
        {"test_gprs", 4, "brak", "60 sek.", -1, "30 sek."},
        {"Box2", 32, "5 sek.", "36 sek.", 5, "10 sek."},
        {"Box3", 8, "0", "7", 2, "2"},
        {"mono_t", 30, "1 sek.", "30 sek.", 4, "5 sek."},
    };
    const ModuleConfig c = ModuleConfig::initial();
    for (const auto& r : rows) {
        const auto& p = module::parameter(r.name);
        // ASSERT ends the test on a wrong count, so front and back below are never called on a
        // list of the wrong size, including an empty one.
        ASSERT_EQ(p.items.size(), r.count) << r.name;
        EXPECT_EQ(p.items.front(), r.first) << r.name;
        EXPECT_EQ(p.items.back(), r.last) << r.name;
        // Index and text come from the configuration rather than the parameter table, so these
        // checks cover what initial() selected.
        EXPECT_EQ(c.index(r.name), r.index) << r.name;
        EXPECT_EQ(c.text(r.name), r.shown) << r.name;
    }
}

// Initial texts of non-list controls as text() returns them, mask padding included. Porta shows 51
// followed by three spaces because its mask has five places, and empty places at the end hold the
// mask's blank character.
TEST(Model, InitialTextsAndStates) {
    const std::pair<const char*, const char*> texts[] = {
        {"MaskEdit2", "+48000000000"},
        {"MaskEditGlowny", "+48000000000"},
        {"LB", "NB"},
        {"PF", "AZ"},
        {"IN8", "A1"},
        {"IN1", "A8"},
        {"SB", "OB"},
        {"PFp", "PZ"},
        {"IN8p", "P1"},
        {"IN1p", "P8"},
        {"SBp", "CB"},
        {"KodTest", "00"},
        {"IP", "0.0.0.0"},
        {"Porta", "51   "},
        {"Apeen", "internet"},
        {"techniczny", "+48000000000"},
        {"INT", "AL"},
        {"INTp", "PL"},
        {"centrala", "000000000000"},
        {"pasek", "5927"},
    };
    const ModuleConfig c = ModuleConfig::initial();
    for (const auto& [name, text] : texts)
        EXPECT_EQ(c.text(name), text) << name;

    // Every checkable control not named here must start unchecked, so this set is the full list of
    // boxes and buttons checked at start.
    const std::set<std::string> checkedAtStart{
        "b1", "b2",  "b3",  "b4",  "b5",  "b6",           "b7",           "b8",
        "b9", "b10", "b11", "c2",  "c3",  "c4",           "c5",           "c6",
        "c7", "c8",  "c9",  "c10", "c11", "RadioButton5", "RadioButton7", "RadioButton8"};
    for (const auto& p : module::parameters()) {
        // isCheckable filters the table, so checked is never called on a list or an edit, which
        // the last test shows throws logic_error.
        if (module::isCheckable(p.kind)) {
            EXPECT_EQ(c.checked(p.name), checkedAtStart.count(std::string(p.name)) == 1) << p.name;
        }
    }
}

// Each row names one control and the three variants it is expected to belong to. contains tests
// whether a Variant is in the set the parameter holds.
TEST(Model, Variants) {
    const struct {
        const char* name;
        bool trx1, vaduD, zizoR;
    } rows[] = {
        // name       TRX1   VADU-D ZIZO-R
        {"MaskEdit2", true, true, true}, {"IN5", true, true, true},        {"b6", true, true, true},
        {"IN4", true, false, true},      {"d7", true, false, true},        {"IN2p", true, false, true},
        {"IN1", true, false, false},     {"a10", true, false, false},      {"SBp", true, true, true},
        {"IP", false, true, true},       {"test_gprs", false, true, true}, {"W4", false, true, true},
        {"W5", false, false, true},      {"X7", false, false, true},       {"Xs", false, true, true},
        {"CID", false, true, false},     {"centrala", false, true, false}, {"CheckBox3", true, true, true},
    };
    for (const auto& r : rows) {
        const auto set = module::parameter(r.name).variants;
        EXPECT_EQ(module::contains(set, Variant::Trx1), r.trx1) << r.name;
        EXPECT_EQ(module::contains(set, Variant::VaduD), r.vaduD) << r.name;
        EXPECT_EQ(module::contains(set, Variant::ZizoR), r.zizoR) << r.name;
    }
    for (const char* name : {"RadioButton8", "RadioButton9", "CheckBox6"})
        EXPECT_TRUE(module::parameter(name).hidden);
    EXPECT_FALSE(module::parameter("CheckBox5").hidden);
}

// In the initial state RadioButton5 and RadioButton7 are checked. Checking RadioButton4 is
// expected to clear only RadioButton5, its partner, and to leave the other pair, RadioButton6 and
// RadioButton7, as it was.
TEST(Model, RadioButtonUnchecksItsPartnerOnly) {
    ModuleConfig c = ModuleConfig::initial();
    c.setChecked("RadioButton4", true);
    EXPECT_TRUE(c.checked("RadioButton4"));
    EXPECT_FALSE(c.checked("RadioButton5"));
    EXPECT_FALSE(c.checked("RadioButton6"));
    EXPECT_TRUE(c.checked("RadioButton7"));
    // Unchecking leaves the partner alone, so a pair can end with neither checked.
    c.setChecked("RadioButton4", false);
    EXPECT_FALSE(c.checked("RadioButton4"));
    EXPECT_FALSE(c.checked("RadioButton5"));
}

// LimitSms has 99 items, so valid indices run from 0 to 98 and 99 is the first one past the end.
// The expected result is no selection, not the last item.
TEST(Model, IndexOutsideTheListLeavesNoSelection) {
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("LimitSms", 99);
    EXPECT_EQ(c.index("LimitSms"), -1);
    EXPECT_EQ(c.text("LimitSms"), ""); // a selected item's text goes with it
    // A valid index then brings a text back; item 4 of LimitSms is 5.
    c.setIndex("LimitSms", 4);
    EXPECT_EQ(c.text("LimitSms"), "5");

    // A list without a selection keeps the text it shows.
    c.setIndex("test_gprs", -1);
    EXPECT_EQ(c.text("test_gprs"), "30 sek.");
    c.setText("mono_t", "12 s");
    // A negative index other than -1 is also treated as no selection and keeps the typed text.
    c.setIndex("mono_t", -5);
    EXPECT_EQ(c.text("mono_t"), "12 s");
}

// For an editable drop-down, setText stores the text as typed and clears the index even when the
// text matches an item, as 5 does in Box3. Turning the text into an item is left to effectiveIndex
// and requireIndex, tested next.
TEST(Model, TypedTextHasNoSelection) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("Box3", "5");
    EXPECT_EQ(c.index("Box3"), -1);
    EXPECT_EQ(c.text("Box3"), "5");
    // A drop-down list cannot hold typed text: the text picks its item or nothing.
    c.setText("TypTest", "Pomiar mocy");
    EXPECT_EQ(c.index("TypTest"), 1);
    c.setText("TypTest", "x");
    EXPECT_EQ(c.index("TypTest"), -1);
}

// Each row types a text into a fresh editable drop-down and expects the item it names. A text
// matches after its outer spaces are trimmed, or through its leading number compared as a value,
// so 0 picks 00 and 024 picks 24. A number with no equal item names nothing; for example, 4
// against Box2, whose items begin at 5 sek.
TEST(Model, TypedTextNamesAnItem) {
    const struct {
        const char* name;
        const char* typed;
        int expected; // -1: names no item
    } rows[] = {
        // name          typed        item
        {"test_gprs", "30 sek.", 2}, {"test_gprs", "60", 3},     {"test_gprs", " brak ", 0},
        {"test_gprs", "20", -1},     {"test_gprs", "", -1},      {"CzasTestKwad", "15", 1},
        {"CzasTestKwad", "0", 0},    {"CzasTestKwad", "5", -1},  {"CzasTestKwad", "15 min", -1},
        {"CzasTestGodz", "024", 24}, {"CzasTestGodz", "25", -1}, {"Box2", "36 sek.", 31},
        {"Box2", "4", -1},           {"mono_t", "30", 29},       {"mono_t", "abc", -1},
        {"Box3", "99999999999", -1},
    };
    for (const auto& r : rows) {
        ModuleConfig c = ModuleConfig::initial();
        c.setText(r.name, r.typed);
        // effectiveIndex returns an empty optional when no item is named. value_or(-1) turns that
        // into the table's -1, so both outcomes compare as ints.
        EXPECT_EQ(c.effectiveIndex(r.name).value_or(-1), r.expected) << r.name << " '" << r.typed << "'";
        if (r.expected < 0) {
            // When no item is named, requireIndex must throw ValueError. If it returns instead,
            // ADD_FAILURE is reached, and the catch checks that the error names the control both
            // through control() and inside what().
            try {
                c.requireIndex(r.name);
                ADD_FAILURE() << r.name << " '" << r.typed << "' was accepted";
            } catch (const module::ValueError& e) {
                EXPECT_EQ(e.control(), r.name);
                EXPECT_NE(std::string(e.what()).find(r.name), std::string::npos);
            }
        } else {
            EXPECT_EQ(c.requireIndex(r.name), r.expected);
        }
    }
}

// Failures split by cause: an unknown name throws out_of_range, and a known name used through the
// wrong kind of accessor throws logic_error, such as setChecked on the masked edit IN1 or setIndex
// on the plain edit Apeen.
TEST(Model, WrongNameOrKindIsAProgrammingError) {
    ModuleConfig c = ModuleConfig::initial();
    EXPECT_THROW(c.text("NoSuchControl"), std::out_of_range);
    EXPECT_THROW(c.setChecked("IN1", true), std::logic_error);
    EXPECT_THROW(c.index("b1"), std::logic_error);
    EXPECT_THROW(c.text("b1"), std::logic_error);
    EXPECT_THROW(c.setIndex("Apeen", 0), std::logic_error);
    EXPECT_THROW(module::parameter("NoSuchControl"), std::out_of_range);
    // findParameter is the lookup that does not throw. It returns nullptr for an unknown name and,
    // for a known one, the same table entry that parameter returns, compared by address.
    EXPECT_EQ(module::findParameter("NoSuchControl"), nullptr);
    EXPECT_EQ(module::findParameter("Apeen"), &module::parameter("Apeen"));
    // None of the rejected calls above may change the configuration, so it still compares equal to
    // a fresh initial one.
    EXPECT_EQ(c, ModuleConfig::initial());
}

} // namespace
