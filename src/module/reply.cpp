/*
 * Turns a module's configuration reply into changes of a ModuleConfig, and builds the reply text a
 * module holding a given image would send. applyReply names the reply by the four characters after
 * its first one. It wraps the hex after the word and colon in a Payload, which checks every digit
 * its image part needs before anything is read. The loader for that part then writes a copy of the
 * configuration, and the copy replaces the caller's only if no exception escapes. Values that have
 * no place in their control are listed in notLoaded instead of being written.
 */
#include "reply.h"

#include "cp1250.h"
#include "layout.h"
#include "values.h"

#include "pdu/numbers.h"
#include "pdu/utf8.h"

#include <cstdio>

namespace module {

namespace {

using namespace layout;

// Both GPRS kinds read the same image part; the return after the switch is reached only for a
// value outside the enum.
Range partOf(ReplyKind kind) {
    switch (kind) {
    case ReplyKind::Parameters:
        return kParametersPart;
    case ReplyKind::Numbers:
        return kNumbersPart;
    case ReplyKind::GprsZizoR:
    case ReplyKind::GprsVaduD:
        return kGprsPart;
    }
    return kGprsPart;
}

// The text without its first character (the "O" of the reply word).
std::string_view afterFirstCharacter(std::string_view text) {
    if (text.empty()) return text;
    // nextCodePoint moves pos past one whole character, so a first character of several UTF-8
    // bytes is dropped entirely.
    std::size_t pos = 0;
    pdu::nextCodePoint(text, pos);
    return text.substr(pos);
}

// The payload read into the image positions of its part.
class Payload {
public:
    Payload(std::string_view hex, Range part) : hex_(hex), part_(part) {
        // Each image byte takes two hex digits, so a part of 75 bytes needs 150; characters past
        // that count are never looked at.
        const std::size_t needed = static_cast<std::size_t>(part.count) * 2;
        if (hex.size() < needed)
            throw ReplyError("Odpowiedź modułu jest niepełna: " + std::to_string(hex.size()) + " z " +
                             std::to_string(needed) + " cyfr szesnastkowych");
        for (std::size_t i = 0; i < needed; ++i) {
            try {
                // Every needed digit is checked here, which is why byte() and hexAt() can later
                // read any offset of the part without failing.
                pdu::Znak_na_Cyfra(hex[i]);
            } catch (const pdu::ConversionError&) {
                throw ReplyError("Odpowiedź modułu zawiera znak spoza cyfr szesnastkowych na pozycji " +
                                 std::to_string(i + 1) + " danych");
            }
        }
    }

    int byte(int offset) const {
        // Two digits give one value: "A7" is 10 * 16 + 7 = 167.
        const std::string_view digits = hexAt(offset, 1);
        return pdu::Znak_na_Cyfra(digits[0]) * 16 + pdu::Znak_na_Cyfra(digits[1]);
    }
    // Position 0 is the least significant bit.
    bool bit(int offset, int position) const { return (byte(offset) >> position & 1) != 0; }
    // The hex digits of `count` bytes from image offset `offset`, as they stand.
    std::string_view hexAt(int offset, int count) const {
        // Offsets are image offsets; subtracting the part's first byte gives the payload position,
        // so in a part starting at 127, offset 130 reads digits 6 and 7.
        return hex_.substr(static_cast<std::size_t>(offset - part_.first) * 2,
                           static_cast<std::size_t>(count) * 2);
    }
    std::string bytes(int offset, int count) const {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += static_cast<char>(byte(offset + i));
        return out;
    }

private:
    std::string_view hex_;
    Range part_;
};

// An empty text counts as decimal.
bool isDecimal(std::string_view digits) {
    for (const char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

class Loader {
public:
    // Holds references only, so the payload, configuration and result must outlive the loader.
    Loader(const Payload& p, ModuleConfig& c, ReplyResult& r) : p_(p), c_(c), r_(r) {}

    void count(const CountField& f) {
        const int v = p_.byte(f.offset);
        // With IndexPlus1 the byte holds item index + 1 (3 selects item 2); otherwise it packs
        // index * 4 + minutes index (13 gives item 3 and minutes item 1).
        const bool fits = f.count == Count::IndexPlus1 ? inList(f.control, v - 1)
                                                       : inList(f.control, v / 4) && inList(f.minutes, v % 4);
        if (fits)
            setCount(c_, f, v);
        else
            r_.notLoaded.emplace_back(f.control);
    }

    void pair(std::string_view control, int offset) { c_.setText(control, fromCp1250(p_.bytes(offset, 2))); }

    void check(std::string_view box, bool on) {
        // An empty name means the slot has no check box.
        if (!box.empty()) c_.setChecked(box, on);
    }

    void radio(bool first, std::string_view firstButton, std::string_view secondButton) {
        // Only the chosen button is set; checking it unchecks its partner in the model.
        c_.setChecked(first ? firstButton : secondButton, true);
    }

    // Sets a text whose digits must all be decimal, or reports the control.
    void digitsText(std::string_view control, std::string_view digits, const std::string& text) {
        if (isDecimal(digits))
            c_.setText(control, text);
        else
            r_.notLoaded.emplace_back(control);
    }

    void phone(const PhoneSlot& s) {
        // Six bytes give twelve hex digits; the digit at position 2 is dropped and never checked.
        const std::string digits(p_.hexAt(s.offset, 6));
        // From "480600123456", the own-code slot gets "+48600123456"; the other slot keeps digits
        // from position 3 and always gets "+48".
        if (s.ownCountryCode)
            digitsText(s.control, digits.substr(0, 2) + digits.substr(3),
                       "+" + digits.substr(0, 2) + digits.substr(3));
        else
            digitsText(s.control, digits.substr(3), "+48" + digits.substr(3));
    }

    void setIndex(std::string_view control, int index) {
        // Range-checked first because ModuleConfig::setIndex would clear the selection instead of
        // reporting the control.
        if (inList(control, index))
            c_.setIndex(control, index);
        else
            r_.notLoaded.emplace_back(control);
    }

    void notLoaded(std::string_view control) { r_.notLoaded.emplace_back(control); }

private:
    static bool inList(std::string_view control, int index) {
        // An unknown control name raises std::out_of_range from parameter().
        return index >= 0 && static_cast<std::size_t>(index) < parameter(control).items.size();
    }

    const Payload& p_;
    ModuleConfig& c_;
    ReplyResult& r_;
};

void loadParameters(const Payload& p, Loader& load, ReplyResult& result) {
    // The count fields span both parts; only those inside this part are read here.
    for (const CountField& f : kCountFields)
        if (holds(kParametersPart, f.offset)) load.count(f);

    const bool withoutReset = p.bit(kTestAndRelays, kBitTestWithoutReset);
    const bool clip = p.bit(kTestAndRelays, kBitClipTest);
    // The two bits form the index: without reset alone gives 2, both bits give 3.
    load.setIndex("RodzTest", (withoutReset ? 2 : 0) + (clip ? 1 : 0));
    load.setIndex("TypTest", p.bit(kTestAndRelays, kBitMeasuredTestCode) ? 1 : 0);
    load.radio(p.bit(kTestAndRelays, kBitRelay1Closed), "RadioButton4", "RadioButton5");
    load.radio(p.bit(kTestAndRelays, kBitRelay2Closed), "RadioButton6", "RadioButton7");
    load.check("CheckBox28", p.bit(kTestAndRelays, kBitRelay2SignalsFailure));

    // The two digits are kept as text, not parsed, so "1A" stays "1A".
    result.firmware = std::string(p.hexAt(kFirmwareVersion, 1));
    // The top two bits select the operator; 3 leaves networkOperator empty.
    switch (p.byte(kTestAndRelays) >> 6) {
    case 0:
        result.networkOperator = "PLUS GSM";
        break;
    case 1:
        result.networkOperator = "GSM IDEA";
        break;
    case 2:
        result.networkOperator = "ERA GSM";
        break;
    default: // both bits set: no operator, and no version text at all
        break;
    }
    if (!result.networkOperator.empty())
        result.versionText = "Wersja: " + result.firmware + "  -  " + result.networkOperator;

    for (const CharacterPair& pair : kCharacterPairs)
        if (holds(kParametersPart, pair.offset)) load.pair(pair.control, pair.offset);

    // Each event block holds its opening pair, an optional closing pair two bytes later and a mask
    // at offset + 4, whose bits 0..3 go to boxes b, c, a and d.
    for (const EventBlock& e : kEvents) {
        load.pair(e.opening, e.offset);
        if (!e.closing.empty()) load.pair(e.closing, e.offset + 2);
        const int mask = p.byte(e.offset + 4);
        load.check(e.b, (mask & 1) != 0);
        load.check(e.c, (mask & 2) != 0);
        load.check(e.a, (mask & 4) != 0);
        load.check(e.d, (mask & 8) != 0);
    }
}

void loadNumbers(Loader& load) {
    for (const PhoneSlot& s : kPhoneSlots)
        if (holds(kNumbersPart, s.offset)) load.phone(s);
}

void loadGprs(const Payload& p, Loader& load, ModuleConfig& c) {
    // Other short-test codes leave the list as it is.
    const int shortTest = p.byte(kShortTest);
    for (std::size_t i = 0; i < kShortTestCodes.size(); ++i)
        if (kShortTestCodes[i] == shortTest) c.setIndex("test_gprs", static_cast<int>(i));

    char address[16];
    std::snprintf(address, sizeof address, "%03d.%03d.%03d.%03d", p.byte(kServerAddress),
                  p.byte(kServerAddress + 1), p.byte(kServerAddress + 2), p.byte(kServerAddress + 3));
    c.setText("IP", address);

    // 0xFF in the first two groups reads as 0; the third group has no such rule, so 0xFF there
    // fails the check below.
    const auto group = [&](int offset) { return p.byte(offset) == 0xFF ? 0 : p.byte(offset); };
    const int d1 = group(kServerPort), d2d3 = group(kServerPort + 1), d4d5 = p.byte(kServerPort + 2);
    // Bytes 6, 55 and 35 give 6 * 10000 + 55 * 100 + 35 = 65535.
    if (d1 <= 9 && d2d3 <= 99 && d4d5 <= 99)
        c.setText("Porta", std::to_string(d1 * 10000 + d2d3 * 100 + d4d5));
    else
        load.notLoaded("Porta");

    for (const CharacterPair& pair : kCharacterPairs)
        if (holds(kGprsPart, pair.offset)) load.pair(pair.control, pair.offset);
    for (const PhoneSlot& s : kPhoneSlots)
        if (holds(kGprsPart, s.offset)) load.phone(s);

    std::string apn = p.bytes(kApn, kApnSize);
    // The APN ends at the first NUL; without one all kApnSize bytes are kept.
    apn.resize(apn.find('\0') == std::string::npos ? apn.size() : apn.find('\0'));
    c.setText("Apeen", fromCp1250(apn));

    std::string dialler;
    // Only decimal digits are kept, so every hex letter is dropped wherever it stands.
    for (const char d : p.hexAt(kDiallerNumber, 6))
        if (d >= '0' && d <= '9') dialler += d;
    c.setText("centrala", dialler);

    const std::string_view password = p.hexAt(kRelayPassword, 2);
    load.digitsText("pasek", password, std::string(password));

    for (const TriggerRow& row : kTriggerRows)
        for (int i = 0; i < 8; ++i)
            load.check(row.boxes[static_cast<std::size_t>(i)], !p.bit(row.offset, 7 - i));

    const int frame = p.byte(kFrameWaitAndRepeats);
    // The low three bits index Box3 and the rest Box2: 0x1A gives Box3 item 2 and Box2 item 3. An
    // index outside a list clears its selection here rather than being reported.
    c.setIndex("Box3", frame & 0x07);
    c.setIndex("Box2", frame >> 3);
    for (const CountField& f : kCountFields)
        if (holds(kGprsPart, f.offset)) load.count(f);

    // This bit is inverted: when set, CID is unchecked.
    load.check("CID", !p.bit(kContactIdFlags, kBitNoGprsContactId));
    load.check("CIDpot", p.bit(kContactIdFlags, kBitConfirmedContactId));
    load.check("CIDgsm", p.bit(kContactIdFlags, kBitSmsContactId));
    load.check("Linia", p.bit(kContactIdFlags, kBitLineFailure));
    load.radio(p.bit(kGprsFlags, kBitUdp), "RadioButton8", "RadioButton9");
    load.check("CheckBox6", p.bit(kGprsFlags, kBitTestAfterLogout));
    load.check("CheckBox5", p.bit(kGprsFlags, kBitGprsBlocked));
}

std::string_view replyWord(ReplyKind kind) {
    switch (kind) {
    case ReplyKind::Parameters:
        return "ODCZ1";
    case ReplyKind::Numbers:
        return "ODCZ2";
    case ReplyKind::GprsZizoR:
        return "ODCN3";
    case ReplyKind::GprsVaduD:
        return "ODCD3";
    }
    return {};
}

} // namespace

std::string_view requestText(ReplyKind kind) {
    // A request uses the same word that begins its reply.
    return replyWord(kind);
}

ReplyKind gprsReplyKind(Variant v) {
    return v == Variant::ZizoR ? ReplyKind::GprsZizoR : ReplyKind::GprsVaduD;
}

ReplyHead replyHead(std::string_view text) {
    // A text shorter than five characters yields a shorter word and so None.
    const std::string_view word = afterFirstCharacter(text).substr(0, 4);
    if (word == "DCZ1") return ReplyHead::Parameters;
    if (word == "DCZ2") return ReplyHead::Numbers;
    if (word == "DCN3") return ReplyHead::GprsZizoR;
    if (word == "DCD3") return ReplyHead::GprsVaduD;
    if (word == "XXXX") return ReplyHead::ReadError;
    return ReplyHead::None;
}

ReplyResult applyReply(std::string_view text, ModuleConfig& config) {
    ReplyResult result;
    switch (replyHead(text)) {
    case ReplyHead::Parameters:
        result.kind = ReplyKind::Parameters;
        break;
    case ReplyHead::Numbers:
        result.kind = ReplyKind::Numbers;
        break;
    case ReplyHead::GprsZizoR:
        result.kind = ReplyKind::GprsZizoR;
        break;
    case ReplyHead::GprsVaduD:
        result.kind = ReplyKind::GprsVaduD;
        break;
    case ReplyHead::ReadError:
        // A read error and a foreign text are rejected before the configuration is touched.
        throw ReplyError(std::string(kReadErrorText));
    case ReplyHead::None:
        throw ReplyError("To nie jest odpowiedź z ustawieniami modułu");
    }

    // The payload begins after the four-character word and the colon.
    const std::string_view rest = afterFirstCharacter(text);
    // Skips the four-character word and the character after it without checking that it is a
    // colon; a rest of five characters or fewer gives an empty payload, which Payload rejects as
    // too short.
    const Payload payload(rest.size() > 5 ? rest.substr(5) : std::string_view{}, partOf(result.kind));

    // Every write goes to this copy, so a throw during loading leaves config as it was.
    ModuleConfig loaded = config;
    Loader load(payload, loaded, result);
    switch (result.kind) {
    case ReplyKind::Parameters:
        loadParameters(payload, load, result);
        break;
    case ReplyKind::Numbers:
        loadNumbers(load);
        break;
    case ReplyKind::GprsZizoR:
    case ReplyKind::GprsVaduD:
        loadGprs(payload, load, loaded);
        break;
    }
    // Only check boxes are compared; radio buttons changed by the reply are not listed.
    for (const Parameter& p : parameters())
        if (p.kind == ControlKind::CheckBox && loaded.checked(p.name) != config.checked(p.name))
            result.changedCheckBoxes.emplace_back(p.name);
    config = std::move(loaded);
    return result;
}

std::string replyText(const Image& image, ReplyKind kind) {
    const Range part = partOf(kind);
    // Bytes outside the kind's part are not included.
    return std::string(replyWord(kind)) + ":" + imageHex(image, part.first, part.count);
}

} // namespace module
