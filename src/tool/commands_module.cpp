// messages, show, reply and status: the module protocol and the configuration files from the command
// line, for installers who program a module from any phone or keep its configuration by script.
#include "config_files.h"
#include "json.h"
#include "tool.h"
#include "words.h"

#include "files/disk.h"
#include "files/record.h"
#include "module/image.h"
#include "module/reply.h"
#include "module/status.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace tool {

namespace {

using module::ModuleConfig;
using module::Variant;

// Strips spaces, tabs, CR and LF from both ends; text of only those gives an empty view. The
// result points into s, so it must not outlive the argument.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A missing --variant is a usage error; the name itself is checked by variantNamed.
Variant variantOf(const Args& args) {
    const std::string* name = args.option("--variant");
    if (!name) throw UsageError("--variant trx1|vadu-d|zizo-r is required");
    return variantNamed(*name);
}

// Without --object the configuration is left alone. Otherwise the number, once its form is
// checked, replaces MaskEdit2, so the messages carry it instead of the window's value.
void applyObjectNumber(const Args& args, ModuleConfig& config) {
    const std::string* object = args.option("--object");
    if (!object) return;
    if (!isObjectNumber(*object))
        throw InputError("object number must be +48 followed by nine digits: '" + *object + "'");
    config.setText("MaskEdit2", *object);
}

int messages(const Args& args, std::ostream& out) {
    const Variant variant = variantOf(args);
    // Loading warnings go to std::cerr here, not to Args::err.
    Loaded loaded = loadConfiguration(args.positional[0], variant, "messages", std::cerr);
    applyObjectNumber(args, loaded.config);

    // ZAP1 and ZAP2 always, then the variant's GPRS message when it has one.
    std::vector<module::Message> kinds{module::Message::Zap1, module::Message::Zap2};
    if (const auto gprs = module::gprsMessage(variant)) kinds.push_back(*gprs);
    JsonObject json;
    std::string plain;
    for (const module::Message m : kinds) {
        const std::string_view head = module::messageHead(m);
        std::string text;
        try {
            // A value that cannot be built stops the whole command as an InputError naming the
            // first four characters of the message head; nothing is printed.
            text = module::programmingMessage(loaded.config, variant, m);
        } catch (const module::ValueError& e) {
            throw InputError("cannot build " + std::string(head.substr(0, 4)) + ": " + e.what());
        }
        // The JSON key is the head's first four characters. The plain form prints one message per
        // line.
        json.add(head.substr(0, 4), text);
        plain += text + '\n';
    }
    out << (args.json() ? json.str() + '\n' : plain);
    return 0;
}

// Stored for the variant in the record, else only the window's initial value.
bool storedFor(std::string_view control, Variant variant) {
    // The first record field with this control name decides. A control that no field names counts
    // as stored.
    for (const auto& f : files::recordFields()) {
        if (f.control != control) continue;
        switch (f.stored) {
        case files::Stored::Always:
            return true;
        case files::Stored::Gprs:
            return module::isGprs(variant);
        case files::Stored::VaduD:
            return variant == Variant::VaduD;
        }
    }
    return true;
}

int show(const Args& args, std::ostream& out) {
    const Variant variant = variantOf(args);
    Loaded loaded = loadConfiguration(args.positional[0], variant, "show", std::cerr);
    // The object number is stored in the file although loading it leaves the window's alone.
    loaded.config.setText("MaskEdit2", loaded.writtenOnly.objectNumber);

    JsonObject json;
    // A drop-down with a selection (index 0 or more) is shown by its item index, and one without a
    // selection by its text. A checkable control is shown as a boolean and every other kind as
    // text. JSON mode collects everything into one object printed at the end; plain mode prints a
    // line per parameter as it goes.
    for (const module::Parameter& p : module::parameters()) {
        const module::Value& v = loaded.config.value(p.name);
        std::string shown;
        if (module::isDropDown(p.kind)) {
            if (v.index >= 0) {
                json.add(p.name, v.index);
                shown = jsonQuote(v.text) + " (item " + std::to_string(v.index) + ")";
            } else {
                json.add(p.name, v.text);
                shown = jsonQuote(v.text) + " (no item selected)";
            }
        } else if (module::isCheckable(p.kind)) {
            json.add(p.name, v.checked);
            shown = v.checked ? "checked" : "unchecked";
        } else {
            json.add(p.name, v.text);
            shown = jsonQuote(v.text);
        }
        if (!args.json()) {
            out << p.name << ": " << shown;
            // The note marks controls the variant's file does not keep, whose shown value is only
            // the initial one.
            if (!storedFor(p.name, variant))
                out << "  [not stored in a " << module::variantName(variant) << " file: initial value]";
            out << '\n';
        }
    }
    if (args.json()) out << json.str() << '\n';
    return 0;
}

// The word printed for a reply kind is its request text.
std::string_view replyWord(module::ReplyKind kind) {
    return module::requestText(kind);
}

int reply(const Args& args, std::ostream& out) {
    const Variant variant = variantOf(args);
    const std::string* outPath = args.option("--out");
    if (!outPath) throw UsageError("--out FILE is required");
    // The reply is trimmed, so pasted text with a trailing newline still parses.
    const std::string_view text = trimmed(args.positional[0]);

    // Without --base, the reply is applied onto a default configuration, and the default DTR and
    // RTS flags are saved with it. With --base, the file's object number is put back as show does.
    Loaded base;
    if (const std::string* basePath = args.option("--base")) {
        base = loadConfiguration(*basePath, variant, "reply", std::cerr);
        base.config.setText("MaskEdit2", base.writtenOnly.objectNumber);
    }

    // The head is checked before anything is applied. An ODCN3 reply needs zizo-r and an ODCD3
    // reply needs vadu-d, while other heads pass for any variant. For example, ODCD3 with
    // --variant trx1 fails, telling the user to use vadu-d.
    const module::ReplyHead head = module::replyHead(text);
    const auto wrongVariant = [&](Variant needed) {
        return InputError("an " + std::string(head == module::ReplyHead::GprsZizoR ? "ODCN3" : "ODCD3") +
                          " reply comes from a " + std::string(module::variantName(needed)) +
                          " module; use --variant " + (needed == Variant::ZizoR ? "zizo-r" : "vadu-d"));
    };
    if (head == module::ReplyHead::GprsZizoR && variant != Variant::ZizoR) throw wrongVariant(Variant::ZizoR);
    if (head == module::ReplyHead::GprsVaduD && variant != Variant::VaduD) throw wrongVariant(Variant::VaduD);

    module::ReplyResult result;
    // A reply that cannot be applied becomes an InputError before writeRecord, so the output file
    // is not written.
    try {
        result = module::applyReply(text, base.config);
    } catch (const module::ReplyError& e) {
        throw InputError(std::string("not loaded: ") + e.what());
    }
    // The DTR and RTS flags come from the base file, which carries them although the configuration
    // does not.
    const files::Record record =
        files::saveRecord(base.config, variant, base.writtenOnly.dtr, base.writtenOnly.rts);
    writeRecord(*outPath, record);

    // Parameters with no place in the window are joined by commas; an empty list prints nothing in
    // plain mode.
    std::string notLoaded;
    for (const std::string& name : result.notLoaded)
        notLoaded += (notLoaded.empty() ? "" : ",") + name;
    if (args.json()) {
        JsonObject json;
        json.add("reply", replyWord(result.kind)).add("out", *outPath);
        // Firmware and operator are reported only for a Parameters reply.
        if (result.kind == module::ReplyKind::Parameters)
            json.add("firmware", result.firmware).add("operator", result.networkOperator);
        json.add("notLoaded", notLoaded);
        out << json.str() << '\n';
    } else {
        out << "loaded " << replyWord(result.kind) << " into " << *outPath << '\n';
        if (!result.versionText.empty()) out << result.versionText << '\n';
        if (!notLoaded.empty()) out << "not loaded (no place in the window): " << notLoaded << '\n';
    }
    return 0;
}

int status(const Args& args, std::ostream& out) {
    // The text form decodes a reply in hand; without it the module is asked over --port or --gateway.
    if (args.positional.empty()) return statusOverLink(args, out);
    // With TEXT, every option that asks a module is refused, --variant included.
    for (const char* linkOnly : {"--object", "--port", "--gateway", "--baud", "--timeout", "--variant"})
        if (args.option(linkOnly))
            throw UsageError(std::string(linkOnly) + " asks a module; give no TEXT with it");
    const std::string_view text = args.positional[0];
    // The marker check comes before decoding, so text without it is never handed to decodeStatus.
    if (text.find(module::kStatusReplyMarker) == std::string_view::npos)
        throw InputError("not a status reply (the text holds no \"KAVLOR :\")");
    printStatus(text, args.json(), out);
    return 0;
}

} // namespace

void printStatus(std::string_view text, bool json, std::ostream& out) {
    const module::StatusReport r = module::decodeStatus(text);
    // JSON names the inputs input1, input2 and so on, one per input the report holds, and puts the
    // version last. The text form prints it first.
    if (json) {
        JsonObject object;
        object.add("mains", r.mains);
        for (std::size_t i = 0; i < r.inputs.size(); ++i)
            object.add("input" + std::to_string(i + 1), r.inputs[i]);
        object.add("tamper", r.tamper)
            .add("signal", r.signal)
            .add("sinceTest", r.sinceTest)
            .add("output1", r.output1)
            .add("output2", r.output2)
            .add("version", r.version);
        out << object.str() << '\n';
        return;
    }
    // The labels are in Polish, one value per line.
    out << "Wersja urządzenia: " << r.version << "\nZasilanie AC: " << r.mains << '\n';
    for (std::size_t i = 0; i < r.inputs.size(); ++i)
        out << "Wejście " << i + 1 << ": " << r.inputs[i] << '\n';
    out << "Sabotaż: " << r.tamper << "\nMoc sygnału BTS: " << r.signal
        << "\nCzas od ostatniego testu (kwd): " << r.sinceTest << "\nWyjście 1: " << r.output1
        << "\nWyjście 2: " << r.output2 << '\n';
}

// Built once, like linkCommands. status is the only entry here that allows no TEXT: without one it
// asks the module over the link.
const std::vector<Command>& moduleCommands() {
    static const std::vector<Command> commands{
        {"messages",
         "FILE --variant trx1|vadu-d|zizo-r [--object +48NNNNNNNNN] [--json]",
         "the programming SMS texts (ZAP1, ZAP2, ZAN3/ZAD3) of a saved configuration, to send from any phone",
         {},
         {"--variant", "--object"},
         1,
         1,
         messages},
        {"show",
         "FILE --variant trx1|vadu-d|zizo-r [--json]",
         "every parameter of a saved configuration (a list without a selection shows its text)",
         {},
         {"--variant"},
         1,
         1,
         show},
        {"reply",
         "TEXT --variant trx1|vadu-d|zizo-r [--base FILE] --out FILE [--json]",
         "load a module's configuration reply (ODCZ1:, ODCZ2:, ODCN3:, ODCD3:) and save it as a "
         "configuration file",
         {},
         {"--variant", "--base", "--out"},
         1,
         1,
         reply},
        {"status",
         "TEXT [--json] | --object +48NNNNNNNNN (--port DEVICE|SYMULATOR [--baud RATE|auto] | --gateway "
         "GATEWAY) [--variant trx1|vadu-d|zizo-r] [--timeout SECONDS] [--quiet] [--json]",
         "a module's status reply decoded; with --object the module is asked for it through a phone or a "
         "gateway (--variant: the module the built-in simulator puts behind the number)",
         {"--quiet"},
         {"--object", "--port", "--gateway", "--baud", "--timeout", "--variant"},
         0,
         1,
         status},
    };
    return commands;
}

} // namespace tool
