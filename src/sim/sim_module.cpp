/*
 * Simulates one module's SMS handling on top of its byte image: programming messages are stored
 * into the image, configuration requests are answered with the image encoded as text, status, test
 * and reset commands change the status fields, and "<char>,<password>,<argument>" commands write
 * single fields through the layout tables. Every public method here except the constructor takes
 * lock_, while ownNumber, delayed, handle, configurationReply and parameterCommand expect it held.
 * Answers records the text, runs handle, lets the misbehaviour replace or drop the answers, then
 * stamps each with the answer delay. Send copies the outbox and sender under the lock and calls
 * the outbox after releasing it.
 */
#include "sim_module.h"

#include "module/commands.h"
#include "module/cp1250.h"
#include "module/layout.h"
#include "module/reply.h"

#include <algorithm>
#include <cctype>

namespace sim {

namespace {

using namespace module::layout;
using module::Variant;

std::string defaultFirmware(Variant v) {
    // Two hex digits, later packed into one byte of configuration replies by configurationReply.
    return module::isGprs(v) ? "A7" : "19";
}

// An older TRX1 sends its status without a version; the GPRS modules name themselves.
std::string defaultVersion(Variant v) {
    return module::isGprs(v) ? std::string(module::variantName(v)) + " A7" : std::string();
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decimal digit characters as half-bytes, two per byte ("480123" -> 48 01 23).
void putDigits(module::Image& image, int offset, std::string_view digits) {
    // A trailing odd digit is dropped, since the loop needs a full pair.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        image[static_cast<std::size_t>(offset) + i / 2] =
            static_cast<std::uint8_t>((digits[i] - '0') << 4 | (digits[i + 1] - '0'));
}

// The text between the quotes of a command (either may be missing when it was typed on a phone).
std::string_view unquoted(std::string_view text) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// "A,?,x,y" -> 'A' and "x,y"; nothing when the text is not "<char>,<password>,<argument>".
bool splitCommand(std::string_view text, char& command, std::string& argument) {
    text = unquoted(text);
    // Fields that no command sets carry 0 as their command character in the image's tables.
    if (text.size() < 3 || text[1] != ',' || text[0] == '\0') return false;
    const std::size_t comma = text.find(',', 2);
    if (comma == std::string_view::npos) return false;
    command = text[0];
    argument = std::string(text.substr(comma + 1));
    return true;
}

// Eleven entries of `width` characters separated by commas, read by position so that a code holding
// a comma does not shift the others.
std::optional<std::vector<std::string>> eventEntries(const std::string& argument, std::size_t width) {
    constexpr std::size_t kEntries = 11;
    // Width 2 means 11 * 2 + 10 = 32 characters; width 1 means 21.
    if (argument.size() != kEntries * width + kEntries - 1) return std::nullopt;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < kEntries; ++i) {
        const std::size_t at = i * (width + 1);
        // The last entry has no comma after it, so only the ten separators are checked.
        if (i + 1 < kEntries && argument[at + width] != ',') return std::nullopt;
        entries.push_back(argument.substr(at, width));
    }
    return entries;
}

std::size_t items(std::string_view control) {
    return module::parameter(control).items.size();
}

// Gives 0 when no count field has this control.
std::size_t countOffset(std::string_view control) {
    for (const CountField& f : kCountFields)
        if (f.control == control) return static_cast<std::size_t>(f.offset);
    return 0;
}

void setBit(module::Image& image, int offset, int bit, bool on) {
    auto& b = image[static_cast<std::size_t>(offset)];
    b = static_cast<std::uint8_t>(on ? b | 1u << bit : b & ~(1u << bit));
}

} // namespace

// Without an image, one is built from the initial configuration for the variant.
SimModule::SimModule(Variant variant, std::string number, std::optional<module::Image> image)
    : variant_(variant), number_(std::move(number)),
      image_(image ? *image : module::buildImage(module::ModuleConfig::initial(), variant)),
      firmware_(defaultFirmware(variant)) {
    status_.version = defaultVersion(variant);
}

std::string SimModule::Number() const {
    std::lock_guard lk(lock_);
    return number_;
}

void SimModule::Attach(Outbox outbox) {
    std::lock_guard lk(lock_);
    outbox_ = std::move(outbox);
}

Variant SimModule::GetVariant() const {
    std::lock_guard lk(lock_);
    return variant_;
}

void SimModule::SetVariant(Variant variant) {
    std::lock_guard lk(lock_);
    if (variant == variant_) return;
    variant_ = variant;
    firmware_ = defaultFirmware(variant);
    status_.version = defaultVersion(variant);
}

module::Image SimModule::GetImage() const {
    std::lock_guard lk(lock_);
    return image_;
}

void SimModule::SetImage(const module::Image& image) {
    std::lock_guard lk(lock_);
    image_ = image;
}

module::StatusCodes SimModule::GetStatus() const {
    std::lock_guard lk(lock_);
    return status_;
}

void SimModule::SetStatus(const module::StatusCodes& status) {
    std::lock_guard lk(lock_);
    status_ = status;
}

std::string SimModule::Firmware() const {
    std::lock_guard lk(lock_);
    return firmware_;
}

void SimModule::SetFirmware(const std::string& twoHexDigits) {
    std::lock_guard lk(lock_);
    firmware_ = twoHexDigits;
}

int SimModule::NetworkOperator() const {
    std::lock_guard lk(lock_);
    return operator_;
}

void SimModule::SetNetworkOperator(int bits) {
    std::lock_guard lk(lock_);
    // Only the low two bits are kept; they become bits 6 and 7 of kTestAndRelays in configuration
    // replies.
    operator_ = bits & 3;
}

Misbehaviour SimModule::GetMisbehaviour() const {
    std::lock_guard lk(lock_);
    return misbehaviour_;
}

void SimModule::SetMisbehaviour(Misbehaviour m) {
    std::lock_guard lk(lock_);
    misbehaviour_ = m;
}

int SimModule::AnswerDelayMs() const {
    std::lock_guard lk(lock_);
    return answerDelayMs_;
}

void SimModule::SetAnswerDelayMs(int ms) {
    std::lock_guard lk(lock_);
    // A negative delay counts as 0.
    answerDelayMs_ = std::max(ms, 0);
}

void SimModule::SetFreeText(const std::string& utf8) {
    std::lock_guard lk(lock_);
    freeText_ = utf8;
}

std::string SimModule::SerialNumber() const {
    std::lock_guard lk(lock_);
    return serial_;
}

void SimModule::SetSerialNumber(const std::string& serial) {
    std::lock_guard lk(lock_);
    serial_ = serial;
}

std::string SimModule::SimPin() const {
    std::lock_guard lk(lock_);
    return simPin_;
}

bool SimModule::Registering() const {
    std::lock_guard lk(lock_);
    return registering_;
}

std::string SimModule::OwnNumber() const {
    std::lock_guard lk(lock_);
    return ownNumber();
}

std::vector<std::string> SimModule::Received() const {
    std::lock_guard lk(lock_);
    return received_;
}

std::string SimModule::ownNumber() const {
    // A fixed number wins; a bank module with an empty number uses the last destination it was
    // sent to; otherwise the image decides.
    if (!number_.empty()) return number_;
    if (!lastDestination_.empty()) return lastDestination_;
    // Bytes 191..195 hold "0" and the nine digits of the object number.
    const std::string digits = module::imageHex(image_, kObjectNumber, 5);
    // Five bytes give ten hex digits; the leading "0" is dropped and "+48" prepended.
    return "+48" + digits.substr(1);
}

Answer SimModule::delayed(Answer a) const {
    // Every answer gets the same module-wide delay, replacing whatever it carried.
    a.delayMs = answerDelayMs_;
    return a;
}

bool SimModule::AskOwnNumber() {
    {
        std::lock_guard lk(lock_);
        // Only GPRS variants take this path. The lock is released before Send, which locks again.
        if (!module::isGprs(variant_)) return false;
    }
    return Send(Answer{Answer::Kind::Text, "", 0});
}

bool SimModule::Send(const Answer& answer) {
    Outbox outbox;
    std::string sender;
    Answer a;
    {
        std::lock_guard lk(lock_);
        outbox = outbox_;
        sender = ownNumber();
        a = answer;
        // A zero delay means the module's answer delay; a nonzero one is kept.
        if (a.delayMs == 0) a.delayMs = answerDelayMs_;
    }
    // The phone takes its own lock: never call it with the module's lock held.
    if (!outbox) return false;
    outbox(sender, a);
    return true;
}

std::vector<Answer> SimModule::Answers(const std::string& destination, const std::string& text) {
    std::lock_guard lk(lock_);
    // Stored before handling, so ignored and silenced SMS still show up in Received.
    received_.push_back(text);
    if (number_.empty()) lastDestination_ = destination;
    std::vector<Answer> answers = handle(text);
    // Misbehaviours that corrupt the reply text act inside configurationReply; only those that
    // replace or drop the whole answer list act here. Silent drops the answers but keeps any image
    // changes handle made.
    switch (misbehaviour_) {
    case Misbehaviour::None:
    case Misbehaviour::ReadError:
    case Misbehaviour::ShortReply:
    case Misbehaviour::NonHexReply:
    case Misbehaviour::LowerCaseReply:
    case Misbehaviour::LeadingText:
    case Misbehaviour::OtherGprsVariant:
        break;
    case Misbehaviour::DeliveryReport:
        answers = {Answer{Answer::Kind::DeliveryReport, {}, 0}};
        break;
    case Misbehaviour::Ucs2Text:
        answers = {Answer{Answer::Kind::Ucs2Text, freeText_, 0}};
        break;
    case Misbehaviour::UndecodablePdu:
        // No service centre, an SMS-DELIVER's first octet, and nothing after it.
        answers = {Answer{Answer::Kind::Pdu, "0004", 0}};
        break;
    case Misbehaviour::Silent:
        answers.clear();
        break;
    }
    for (Answer& a : answers)
        a = delayed(std::move(a));
    return answers;
}

std::vector<Answer> SimModule::handle(const std::string& text) {
    const auto textAnswer = [](std::string t) {
        return std::vector<Answer>{Answer{Answer::Kind::Text, std::move(t), 0}};
    };
    const bool gprs = module::isGprs(variant_);

    // Programming messages: ZAP1 and ZAP2 for every variant, the GPRS message of its own variant only.
    for (const module::Message m :
         {module::Message::Zap1, module::Message::Zap2, module::Message::Zan3, module::Message::Zad3}) {
        // A message with any of the four heads is consumed without an answer, even when this
        // variant does not store it.
        if (!text.starts_with(module::messageHead(m))) continue;
        const bool takes =
            m == module::Message::Zap1 || m == module::Message::Zap2 || module::gprsMessage(variant_) == m;
        if (takes) module::storeProgrammingMessage(image_, text);
        return {};
    }

    if (const auto reply = configurationReply(text)) return textAnswer(*reply);

    if (text == module::kStatusCommand) {
        module::StatusCodes codes = status_;
        // During a relay pulse the status shows output 1 on without changing status_.
        if (Clock::now() < pulseUntil_) codes.output1 = '1';
        return textAnswer(module::statusReplyText(codes));
    }
    if (text == module::kTestCommand) {
        status_.sinceTest = "00";
        return {};
    }
    if (text == module::kResetCommand) {
        // Reset switches both outputs off, ends any pulse and stops own-number registration.
        status_.output1 = status_.output2 = '0';
        pulseUntil_ = {};
        registering_ = false;
        return {};
    }
    if (text == module::kSerialNumberCommand)
        return gprs ? textAnswer("NUMSN:" + serial_) : std::vector<Answer>{};

    // The own number: "KAVLOR:0" and nine digits, kept in the image as "0" and the nine digits.
    constexpr std::string_view kOwnNumberHead = "KAVLOR:0";
    if (text.starts_with(kOwnNumberHead)) {
        const std::string digits = text.substr(kOwnNumberHead.size());
        // A TRX1 or a malformed number is ignored without an answer, and registration continues.
        if (gprs && digits.size() == 9 && allDigits(digits)) {
            putDigits(image_, kObjectNumber, "0" + digits);
            registering_ = false;
        }
        return {};
    }

    char command = 0;
    std::string argument;
    // Text matching nothing above and not shaped as a command gets no answer.
    if (!splitCommand(text, command, argument)) return {};
    if (const auto answer = parameterCommand(command, argument)) return textAnswer(*answer);
    return {};
}

std::optional<std::string> SimModule::configurationReply(const std::string& text) {
    std::optional<module::ReplyKind> kind;
    for (const module::ReplyKind k : {module::ReplyKind::Parameters, module::ReplyKind::Numbers,
                                      module::ReplyKind::GprsZizoR, module::ReplyKind::GprsVaduD})
        if (text == module::requestText(k)) kind = k;
    if (!kind) return std::nullopt;
    const bool gprsRequest = *kind == module::ReplyKind::GprsZizoR || *kind == module::ReplyKind::GprsVaduD;
    if (gprsRequest) {
        // A TRX1 has no GPRS settings; a GPRS module answers either request with its own kind.
        if (!module::isGprs(variant_)) return std::nullopt;
        // Either GPRS request is answered with this variant's own kind; OtherGprsVariant swaps it
        // for the other kind.
        kind = module::gprsReplyKind(variant_);
        if (misbehaviour_ == Misbehaviour::OtherGprsVariant)
            kind = *kind == module::ReplyKind::GprsZizoR ? module::ReplyKind::GprsVaduD
                                                         : module::ReplyKind::GprsZizoR;
    }

    // The firmware version and the network operator travel in bytes 1 and 9 of the reply.
    module::Image image = image_;
    // A firmware string not of two characters counts as "00", and a negative result is clamped to
    // 0. "A7" gives 10 * 16 + 7 = 167.
    const int firmware = hexValue(firmware_.size() == 2 ? firmware_[0] : '0') * 16 +
                         hexValue(firmware_.size() == 2 ? firmware_[1] : '0');
    image[kFirmwareVersion] = static_cast<std::uint8_t>(std::max(firmware, 0));
    // The lower six bits of the byte are kept; the operator bits replace bits 6 and 7.
    image[kTestAndRelays] = static_cast<std::uint8_t>((image[kTestAndRelays] & 0x3F) | operator_ << 6);
    std::string reply = module::replyText(image, *kind);

    constexpr std::size_t kHead = 6; // "ODCZ1:"
    switch (misbehaviour_) {
    case Misbehaviour::ReadError:
        return std::string("OXXXX");
    case Misbehaviour::ShortReply:
        // Keeps the head and half the body: a 40-character body becomes the head plus 20.
        return reply.substr(0, kHead + (reply.size() - kHead) / 2);
    case Misbehaviour::NonHexReply:
        // The eleventh body character becomes a non-hex letter.
        reply[kHead + 10] = 'G';
        return reply;
    case Misbehaviour::LowerCaseReply:
        // Only the body is lowered; the head keeps its case.
        std::transform(reply.begin() + kHead, reply.end(), reply.begin() + kHead,
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return reply;
    case Misbehaviour::LeadingText:
        return "Odp: " + reply;
    case Misbehaviour::None:
    case Misbehaviour::OtherGprsVariant:
    case Misbehaviour::DeliveryReport:
    case Misbehaviour::Ucs2Text:
    case Misbehaviour::UndecodablePdu:
    case Misbehaviour::Silent:
        break;
    }
    return reply;
}

std::optional<std::string> SimModule::parameterCommand(char command, const std::string& argument) {
    // Every setting that is accepted answers with this text.
    const std::string confirmed = kParameterConfirmation;
    const bool gprs = module::isGprs(variant_);
    switch (command) {
    case 'W': // relays: "11" relay 1 on, "10" off, "21", "20" for relay 2
        if (argument.size() == 2 && (argument[0] == '1' || argument[0] == '2') &&
            (argument[1] == '0' || argument[1] == '1')) {
            (argument[0] == '1' ? status_.output1 : status_.output2) = argument[1];
            if (argument[0] == '1') pulseUntil_ = {};
        }
        return std::nullopt;
    case 'V': { // relay 1 on for mono_t seconds; the relay password may be left empty
        // The relay password is two image bytes read as four hex digits. The pulse lasts as many
        // seconds as the byte at mono_t's count offset holds.
        const std::string password = module::imageHex(image_, kRelayPassword, 2);
        if (gprs && (argument.empty() || argument == password))
            pulseUntil_ = Clock::now() + std::chrono::seconds(image_[countOffset("mono_t")]);
        return std::nullopt;
    }
    case 'x': // own-number registration: the module asks for its number at once
        if (gprs && argument == "2id") {
            registering_ = true;
            // An accepted registration answers with one empty text.
            return std::string();
        }
        return std::nullopt;
    case '1': // the SIM card's new PIN
        if (!gprs || argument.size() != 4 || !allDigits(argument)) return std::nullopt;
        // The PIN is kept only in simPin_, not in the image.
        simPin_ = argument;
        return confirmed;
    case 'T':
        if (argument != "0" && argument != "1") return std::nullopt;
        setBit(image_, kTestAndRelays, kBitMeasuredTestCode, argument == "1");
        return confirmed;
    case 'H': // "0" SMS, "1" CLIP test signal; "2" restarted by an alarm, "3" not
        if (argument.size() != 1 || argument[0] < '0' || argument[0] > '3') return std::nullopt;
        // Arguments 0 and 1 choose the CLIP test bit, 2 and 3 the test-without-reset bit, which
        // only 3 sets.
        if (argument[0] <= '1')
            setBit(image_, kTestAndRelays, kBitClipTest, argument[0] == '1');
        else
            setBit(image_, kTestAndRelays, kBitTestWithoutReset, argument[0] == '3');
        return confirmed;
    case 'A':
    case 'B': {
        const auto codes = eventEntries(argument, 2);
        if (!codes) return std::nullopt;
        for (std::size_t i = 0; i < kEvents.size(); ++i) {
            const EventBlock& e = kEvents[i];
            // A writes each block's opening code at its offset, B its closing code two bytes
            // later. A bad entry stops the loop but leaves the entries before it written.
            const int at = command == 'A' ? e.offset : e.offset + 2;
            if (command == 'B' && e.closing.empty()) continue; // the filler of low battery
            // Each code must become exactly two CP1250 bytes.
            const std::string bytes = module::toCp1250((*codes)[i]);
            if (bytes.size() != 2) return std::nullopt;
            image_[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(bytes[0]);
            image_[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>(bytes[1]);
        }
        return confirmed;
    }
    case 'C':
    case 'D':
    case 'E':
    case 'F': {
        const auto flags = eventEntries(argument, 1);
        if (!flags) return std::nullopt;
        for (const std::string& f : *flags)
            if (f != "0" && f != "1") return std::nullopt;
        // Mask bits: b (C) 0, c (D) 1, a (E) 2, d (F) 3.
        const int bit = command == 'C' ? 0 : command == 'D' ? 1 : command == 'E' ? 2 : 3;
        const bool closing = command == 'D' || command == 'F';
        for (std::size_t i = 0; i < kEvents.size(); ++i) {
            if (closing && kEvents[i].closing.empty()) continue; // low battery has no closing side
            // The flags of each event block sit four bytes after its offset.
            setBit(image_, kEvents[i].offset + 4, bit, (*flags)[i] == "1");
        }
        return confirmed;
    }
    default:
        break;
    }

    for (const CountField& f : kCountFields) {
        if (f.command != command) continue;
        if (argument.size() != 2 || !allDigits(argument)) return std::nullopt;
        // stoi cannot fail here because the argument is two checked digits.
        const int v = std::stoi(argument);
        // IndexPlus1 allows 1 up to the control's item count; otherwise the value encodes a
        // control item and a minutes item. With 3 control items and 4 minutes items the highest is
        // (3 - 1) * 4 + 4 - 1 = 11.
        const int most =
            f.count == module::layout::Count::IndexPlus1
                ? static_cast<int>(items(f.control))
                : static_cast<int>(items(f.control) - 1) * 4 + static_cast<int>(items(f.minutes)) - 1;
        const int least = f.count == module::layout::Count::IndexPlus1 ? 1 : 0;
        if (v < least || v > most) return std::nullopt;
        image_[static_cast<std::size_t>(f.offset)] = static_cast<std::uint8_t>(v);
        return confirmed;
    }
    for (const PhoneSlot& s : kPhoneSlots) {
        if (s.command != command) continue;
        // "+48" and nine digits; the main receiving number "+" and eleven digits.
        if (s.ownCountryCode) {
            if (argument.size() != 12 || argument[0] != '+' || !allDigits(argument.substr(1)))
                return std::nullopt;
            // The country code, a "0" and nine digits: "+49123456789" becomes "490123456789",
            // stored as 49 01 23 45 67 89.
            putDigits(image_, s.offset, argument.substr(1, 2) + "0" + argument.substr(3));
        } else {
            if (argument.size() != 12 || !argument.starts_with("+48") || !allDigits(argument.substr(3)))
                return std::nullopt;
            // Only "+48" numbers are taken, stored as "480" and the nine digits.
            putDigits(image_, s.offset, "480" + argument.substr(3));
        }
        return confirmed;
    }
    for (const CharacterPair& p : kCharacterPairs) {
        if (p.command != command) continue;
        // The argument must become exactly two CP1250 bytes, written at the pair's offset.
        const std::string bytes = module::toCp1250(argument);
        if (bytes.size() != 2) return std::nullopt;
        image_[static_cast<std::size_t>(p.offset)] = static_cast<std::uint8_t>(bytes[0]);
        image_[static_cast<std::size_t>(p.offset) + 1] = static_cast<std::uint8_t>(bytes[1]);
        return confirmed;
    }
    // A command character no table knows gets no answer.
    return std::nullopt;
}

} // namespace sim
