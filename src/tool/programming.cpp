#include "programming.h"

#include "tool.h"

#include "module/commands.h"
#include "module/layout.h"
#include "module/reply.h"
#include "pdu/numbers.h"

#include <algorithm>
#include <cstdio>

namespace tool {

namespace {

using module::Message;
using module::ReplyHead;
using module::ReplyKind;
using module::Variant;
namespace layout = module::layout;

// The messages of a full programming, in the window's order of its buttons' tabs.
std::vector<Message> allMessages(Variant variant) {
    std::vector<Message> all{Message::Zap1, Message::Zap2};
    if (const auto gprs = module::gprsMessage(variant)) all.push_back(*gprs);
    return all;
}

std::string word(Message m) {
    return std::string(module::messageHead(m).substr(0, 4));
}

ReplyKind replyKindOf(Message m, Variant variant) {
    switch (m) {
    case Message::Zap1:
        return ReplyKind::Parameters;
    case Message::Zap2:
        return ReplyKind::Numbers;
    case Message::Zan3:
    case Message::Zad3:
        return module::gprsReplyKind(variant);
    }
    return ReplyKind::Parameters;
}

layout::Range partOf(ReplyKind kind) {
    switch (kind) {
    case ReplyKind::Parameters:
        return layout::kParametersPart;
    case ReplyKind::Numbers:
        return layout::kNumbersPart;
    case ReplyKind::GprsZizoR:
    case ReplyKind::GprsVaduD:
        return layout::kGprsPart;
    }
    return layout::kGprsPart;
}

ReplyHead headOf(ReplyKind kind) {
    switch (kind) {
    case ReplyKind::Parameters:
        return ReplyHead::Parameters;
    case ReplyKind::Numbers:
        return ReplyHead::Numbers;
    case ReplyKind::GprsZizoR:
        return ReplyHead::GprsZizoR;
    case ReplyKind::GprsVaduD:
        return ReplyHead::GprsVaduD;
    }
    return ReplyHead::None;
}

// A reply to the request for `kind`: the reply itself, the other GPRS variant's reply to a GPRS
// request (which tells the module's real variant) or the module's read error. Only these end the
// wait; every other message from the module stays for others.
bool answers(ReplyKind kind, const Received& r) {
    const ReplyHead head = module::replyHead(r.text);
    if (head == headOf(kind) || head == ReplyHead::ReadError) return true;
    const bool gprs = kind == ReplyKind::GprsZizoR || kind == ReplyKind::GprsVaduD;
    return gprs && (head == ReplyHead::GprsZizoR || head == ReplyHead::GprsVaduD);
}

std::string seconds(std::chrono::seconds s) {
    return std::to_string(s.count()) + " s";
}

// Waits for the reply to `request`; InputError for none in time, a read error, or the reply of the
// other GPRS variant.
std::string awaitReply(Transport& transport, const std::string& object, ReplyKind kind,
                       std::chrono::seconds timeout, Progress& progress) {
    const std::string request(module::requestText(kind));
    progress.step("waiting for the " + request + " reply from " + object);
    const auto reply = transport.receive(
        object, [kind](const Received& r) { return answers(kind, r); }, Clock::now() + timeout);
    if (!reply) throw InputError("no " + request + " reply from " + object + " within " + seconds(timeout));
    const ReplyHead head = module::replyHead(reply->text);
    if (head == ReplyHead::ReadError)
        throw InputError(object + " answered " + request + " with a read error (" +
                         std::string(module::kReadErrorText) + ")");
    if (head != headOf(kind)) {
        const bool zizo = head == ReplyHead::GprsZizoR;
        throw InputError(object + " is a " + std::string(zizo ? "ZIZO-R" : "VADU-D") +
                         " module (it answered " + (zizo ? "ODCN3" : "ODCD3") + "), not a " +
                         std::string(zizo ? "VADU-D" : "ZIZO-R") + " one");
    }
    return reply->text;
}

// The bytes that a message or a reply carries after the colon of its head; nothing when the text
// is short or holds a character that is not a hex digit.
std::optional<std::vector<std::uint8_t>> payload(const std::string& text, layout::Range part) {
    const std::size_t head = text.find(':');
    if (head == std::string::npos || text.size() < head + 1 + static_cast<std::size_t>(part.count) * 2)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    try {
        for (int i = 0; i < part.count; ++i) {
            const std::size_t at = head + 1 + 2 * static_cast<std::size_t>(i);
            bytes.push_back(static_cast<std::uint8_t>(pdu::Znak_na_Cyfra(text[at]) * 16 +
                                                      pdu::Znak_na_Cyfra(text[at + 1])));
        }
    } catch (const pdu::ConversionError&) {
        return std::nullopt;
    }
    return bytes;
}

// The bits of an image byte that the module fills itself in a reply: its firmware version in byte 1,
// its network operator in bits 7..6 of byte 9.
int moduleOwned(int offset) {
    if (offset == layout::kFirmwareVersion) return 0xFF;
    if (offset == layout::kTestAndRelays) return 0xC0;
    return 0;
}

// The controls whose values an image byte carries, as far as the layout tells.
std::string fieldsAt(int offset) {
    std::vector<std::string> names;
    const auto add = [&](std::string_view n) {
        if (!n.empty()) names.emplace_back(n);
    };
    for (const auto& f : layout::kCountFields)
        if (f.offset == offset) {
            add(f.control);
            add(f.minutes);
        }
    for (const auto& e : layout::kEvents) {
        if (offset == e.offset || offset == e.offset + 1) add(e.opening);
        if (offset == e.offset + 2 || offset == e.offset + 3) add(e.closing);
        if (offset == e.offset + 4)
            for (const auto n : {e.b, e.c, e.a, e.d})
                add(n);
    }
    for (const auto& s : layout::kPhoneSlots)
        if (offset >= s.offset && offset < s.offset + 6) add(s.control);
    for (const auto& p : layout::kCharacterPairs)
        if (offset == p.offset || offset == p.offset + 1) add(p.control);
    for (const auto& row : layout::kTriggerRows)
        if (offset == row.offset)
            for (const auto n : row.boxes)
                add(n);
    struct Single {
        int first;
        int count;
        const char* controls;
    };
    static constexpr Single kSingles[] = {
        {layout::kTestAndRelays, 1, "RodzTest, TypTest, RadioButton4, RadioButton6, CheckBox28"},
        {layout::kNoSmsAfterClip, 1, "CheckBox3"},
        {layout::kShortTest, 1, "test_gprs"},
        {layout::kServerAddress, 4, "IP"},
        {layout::kServerPort, 3, "Porta"},
        {layout::kContactIdFlags, 1, "CID, CIDpot, CIDgsm, Linia"},
        {layout::kGprsFlags, 1, "CheckBox5, CheckBox6"},
        {layout::kApn, layout::kApnSize, "Apeen"},
        {layout::kDiallerNumber, 6, "centrala"},
        {layout::kObjectNumber, 5, "MaskEdit2"},
        {layout::kRelayPassword, 2, "pasek"},
        {layout::kFrameWaitAndRepeats, 1, "Box2, Box3"},
    };
    for (const Single& s : kSingles)
        if (offset >= s.first && offset < s.first + s.count) add(s.controls);
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

std::string hexByte(int b) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", b & 0xFF);
    return text;
}

// Compares the reply with the message sent, byte by byte over the bytes the message carries; the
// first difference described, or nothing when the module holds what was sent.
std::optional<std::string> difference(const std::string& sent, const std::string& reply, ReplyKind kind) {
    const layout::Range part = partOf(kind);
    const auto expected = payload(sent, part);
    const auto stored = payload(reply, part);
    const std::string request(module::requestText(kind));
    if (!expected) return "the message sent cannot be read back";
    if (!stored) return "the " + request + " reply is cut short or holds a character that is not a hex digit";
    for (int i = 0; i < part.count; ++i) {
        const int offset = part.first + i;
        const int mask = ~moduleOwned(offset) & 0xFF;
        const int want = (*expected)[static_cast<std::size_t>(i)];
        const int got = (*stored)[static_cast<std::size_t>(i)];
        if ((want & mask) == (got & mask)) continue;
        std::string text = "the module holds " + hexByte(got) + " at byte " + std::to_string(offset) +
                           " where " + hexByte(want) + " was sent";
        const std::string fields = fieldsAt(offset);
        if (!fields.empty()) text += " (" + fields + ")";
        return text;
    }
    return std::nullopt;
}

} // namespace

ModuleResult programModule(Transport& transport, const ModuleJob& job, Progress& progress) {
    ModuleResult result;
    result.object = job.object;
    const std::vector<Message> groups = job.groups.empty() ? allMessages(job.variant) : job.groups;
    try {
        // Every text is built before the first goes: a value without an encoding sends nothing.
        std::vector<std::pair<Message, std::string>> texts;
        module::ModuleConfig config = job.config;
        config.setText("MaskEdit2", job.object);
        for (const Message m : groups) {
            try {
                texts.emplace_back(m, module::programmingMessage(config, job.variant, m));
            } catch (const module::ValueError& e) {
                throw InputError("cannot build " + word(m) + ": " + e.what());
            }
        }
        for (const auto& [m, text] : texts) {
            progress.step("sending " + word(m) + " to " + job.object);
            transport.send(job.object, text);
            ++result.messagesSent;
        }
        if (!job.verify) return result;
        // The read requests go after every programming message, so that the module has each group
        // before it is asked for it.
        for (const auto& [m, text] : texts) {
            const ReplyKind kind = replyKindOf(m, job.variant);
            progress.step("asking " + job.object + " for " + std::string(module::requestText(kind)));
            transport.send(job.object, std::string(module::requestText(kind)));
            const std::string reply = awaitReply(transport, job.object, kind, job.timeout, progress);
            if (const auto diff = difference(text, reply, kind))
                throw InputError(word(m) + " not verified: " + *diff);
            result.groupsVerified.push_back(word(m));
        }
    } catch (const InputError& e) {
        result.error = e.what();
    }
    return result;
}

module::ModuleConfig readModule(Transport& transport, const std::string& object, Variant variant,
                                std::chrono::seconds timeout, Progress& progress) {
    module::ModuleConfig config = module::ModuleConfig::initial();
    for (const Message m : allMessages(variant)) {
        const ReplyKind kind = replyKindOf(m, variant);
        const std::string request(module::requestText(kind));
        progress.step("asking " + object + " for " + request);
        transport.send(object, request);
        const std::string reply = awaitReply(transport, object, kind, timeout, progress);
        try {
            module::applyReply(reply, config);
        } catch (const module::ReplyError& e) {
            throw InputError("the " + request + " reply from " + object + " cannot be loaded: " + e.what());
        }
    }
    config.setText("MaskEdit2", object);
    return config;
}

std::string askStatus(Transport& transport, const std::string& object, std::chrono::seconds timeout,
                      Progress& progress) {
    progress.step("asking " + object + " for its status");
    transport.send(object, std::string(module::kStatusCommand));
    progress.step("waiting for the status from " + object);
    const auto reply = transport.receive(
        object,
        [](const Received& r) { return r.text.find(module::kStatusReplyMarker) != std::string::npos; },
        Clock::now() + timeout);
    if (!reply) throw InputError("no status from " + object + " within " + seconds(timeout));
    return reply->text;
}

} // namespace tool
