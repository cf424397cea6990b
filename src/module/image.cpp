/*
 * Encodes a ModuleConfig into the 202-byte image, cuts programming-message texts from it and
 * stores received message texts back into it. imageTemplate sets the fixed bytes.
 * writeMessageFields then writes the fields of one message's part (parameters, numbers or GPRS) by
 * walking the layout tables. messageText turns that part into the message head followed by hex.
 * programmingMessage starts every message from a fresh template. storeProgrammingMessage decodes
 * hex into a copy of the image and commits the copy only when every byte decodes.
 */
#include "image.h"

#include "cp1250.h"
#include "layout.h"
#include "values.h"

#include "pdu/numbers.h"

namespace module {

namespace {

using namespace layout;

// Writes decimal digit characters as half-bytes, most significant first ("5927" -> 59 27).
void putDigits(Image& image, int offset, std::string_view digits) {
    // Pairs of digits fill one byte each at offset + i/2. An odd last digit is dropped, so "480"
    // writes only 48. Each character is assumed to be '0'..'9'.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        image[static_cast<std::size_t>(offset) + i / 2] =
            static_cast<std::uint8_t>((digits[i] - '0') << 4 | (digits[i + 1] - '0'));
}

// The cast keeps only the low 8 bits of `value`.
void put(Image& image, int offset, int value) {
    image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
}

// Returns the bit at `position` as a mask, or 0 when `on` is false, so masks can be OR-ed
// together.
int bit(bool on, int position) {
    return on ? 1 << position : 0;
}

// The two bytes of the pair text go to two consecutive image bytes.
void putCharacterPair(Image& image, int offset, const std::string& text) {
    const std::string pair = characterPair(text);
    put(image, offset, static_cast<unsigned char>(pair[0]));
    put(image, offset + 1, static_cast<unsigned char>(pair[1]));
}

void writeParameters(Image& image, const ModuleConfig& c) {
    // Only counts in bytes 0..74 belong to ZAP1; mono_t at byte 200 is written with the GPRS part.
    for (const CountField& f : kCountFields)
        if (holds(kParametersPart, f.offset)) put(image, f.offset, countValue(c, f));

    // RodzTest items: 0 SMS (res), 1 CLIP (res), 2 SMS, 3 CLIP. Index 2 and up means no reset, and
    // an odd index means CLIP. "CLIP" (3) therefore sets bits 5 and 0. requireIndex throws
    // ValueError for an unmatched text.
    const int kind = c.requireIndex("RodzTest");
    const bool failureSignal = c.checked("CheckBox28");
    // Relay 2's closed bit is suppressed while relay 2 signals failures, so the two bits never
    // appear together.
    put(image, kTestAndRelays,
        bit(kind >= 2, kBitTestWithoutReset) | bit(failureSignal, kBitRelay2SignalsFailure) |
            bit(c.checked("RadioButton6") && !failureSignal, kBitRelay2Closed) |
            bit(c.checked("RadioButton4"), kBitRelay1Closed) |
            bit(c.requireIndex("TypTest") == 1, kBitMeasuredTestCode) | bit(kind % 2 == 1, kBitClipTest));

    for (const EventBlock& e : kEvents) {
        // Each event takes its opening code at +0, its closing code at +2 and its mask at +4. Low
        // battery has no closing control, so the template's "LP" at byte 13 stays in place.
        putCharacterPair(image, e.offset, c.text(e.opening));
        if (!e.closing.empty()) putCharacterPair(image, e.offset + 2, c.text(e.closing));
        put(image, e.offset + 4, eventMask(c, e));
    }
    put(image, kNoSmsAfterClip, c.checked("CheckBox3") ? 1 : 0);
    // Of the character pairs, only KodTest (71) lies in this part; INT and INTp go with the GPRS
    // part.
    for (const CharacterPair& p : kCharacterPairs)
        if (holds(kParametersPart, p.offset)) putCharacterPair(image, p.offset, c.text(p.control));
}

void writeNumbers(Image& image, const ModuleConfig& c) {
    // Prog1 to MaskEditKlient lie in bytes 75..120; techniczny (140) is written with the GPRS
    // part.
    for (const PhoneSlot& s : kPhoneSlots)
        if (holds(kNumbersPart, s.offset)) putDigits(image, s.offset, slotDigits(c, s));
}

void writeGprs(Image& image, const ModuleConfig& c, Variant variant) {
    // The test_gprs index picks its byte code: "30 sek." (index 2) gives 0x10.
    put(image, kShortTest, kShortTestCodes.at(static_cast<std::size_t>(c.requireIndex("test_gprs"))));
    const auto address = ipOctets(c.text("IP"), "IP");
    for (std::size_t i = 0; i < address.size(); ++i)
        put(image, kServerAddress + static_cast<int>(i), address[i]);

    // The port travels as d1, d2d3, d4d5 of its five digits, a zero d1 or d2d3 as FF.
    const int port = portNumber(c.text("Porta"));
    // The port is written as decimal values, not as hex digits. Port 51 gives FF FF 51 (the last
    // byte 0x33), and port 5120 gives FF, 51, 20.
    put(image, kServerPort, port / 10000 == 0 ? 0xFF : port / 10000);
    put(image, kServerPort + 1, port / 100 % 100 == 0 ? 0xFF : port / 100 % 100);
    put(image, kServerPort + 2, port % 100);

    for (const CharacterPair& p : kCharacterPairs)
        if (holds(kGprsPart, p.offset)) putCharacterPair(image, p.offset, c.text(p.control));
    // The line event mask is written as a fixed 0x03.
    put(image, kLineEventMask, 0x03);
    for (const PhoneSlot& s : kPhoneSlots)
        if (holds(kGprsPart, s.offset)) putDigits(image, s.offset, slotDigits(c, s));

    // Bits 3, 1 and 0 of the Contact ID flags are always set; the line and SMS Contact ID flags reach
    // a VADU-D module only, the others go as they stand whatever the variant.
    const bool vaduD = variant == Variant::VaduD;
    // Besides the flags taken from the boxes, 0x08 and 0x03 are always OR-ed in, and bit 2 marks
    // any variant other than VADU-D.
    put(image, kContactIdFlags,
        bit(c.checked("Linia") && vaduD, kBitLineFailure) |
            bit(c.checked("CIDgsm") && vaduD, kBitSmsContactId) |
            bit(c.checked("CIDpot"), kBitConfirmedContactId) | bit(!c.checked("CID"), kBitNoGprsContactId) |
            0x08 | bit(!vaduD, kBitNotVaduD) | 0x03);
    // Bit 5 is always set, and the protocol always goes as UDP: the hidden radio pair is not sent.
    put(image, kGprsFlags,
        bit(c.checked("CheckBox5"), kBitGprsBlocked) | 0x20 | bit(true, kBitUdp) |
            bit(c.checked("CheckBox6"), kBitTestAfterLogout));

    // The APN is cut to its 31 bytes; the window's limit of 30 characters keeps a 00 after it.
    const std::string apn = toCp1250(c.text("Apeen"));
    // APN bytes past the text's length are zero-filled, and a text longer than 31 bytes is cut.
    for (int i = 0; i < kApnSize; ++i)
        put(image, kApn + i,
            i < static_cast<int>(apn.size()) ? static_cast<unsigned char>(apn[static_cast<std::size_t>(i)])
                                             : 0);
    put(image, kAlwaysZero, 0x00);

    // Twelve half-bytes: the dialler number's digits and an F fill; a module other than VADU-D gets
    // a fixed number there.
    const std::string dialler = vaduD ? digitsOf(c.text("centrala"), 12) : std::string("111111");
    // For a module other than VADU-D, the six digits become 11 11 11 followed by FF FF FF, because
    // half() returns F past the text's end.
    for (std::size_t i = 0; i < 12; i += 2) {
        const auto half = [&](std::size_t n) { return n < dialler.size() ? dialler[n] - '0' : 0xF; };
        put(image, kDiallerNumber + static_cast<int>(i / 2), half(i) << 4 | half(i + 1));
    }

    // The leading "0" gives an even digit count for a nine-digit national number, so no digit is
    // dropped by putDigits.
    putDigits(image, kObjectNumber, "0" + nationalNumber(c, "MaskEdit2"));
    putDigits(image, kRelayPassword, relayPassword(c));
    for (const TriggerRow& row : kTriggerRows) {
        int value = 0;
        // boxes[0] (Xs or Ws) becomes bit 7. A checked box clears its bit, so a row with no box
        // checked gives 0xFF.
        for (int i = 0; i < 8; ++i)
            value |= bit(!c.checked(row.boxes[static_cast<std::size_t>(i)]), 7 - i);
        put(image, row.offset, value);
    }
    // Box2 takes the upper bits and Box3 (0..7) the low three bits. The start values give 5 × 8 +
    // 2 = 42.
    put(image, kFrameWaitAndRepeats, c.requireIndex("Box2") * 8 + c.requireIndex("Box3"));
    for (const CountField& f : kCountFields)
        if (holds(kGprsPart, f.offset)) put(image, f.offset, countValue(c, f));
}

// ZAN3 and ZAD3 carry the same byte range. The return after the switch is only reached for a value
// outside the enum.
Range partOf(Message m) {
    switch (m) {
    case Message::Zap1:
        return kParametersPart;
    case Message::Zap2:
        return kNumbersPart;
    case Message::Zan3:
    case Message::Zad3:
        return kGprsPart;
    }
    return kGprsPart;
}

} // namespace

std::string_view messageHead(Message m) {
    switch (m) {
    case Message::Zap1:
        return "ZAP1:";
    case Message::Zap2:
        return "ZAP2:";
    case Message::Zan3:
        return "ZAN3:";
    case Message::Zad3:
        return "ZAD3:";
    }
    return {};
}

std::optional<Message> gprsMessage(Variant v) {
    switch (v) {
    case Variant::Trx1:
        return std::nullopt;
    case Variant::VaduD:
        return Message::Zad3;
    case Variant::ZizoR:
        return Message::Zan3;
    }
    return std::nullopt;
}

// Sets the bytes that no writer touches, plus starting bytes that some writers overwrite later.
// For example, each phone slot begins with 48 in its first byte, which slotDigits then replaces.
Image imageTemplate() {
    Image image{};
    put(image, 0, 0x02);
    putDigits(image, 7, "5927");
    putCharacterPair(image, kLowBatteryClosing, "LP");
    putDigits(image, kNumbersPart.first, "667818584050");
    for (const PhoneSlot& s : kPhoneSlots)
        putDigits(image, s.offset, "48");
    putDigits(image, 117, "59275927");
    put(image, kShortTest, 0x10);
    for (int i = 187; i <= 190; ++i)
        put(image, i, 0xFF);
    return image;
}

void writeMessageFields(Image& image, Message m, const ModuleConfig& config, Variant variant) {
    switch (m) {
    case Message::Zap1:
        writeParameters(image, config);
        return;
    case Message::Zap2:
        writeNumbers(image, config);
        return;
    case Message::Zan3:
    case Message::Zad3:
        writeGprs(image, config, variant);
        return;
    }
}

// Only ZAN3 is written for the GPRS part, because ZAN3 and ZAD3 go through the same writeGprs and
// it branches on `variant` alone.
Image buildImage(const ModuleConfig& config, Variant variant) {
    Image image = imageTemplate();
    for (const Message m : {Message::Zap1, Message::Zap2, Message::Zan3})
        writeMessageFields(image, m, config, variant);
    return image;
}

std::string imageHex(const Image& image, int first, int count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(static_cast<std::size_t>(count) * 2);
    // image.at throws out_of_range when first + count runs past byte 201.
    for (int i = first; i < first + count; ++i) {
        const std::uint8_t b = image.at(static_cast<std::size_t>(i));
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

std::string messageText(const Image& image, Message m) {
    const Range part = partOf(m);
    return std::string(messageHead(m)) + imageHex(image, part.first, part.count);
}

std::string programmingMessage(ModuleConfig& config, Variant variant, Message m) {
    // This changes the caller's config before any encoding, so the window shows relay 2 as open
    // even if encoding later throws.
    if (config.checked("CheckBox28")) config.setChecked("RadioButton7", true);
    Image image = imageTemplate();
    writeMessageFields(image, m, config, variant);
    return messageText(image, m);
}

std::optional<Message> storeProgrammingMessage(Image& image, std::string_view text) {
    // The heads are distinct, so at most one of them matches. Hex characters beyond the part's
    // length are ignored.
    for (const Message m : {Message::Zap1, Message::Zap2, Message::Zan3, Message::Zad3}) {
        if (!text.starts_with(messageHead(m))) continue;
        const Range part = partOf(m);
        const std::string_view hex = text.substr(messageHead(m).size());
        if (hex.size() < static_cast<std::size_t>(part.count) * 2) return std::nullopt;
        Image stored = image;
        try {
            // Znak_na_Cyfra turns each hex character into a half-byte. A character it rejects
            // throws ConversionError, which abandons the copy.
            for (int i = 0; i < part.count; ++i)
                put(stored, part.first + i,
                    pdu::Znak_na_Cyfra(hex[2 * static_cast<std::size_t>(i)]) * 16 +
                        pdu::Znak_na_Cyfra(hex[2 * static_cast<std::size_t>(i) + 1]));
        } catch (const pdu::ConversionError&) {
            return std::nullopt;
        }
        // The caller's image is replaced only after every byte of the part has decoded.
        image = stored;
        return m;
    }
    return std::nullopt;
}

} // namespace module
