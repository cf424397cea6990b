// messages, show, reply and status: the module protocol and the configuration files from the command
// line, for installers who program a module from any phone or keep its configuration by script.
#include "json.h"
#include "tool.h"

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

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

Variant variantOf(const Args& args) {
    const std::string* name = args.option("--variant");
    if (!name) throw UsageError("--variant trx1|vadu-d|zizo-r is required");
    std::string lower;
    for (const char c : *name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "trx1" || lower == "gsm") return Variant::Trx1;
    if (lower == "vadu-d") return Variant::VaduD;
    if (lower == "zizo-r") return Variant::ZizoR;
    throw UsageError("unknown variant '" + *name + "' (trx1, vadu-d or zizo-r)");
}

// The first record of a configuration file: all a reader uses, however long the file.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = files::ReadFile(path, files::kRecordSize);
    } catch (const files::FileError& e) {
        throw InputError("cannot read " + e.path() + ": " + e.reason());
    }
    if (!bytes) throw InputError("cannot read " + path + ": no such file");
    return *bytes;
}

// The record written over the first bytes of the file, whatever follows them kept; the file on disk
// is always either the old contents or the new ones.
void writeRecord(const std::string& path, const files::Record& record) {
    try {
        files::ReplaceFile(path, record);
    } catch (const files::FileError& e) {
        throw InputError("cannot write " + e.path() + ": " + e.reason());
    }
}

struct Loaded {
    ModuleConfig config = ModuleConfig::initial();
    files::WrittenOnly writtenOnly;
};

// The configuration the window shows after loading `path` over its initial values.
Loaded loadConfiguration(const std::string& path, Variant variant, std::string_view command) {
    Loaded l;
    const auto result = files::loadRecord(readFile(path), variant, l.config);
    l.writtenOnly = result.writtenOnly;
    if (result.shortFile)
        std::cerr
            << "trx1tool " << command << ": warning: " << path
            << " is shorter than a configuration record (written by an older version); the missing fields "
               "read as zero\n";
    return l;
}

void applyObjectNumber(const Args& args, ModuleConfig& config) {
    const std::string* object = args.option("--object");
    if (!object) return;
    const bool ok =
        object->size() == 12 && object->starts_with("+48") &&
        std::all_of(object->begin() + 3, object->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ok) throw InputError("object number must be +48 followed by nine digits: '" + *object + "'");
    config.setText("MaskEdit2", *object);
}

int messages(const Args& args, std::ostream& out) {
    const Variant variant = variantOf(args);
    Loaded loaded = loadConfiguration(args.positional[0], variant, "messages");
    applyObjectNumber(args, loaded.config);

    std::vector<module::Message> kinds{module::Message::Zap1, module::Message::Zap2};
    if (const auto gprs = module::gprsMessage(variant)) kinds.push_back(*gprs);
    JsonObject json;
    std::string plain;
    for (const module::Message m : kinds) {
        const std::string_view head = module::messageHead(m);
        std::string text;
        try {
            text = module::programmingMessage(loaded.config, variant, m);
        } catch (const module::ValueError& e) {
            throw InputError("cannot build " + std::string(head.substr(0, 4)) + ": " + e.what());
        }
        json.add(head.substr(0, 4), text);
        plain += text + '\n';
    }
    out << (args.json() ? json.str() + '\n' : plain);
    return 0;
}

// Stored for the variant in the record, else only the window's initial value.
bool storedFor(std::string_view control, Variant variant) {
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
    Loaded loaded = loadConfiguration(args.positional[0], variant, "show");
    // The object number is stored in the file although loading it leaves the window's alone.
    loaded.config.setText("MaskEdit2", loaded.writtenOnly.objectNumber);

    JsonObject json;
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
            if (!storedFor(p.name, variant))
                out << "  [not stored in a " << module::variantName(variant) << " file: initial value]";
            out << '\n';
        }
    }
    if (args.json()) out << json.str() << '\n';
    return 0;
}

std::string_view replyWord(module::ReplyKind kind) {
    return module::requestText(kind);
}

int reply(const Args& args, std::ostream& out) {
    const Variant variant = variantOf(args);
    const std::string* outPath = args.option("--out");
    if (!outPath) throw UsageError("--out FILE is required");
    const std::string_view text = trimmed(args.positional[0]);

    Loaded base;
    if (const std::string* basePath = args.option("--base")) {
        base = loadConfiguration(*basePath, variant, "reply");
        base.config.setText("MaskEdit2", base.writtenOnly.objectNumber);
    }

    const module::ReplyHead head = module::replyHead(text);
    const auto wrongVariant = [&](Variant needed) {
        return InputError("an " + std::string(head == module::ReplyHead::GprsZizoR ? "ODCN3" : "ODCD3") +
                          " reply comes from a " + std::string(module::variantName(needed)) +
                          " module; use --variant " + (needed == Variant::ZizoR ? "zizo-r" : "vadu-d"));
    };
    if (head == module::ReplyHead::GprsZizoR && variant != Variant::ZizoR) throw wrongVariant(Variant::ZizoR);
    if (head == module::ReplyHead::GprsVaduD && variant != Variant::VaduD) throw wrongVariant(Variant::VaduD);

    module::ReplyResult result;
    try {
        result = module::applyReply(text, base.config);
    } catch (const module::ReplyError& e) {
        throw InputError(std::string("not loaded: ") + e.what());
    }
    const files::Record record =
        files::saveRecord(base.config, variant, base.writtenOnly.dtr, base.writtenOnly.rts);
    writeRecord(*outPath, record);

    std::string notLoaded;
    for (const std::string& name : result.notLoaded)
        notLoaded += (notLoaded.empty() ? "" : ",") + name;
    if (args.json()) {
        JsonObject json;
        json.add("reply", replyWord(result.kind)).add("out", *outPath);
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
    const std::string_view text = args.positional[0];
    if (text.find(module::kStatusReplyMarker) == std::string_view::npos)
        throw InputError("not a status reply (the text holds no \"KAVLOR :\")");
    const module::StatusReport r = module::decodeStatus(text);
    if (args.json()) {
        JsonObject json;
        json.add("mains", r.mains);
        for (std::size_t i = 0; i < r.inputs.size(); ++i)
            json.add("input" + std::to_string(i + 1), r.inputs[i]);
        json.add("tamper", r.tamper)
            .add("signal", r.signal)
            .add("sinceTest", r.sinceTest)
            .add("output1", r.output1)
            .add("output2", r.output2)
            .add("version", r.version);
        out << json.str() << '\n';
        return 0;
    }
    out << "Wersja urządzenia: " << r.version << "\nZasilanie AC: " << r.mains << '\n';
    for (std::size_t i = 0; i < r.inputs.size(); ++i)
        out << "Wejście " << i + 1 << ": " << r.inputs[i] << '\n';
    out << "Sabotaż: " << r.tamper << "\nMoc sygnału BTS: " << r.signal
        << "\nCzas od ostatniego testu (kwd): " << r.sinceTest << "\nWyjście 1: " << r.output1
        << "\nWyjście 2: " << r.output2 << '\n';
    return 0;
}

} // namespace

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
        {"status", "TEXT [--json]", "a module's status reply decoded", {}, {}, 1, 1, status},
    };
    return commands;
}

} // namespace tool
