// program, read and status over a phone or a gateway: what an installer does with the window's
// "Programuj", "Odczytaj" and "Status" buttons, for one module, from a script.
#include "config_files.h"
#include "fleet.h"
#include "json.h"
#include "programming.h"
#include "tool.h"
#include "transport.h"
#include "words.h"

#include "files/record.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace tool {

namespace {

using module::Message;
using module::Variant;

// Args::err redirects diagnostics when set; otherwise they go to standard error.
std::ostream& errOf(const Args& args) {
    return args.err ? *args.err : std::cerr;
}

// Progress stays quiet under --json or --quiet.
Progress progressOf(const Args& args) {
    return Progress(errOf(args), args.errTerminal, args.json() || args.has("--quiet"));
}

// A missing --variant is a usage error, while an unknown name is left to variantNamed.
Variant variantOf(const Args& args) {
    const std::string* name = args.option("--variant");
    if (!name) throw UsageError("--variant trx1|vadu-d|zizo-r is required");
    return variantNamed(*name);
}

// A missing option is a UsageError, but a number in the wrong form is an InputError.
std::string objectOf(const Args& args) {
    const std::string* object = args.option("--object");
    if (!object) throw UsageError("--object +48NNNNNNNNN is required");
    if (!isObjectNumber(*object))
        throw InputError("object number must be +48 followed by nine digits: '" + *object + "'");
    return *object;
}

// Without the option the wait is 300 seconds. A partial parse fails because used must cover the
// whole value: "30s" stops at 2 of 3 characters. Text that stoll rejects or cannot hold also
// fails, since used is reset to 0. So do zero, negatives and anything above one day.
std::chrono::seconds timeoutOf(const Args& args) {
    const std::string* value = args.option("--timeout");
    if (!value) return std::chrono::seconds(300);
    std::size_t used = 0;
    long long seconds = 0;
    try {
        seconds = std::stoll(*value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != value->size() || seconds <= 0 || seconds > 86400)
        throw UsageError("--timeout takes seconds from 1 to 86400, not '" + *value + "'");
    return std::chrono::seconds(seconds);
}

// "--groups zap1,zap2": the messages picked, in the window's order; each must be one of the variant.
std::vector<Message> groupsOf(const Args& args, Variant variant) {
    // Without --groups the list is empty. zan3 and zad3 pass only when they are the variant's GPRS
    // message, so zad3 is refused for a variant whose GPRS message is Zan3 or that has none.
    const std::string* value = args.option("--groups");
    if (!value) return {};
    const std::vector<Message> picked = messagesNamed(*value);
    for (const Message m : picked)
        if ((m == Message::Zan3 || m == Message::Zad3) && module::gprsMessage(variant) != m)
            throw UsageError(std::string(m == Message::Zan3 ? "zan3" : "zad3") + " is not a message of a " +
                             std::string(module::variantName(variant)) + " module");
    return picked;
}

// Joins with commas and no spaces; an empty list gives "".
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : ",") + w;
    return text;
}

// --fleet hands the whole command to programFleet before any single-module option is checked, and
// --report without --fleet is refused.
int program(const Args& args, std::ostream& out) {
    if (args.option("--fleet")) return programFleet(args, out, timeoutOf(args));
    if (args.option("--report")) throw UsageError("--report belongs to --fleet");
    if (args.positional.empty()) throw UsageError("FILE is required (or --fleet LIST.csv)");
    const Variant variant = variantOf(args);
    const std::string object = objectOf(args);
    ModuleJob job;
    job.object = object;
    job.variant = variant;
    job.groups = groupsOf(args, variant);
    job.verify = args.has("--verify");
    job.timeout = timeoutOf(args);
    // Only the configuration is kept from what loadConfiguration gives; its warnings go to the
    // same stream as other diagnostics.
    job.config = loadConfiguration(args.positional[0], variant, "program", errOf(args)).config;

    Progress progress = progressOf(args);
    ModuleResult result;
    {
        const auto transport = openTransport(args, {{object, std::string(variantWord(variant))}}, progress);
        result = programModule(*transport, job, progress);
    }
    progress.finish();
    // The JSON line is written even for a failed module, but the plain line only on success. A
    // failure then still ends in an InputError, so both forms report it.
    if (args.json()) {
        out << JsonObject()
                   .add("object", result.object)
                   .add("variant", variantWord(variant))
                   .add("messagesSent", result.messagesSent)
                   .add("groupsVerified", joined(result.groupsVerified))
                   .add("ok", result.ok())
                   .add("error", result.error)
                   .str()
            << '\n';
    } else if (result.ok()) {
        out << object << ": " << result.messagesSent << " messages sent";
        // The verified groups are listed only when --verify was asked for, joined as "zap1,zap2".
        if (job.verify) out << ", verified " << joined(result.groupsVerified);
        out << '\n';
    }
    if (!result.ok()) throw InputError(object + ": " + result.error);
    return 0;
}

int read(const Args& args, std::ostream& out) {
    const Variant variant = variantOf(args);
    const std::string object = objectOf(args);
    const std::string* outPath = args.option("--out");
    if (!outPath) throw UsageError("--out FILE is required");
    const std::chrono::seconds timeout = timeoutOf(args);

    Progress progress = progressOf(args);
    module::ModuleConfig config;
    {
        // The object number is paired with its variant word, as for program.
        const auto transport = openTransport(args, {{object, std::string(variantWord(variant))}}, progress);
        config = readModule(*transport, object, variant, timeout, progress);
    }
    progress.finish();
    // Written only once every reply has been loaded: a failure leaves the file as it was.
    writeRecord(*outPath, files::saveRecord(config, variant, false, false));
    // Nothing is printed until the file is written, so a failed read prints no result line.
    if (args.json())
        out << JsonObject()
                   .add("object", object)
                   .add("variant", variantWord(variant))
                   .add("out", *outPath)
                   .str()
            << '\n';
    else
        out << "read " << object << " into " << *outPath << '\n';
    return 0;
}

} // namespace

// Unlike program and read, --variant is optional here and defaults to Trx1; a name that is given
// is still checked by variantNamed.
int statusOverLink(const Args& args, std::ostream& out) {
    const std::string object = objectOf(args);
    // Only the built-in simulator uses the variant: the module it puts behind the number.
    const std::string* variant = args.option("--variant");
    const std::string word(variantWord(variant ? variantNamed(*variant) : Variant::Trx1));
    const std::chrono::seconds timeout = timeoutOf(args);
    Progress progress = progressOf(args);
    std::string text;
    {
        const auto transport = openTransport(args, {{object, word}}, progress);
        // askStatus gives the module's reply text, which printStatus decodes after the link is
        // closed.
        text = askStatus(*transport, object, timeout, progress);
    }
    progress.finish();
    printStatus(text, args.json(), out);
    return 0;
}

// The vector is built once, on the first call, and the returned reference stays valid afterwards.
// In each entry the first list holds the options read with has (taking no value) and the second
// those read with option (taking one).
const std::vector<Command>& linkCommands() {
    static const std::vector<Command> commands{
        {"program",
         "(FILE --variant trx1|vadu-d|zizo-r --object +48NNNNNNNNN | --fleet LIST.csv [--report REPORT.csv]) "
         "(--port DEVICE|SYMULATOR [--baud RATE|auto] | --gateway GATEWAY) [--groups LIST] [--verify] "
         "[--timeout SECONDS] [--quiet] [--json]",
         "program a module with a saved configuration through a phone or a gateway: ZAP1, ZAP2 and the GPRS "
         "message of the variant, or the LIST picked (zap1,zap2,zan3|zad3); --verify asks the module for "
         "each group sent and compares its reply byte by byte, waiting up to --timeout (300) seconds for "
         "each. --fleet programs every module of a CSV list (columns object,variant,file and controls whose "
         "value differs from the file) one after another, goes on past a module that fails, writes a "
         "report, and, run again, skips the modules its journal (REPORT.csv.journal) holds as done",
         {"--verify", "--quiet"},
         {"--variant", "--object", "--port", "--gateway", "--baud", "--groups", "--timeout", "--fleet",
          "--report"},
         0,
         1,
         program},
        {"read",
         "--variant trx1|vadu-d|zizo-r --object +48NNNNNNNNN (--port DEVICE|SYMULATOR [--baud RATE|auto] | "
         "--gateway GATEWAY) --out FILE [--timeout SECONDS] [--quiet] [--json]",
         "read every group of a module's configuration through a phone or a gateway into a configuration "
         "file",
         {"--quiet"},
         {"--variant", "--object", "--port", "--gateway", "--baud", "--out", "--timeout"},
         0,
         0,
         read},
    };
    return commands;
}

} // namespace tool
