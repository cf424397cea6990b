/*
 * Defines the single table of window controls (name, kind, list items, mask, initial value,
 * variants it appears in) and ModuleConfig, which holds one Value per table entry in the same
 * order. The table is built once, on the first call to registry(), and indexed by name. Each
 * accessor turns a name into a position (out_of_range for an unknown name) and checks that the
 * control's kind supports the requested view (logic_error otherwise). List values go through
 * effectiveIndex, which also accepts typed text; requireIndex turns a failed match into a
 * ValueError naming the control.
 */
#include "model.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace module {

namespace {

// Single-variant sets, combined with | for controls shown on several variants.
constexpr VariantSet kTrx1 = variantBit(Variant::Trx1);
constexpr VariantSet kVaduD = variantBit(Variant::VaduD);
constexpr VariantSet kZizoR = variantBit(Variant::ZizoR);
// Inputs 5 to 7 exist on TRX1 and ZIZO-R, input 8 only on TRX1.
constexpr VariantSet kInputs5to7 = kTrx1 | kZizoR;
constexpr VariantSet kInput8 = kTrx1;

constexpr std::string_view kPolishPhoneMask = "\\+48000000000;1;_";
constexpr std::string_view kFreePhoneMask = "\\+00000000000;1;_";
constexpr std::string_view kEventCodeMask = "CC;1; ";
constexpr std::string_view kTestCodeMask = "cc;1;_";
constexpr std::string_view kPortMask = "99999;1; ";
constexpr std::string_view kDiallerMask = "999999999999;1; ";
constexpr std::string_view kRelayPasswordMask = "0000;1;_";
// The initial text of every phone field and of the object number.
constexpr std::string_view kNoNumber = "+48000000000";

// "first".."last" in steps of `step`, each followed by `suffix`.
std::vector<std::string> numbers(int first, int last, int step = 1, std::string_view suffix = {}) {
    // Builds the list item texts. numbers(2, 198, 2) gives "2", "4" .. "198" (99 items); `step`
    // must be positive for the loop to end.
    std::vector<std::string> items;
    for (int n = first; n <= last; n += step)
        items.push_back(std::to_string(n) + std::string(suffix));
    return items;
}

// The minutes list of both quarter-hour counts: "00" is index 0 and "45" is index 3.
const std::vector<std::string> kMinutes{"00", "15", "30", "45"};

// Appends Parameters to `list` in call order. That order becomes the position of each control in
// parameters() and in every ModuleConfig.
class Table {
public:
    std::vector<Parameter> list;

    void dropDownList(std::string_view name, std::vector<std::string> items, int initial) {
        add(name, ControlKind::DropDownList, std::move(items), initial);
    }
    // An editable list also accepts typed text; see setText and effectiveIndex.
    void editableDropDown(std::string_view name, std::vector<std::string> items, int initial,
                          VariantSet variants = kAllVariants) {
        add(name, ControlKind::EditableDropDown, std::move(items), initial, variants);
    }
    void masked(std::string_view name, std::string_view mask, std::string_view initial,
                VariantSet variants = kAllVariants) {
        // Masked and plain edits have no items; only their text is used.
        Parameter& p = push(name, ControlKind::MaskedEdit, variants);
        p.mask = mask;
        p.initial.text = std::string(initial);
    }
    void plain(std::string_view name, int maxLength, std::string_view initial, VariantSet variants) {
        Parameter& p = push(name, ControlKind::PlainEdit, variants);
        p.maxLength = maxLength;
        p.initial.text = std::string(initial);
    }
    void ipAddress(std::string_view name, std::string_view initial, VariantSet variants) {
        push(name, ControlKind::IpAddress, variants).initial.text = std::string(initial);
    }
    // A hidden control still gets a value and is still encoded.
    void checkBox(std::string_view name, bool initial, VariantSet variants = kAllVariants,
                  bool hidden = false) {
        Parameter& p = push(name, ControlKind::CheckBox, variants);
        p.initial.checked = initial;
        p.hidden = hidden;
    }
    // A radio pair; `first` or `second` is checked at start.
    void radioPair(std::string_view first, std::string_view second, bool firstChecked,
                   VariantSet variants = kAllVariants, bool hidden = false) {
        // Each button of the pair names the other as its partner. With firstChecked false, only
        // the second button starts checked.
        for (const bool isFirst : {true, false}) {
            Parameter& p = push(isFirst ? first : second, ControlKind::RadioButton, variants);
            p.partner = isFirst ? second : first;
            p.initial.checked = isFirst == firstChecked;
            p.hidden = hidden;
        }
    }

private:
    // The returned reference stays valid only until the next push_back, so every helper finishes
    // with it before adding the next entry.
    Parameter& push(std::string_view name, ControlKind kind, VariantSet variants) {
        Parameter p;
        p.name = name;
        p.kind = kind;
        p.variants = variants;
        list.push_back(std::move(p));
        return list.back();
    }
    void add(std::string_view name, ControlKind kind, std::vector<std::string> items, int initial,
             VariantSet variants = kAllVariants) {
        Parameter& p = push(name, kind, variants);
        p.items = std::move(items);
        p.initial.index = initial;
        // `initial` must be a valid item index, or at() throws while the table is being built. The
        // initial text mirrors the selected item.
        p.initial.text = p.items.at(static_cast<std::size_t>(initial));
    }
};

// The eight inputs by control name, window column 1 first (the names run the other way).
constexpr std::string_view kInputCodes[] = {"IN8", "IN7", "IN6", "IN5", "IN4", "IN3", "IN2", "IN1"};
constexpr std::string_view kInputReturnCodes[] = {"IN8p", "IN7p", "IN6p", "IN5p",
                                                  "IN4p", "IN3p", "IN2p", "IN1p"};

// Window columns 1..8 map to the selection-box numbers 3..10.
VariantSet inputColumnVariants(int column) {
    // Column 8 (IN1) exists on TRX1 only, columns 5..7 on TRX1 and ZIZO-R, and columns 1..4 on
    // every variant.
    if (column == 8) return kInput8;
    if (column >= 5) return kInputs5to7;
    return kAllVariants;
}

// Selection boxes are named by event column: 1 low battery, 2 mains, 3..10 input columns 1..8, 11 tamper.
VariantSet boxVariants(int number) {
    // Box number 10 is input column 8, so b10 appears only on TRX1, like IN1.
    return number >= 3 && number <= 10 ? inputColumnVariants(number - 2) : kAllVariants;
}

// Names must outlive the table: the selection boxes and relay triggers are spelled out here.
constexpr std::string_view kBoxesB[] = {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b11"};
// The c and d boxes start at 2 because low battery has no closing side.
constexpr std::string_view kBoxesA[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11"};
constexpr std::string_view kBoxesC[] = {"c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"};
constexpr std::string_view kBoxesD[] = {"d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10", "d11"};
// Index 7 is the tamper trigger (Ws or Xs); indices 4..6 (W5..W7, X5..X7) are ZIZO-R only below.
constexpr std::string_view kTriggersW[] = {"W1", "W2", "W3", "W4", "W5", "W6", "W7", "Ws"};
constexpr std::string_view kTriggersX[] = {"X1", "X2", "X3", "X4", "X5", "X6", "X7", "Xs"};

std::vector<Parameter> buildTable() {
    Table t;

    // Object ("Dane obiektu"): the module's own number, destination of every SMS.
    t.masked("MaskEdit2", kPolishPhoneMask, kNoNumber);

    // Telephone numbers.
    t.masked("Prog1", kPolishPhoneMask, kNoNumber);
    t.masked("Prog2", kPolishPhoneMask, kNoNumber);
    t.masked("MaskEditGlowny", kFreePhoneMask, kNoNumber);
    t.masked("MaskEditClip", kPolishPhoneMask, kNoNumber);
    t.masked("MaskEditZapas", kPolishPhoneMask, kNoNumber);
    t.masked("MaskEditKlient", kPolishPhoneMask, kNoNumber);

    // Event codes: opening side, then closing side (low battery has no closing code).
    t.masked("LB", kEventCodeMask, "NB");
    t.masked("PF", kEventCodeMask, "AZ");
    // Column 1 is IN8 with code "A1", and column 8 is IN1 with code "A8".
    for (int column = 1; column <= 8; ++column)
        t.masked(kInputCodes[column - 1], kEventCodeMask, "A" + std::to_string(column),
                 inputColumnVariants(column));
    t.masked("SB", kEventCodeMask, "OB");
    t.masked("PFp", kEventCodeMask, "PZ");
    for (int column = 1; column <= 8; ++column)
        t.masked(kInputReturnCodes[column - 1], kEventCodeMask, "P" + std::to_string(column),
                 inputColumnVariants(column));
    t.masked("SBp", kEventCodeMask, "CB");

    // Event selection: b main/opening, a client/opening, c main/closing, d client/closing.
    for (int n = 1; n <= 11; ++n)
        t.checkBox(kBoxesB[n - 1], true, boxVariants(n));
    for (int n = 1; n <= 11; ++n)
        t.checkBox(kBoxesA[n - 1], false, boxVariants(n));
    for (int n = 2; n <= 11; ++n)
        t.checkBox(kBoxesC[n - 2], true, boxVariants(n));
    for (int n = 2; n <= 11; ++n)
        t.checkBox(kBoxesD[n - 2], false, boxVariants(n));

    // Periodic test.
    t.dropDownList("RodzTest", {"SMS (res)", "CLIP (res)", "SMS", "CLIP"}, 0);
    t.dropDownList("TypTest", {"Stały kod", "Pomiar mocy"}, 0);
    t.masked("KodTest", kTestCodeMask, "00");
    t.editableDropDown("CzasTestGodz", numbers(0, 24), 1);
    t.editableDropDown("CzasTestKwad", kMinutes, 0);
    t.checkBox("CheckBox3", false);

    // SMS functions.
    t.dropDownList("LimitSms", numbers(1, 99), 9);
    t.dropDownList("LimitCzas", numbers(2, 198, 2), 0);
    t.dropDownList("CzasBlok", numbers(2, 198, 2), 14);
    t.dropDownList("CzasPrzel", numbers(1, 99), 59);
    t.dropDownList("CzasZasGodz", numbers(0, 24), 2);
    t.dropDownList("CzasZas", kMinutes, 0);

    // CLIP functions.
    t.dropDownList("CzasPol", numbers(1, 99), 19);
    t.dropDownList("IloscProb", numbers(1, 10), 1);
    t.dropDownList("OkresProb", numbers(1, 99), 19);
    t.dropDownList("CzasClip", numbers(1, 99), 29);

    // Relays: closed ("Zw.") or open ("Rozw."); CheckBox28 makes relay 2 signal a failure.
    t.radioPair("RadioButton4", "RadioButton5", false);
    t.radioPair("RadioButton6", "RadioButton7", false);
    t.checkBox("CheckBox28", false);

    // GPRS server.
    t.ipAddress("IP", "0.0.0.0", kGprsVariants);
    // The initial port is padded with spaces to the mask's five places.
    t.masked("Porta", kPortMask, "51   ", kGprsVariants);
    t.plain("Apeen", 30, "internet", kGprsVariants);
    t.masked("techniczny", kPolishPhoneMask, kNoNumber, kGprsVariants);

    // Contact ID (VADU-D only).
    t.checkBox("CID", false, kVaduD);
    t.checkBox("CIDgsm", false, kVaduD);
    t.checkBox("CIDpot", false, kVaduD);
    t.checkBox("Linia", false, kVaduD);
    t.masked("INT", kEventCodeMask, "AL", kVaduD);
    t.masked("INTp", kEventCodeMask, "PL", kVaduD);
    t.masked("centrala", kDiallerMask, "000000000000", kVaduD);

    // GPRS operation. test_gprs shows "30 sek." with no item selected at start.
    t.checkBox("CheckBox5", false, kGprsVariants);
    t.editableDropDown("test_gprs", {"brak", "10 sek.", "30 sek.", "60 sek."}, 2, kGprsVariants);
    // The text stays "30 sek." while no item is selected; effectiveIndex still resolves it to
    // index 2 from the text.
    t.list.back().initial.index = -1;
    t.editableDropDown("Box2", numbers(5, 36, 1, " sek."), 5, kGprsVariants);
    t.editableDropDown("Box3", numbers(0, 7), 2, kGprsVariants);
    // Hidden pair with RadioButton8 checked, matching the fixed UDP bit that writeGprs sends.
    t.radioPair("RadioButton8", "RadioButton9", true, kGprsVariants, true);
    t.checkBox("CheckBox6", false, kGprsVariants, true);

    // Relay 1, monostable mode; triggers of inputs 5 to 7 are shown on ZIZO-R only.
    t.editableDropDown("mono_t", numbers(1, 30, 1, " sek."), 4, kGprsVariants);
    t.masked("pasek", kRelayPasswordMask, "5927", kGprsVariants);
    // The loop variable points to each array's first element, so row[i] indexes into W or X.
    for (const auto* row : {kTriggersW, kTriggersX})
        for (int i = 0; i < 8; ++i)
            t.checkBox(row[i], false, i >= 4 && i <= 6 ? kZizoR : kGprsVariants);

    return std::move(t.list);
}

struct Registry {
    // `list` is declared before `byName`, so it is fully built before the lambda indexes it.
    std::vector<Parameter> list = buildTable();
    std::unordered_map<std::string_view, std::size_t> byName = [this] {
        std::unordered_map<std::string_view, std::size_t> map;
        // emplace keeps the first entry when a name repeats.
        for (std::size_t i = 0; i < list.size(); ++i)
            map.emplace(list[i].name, i);
        return map;
    }();
};

const Registry& registry() {
    // A function-local static, built on the first call; C++ makes that initialisation happen once
    // even across threads.
    static const Registry r;
    return r;
}

std::size_t position(std::string_view name) {
    const auto& map = registry().byName;
    const auto it = map.find(name);
    // parameter() and every ModuleConfig accessor throw on an unknown name; only findParameter
    // returns nullptr instead.
    if (it == map.end()) throw std::out_of_range("unknown control '" + std::string(name) + "'");
    return it->second;
}

void expect(bool ok, const Parameter& p, const char* what) {
    // Raised when a view is requested that the control's kind does not have, such as an item index
    // of a check box.
    if (!ok) throw std::logic_error("control '" + std::string(p.name) + "' has no " + what);
}

std::string_view trim(std::string_view s) {
    // Only spaces are trimmed, and an all-space text becomes empty.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The decimal number an item text begins with ("60 sek." -> 60), or nullopt.
std::optional<int> leadingNumber(std::string_view s) {
    // Reads at most six digits so the value fits an int: "60 sek." gives 60, and "sek." gives
    // nullopt.
    std::size_t n = 0;
    int value = 0;
    while (n < s.size() && n < 6 && std::isdigit(static_cast<unsigned char>(s[n])))
        value = value * 10 + (s[n++] - '0');
    if (n == 0) return std::nullopt;
    return value;
}

} // namespace

std::string_view variantName(Variant v) {
    switch (v) {
    case Variant::Trx1:
        return "TRX1";
    case Variant::VaduD:
        return "VADU-D";
    case Variant::ZizoR:
        return "ZIZO-R";
    }
    return {};
}

const std::vector<Parameter>& parameters() {
    return registry().list;
}

const Parameter* findParameter(std::string_view name) {
    const auto& r = registry();
    const auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &r.list[it->second];
}

const Parameter& parameter(std::string_view name) {
    return parameters()[position(name)];
}

ValueError::ValueError(std::string_view control, const std::string& message)
    : std::runtime_error(message), control_(control) {}

ModuleConfig::ModuleConfig() {
    // One Value per parameter, in table order, so position(name) indexes both vectors.
    values_.reserve(parameters().size());
    for (const Parameter& p : parameters())
        values_.push_back(p.initial);
}

const Value& ModuleConfig::value(std::string_view name) const {
    return values_.at(position(name));
}

int ModuleConfig::index(std::string_view name) const {
    const std::size_t i = position(name);
    expect(isDropDown(parameters()[i].kind), parameters()[i], "item index");
    return values_.at(i).index;
}

const std::string& ModuleConfig::text(std::string_view name) const {
    const std::size_t i = position(name);
    expect(!isCheckable(parameters()[i].kind), parameters()[i], "text");
    return values_.at(i).text;
}

bool ModuleConfig::checked(std::string_view name) const {
    const std::size_t i = position(name);
    expect(isCheckable(parameters()[i].kind), parameters()[i], "checked state");
    return values_.at(i).checked;
}

Value& ModuleConfig::mutableValue(std::string_view name, const Parameter*& param) {
    const std::size_t i = position(name);
    param = &parameters()[i];
    return values_.at(i);
}

void ModuleConfig::setIndex(std::string_view name, int index) {
    const Parameter* p = nullptr;
    Value& v = mutableValue(name, p);
    expect(isDropDown(p->kind), *p, "item index");
    // An index outside the items clears the selection. The text is cleared only when an item was
    // selected, so typed text of an editable list survives setIndex(-1).
    if (index >= 0 && static_cast<std::size_t>(index) < p->items.size()) {
        v.index = index;
        v.text = p->items[static_cast<std::size_t>(index)];
    } else {
        if (v.index >= 0) v.text.clear();
        v.index = -1;
    }
}

void ModuleConfig::setText(std::string_view name, std::string_view text) {
    const Parameter* p = nullptr;
    Value& v = mutableValue(name, p);
    expect(!isCheckable(p->kind), *p, "text");
    switch (p->kind) {
    case ControlKind::DropDownList: {
        const auto it = std::find(p->items.begin(), p->items.end(), text);
        // A fixed list accepts only an exact item text; any other text clears both index and text.
        setIndex(name, it == p->items.end() ? -1 : static_cast<int>(it - p->items.begin()));
        return;
    }
    case ControlKind::EditableDropDown:
        // Typed text drops the selection, so effectiveIndex matches the new text afresh.
        v.index = -1;
        v.text = std::string(text);
        return;
    case ControlKind::MaskedEdit:
    case ControlKind::PlainEdit:
    case ControlKind::IpAddress:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        v.text = std::string(text);
        return;
    }
}

void ModuleConfig::setChecked(std::string_view name, bool checked) {
    const Parameter* p = nullptr;
    Value& v = mutableValue(name, p);
    expect(isCheckable(p->kind), *p, "checked state");
    v.checked = checked;
    // Checking a radio button unchecks its partner; unchecking leaves the partner unchanged.
    if (checked && p->kind == ControlKind::RadioButton) values_.at(position(p->partner)).checked = false;
}

std::optional<int> ModuleConfig::effectiveIndex(std::string_view name) const {
    const std::size_t i = position(name);
    const Parameter& p = parameters()[i];
    expect(isDropDown(p.kind), p, "item index");
    const Value& v = values_.at(i);
    // A selected index always wins over the text.
    if (v.index >= 0) return v.index;
    const std::string_view typed = trim(v.text);
    if (typed.empty()) return std::nullopt;
    // Text of up to six digits is treated as a number and compared with each item's leading
    // number. "10" matches "10 sek." in Box2, and "05" matches "5 sek.", since both read as 5.
    const bool typedNumber = typed.size() <= 6 && std::all_of(typed.begin(), typed.end(), [](char c) {
                                 return std::isdigit(static_cast<unsigned char>(c));
                             });
    // Items are tried in order, and the first exact or numeric match is returned.
    for (std::size_t n = 0; n < p.items.size(); ++n) {
        if (p.items[n] == typed) return static_cast<int>(n);
        if (typedNumber && leadingNumber(p.items[n]) == leadingNumber(typed)) return static_cast<int>(n);
    }
    return std::nullopt;
}

// The thrown message tells an empty text apart from a text that names no item.
int ModuleConfig::requireIndex(std::string_view name) const {
    if (const auto i = effectiveIndex(name)) return *i;
    const std::string& shown = value(name).text;
    if (shown.empty()) throw ValueError(name, "Pole " + std::string(name) + ": nie wybrano wartości z listy");
    throw ValueError(name, "Pole " + std::string(name) + ": wartość \"" + shown + "\" nie należy do listy");
}

} // namespace module
