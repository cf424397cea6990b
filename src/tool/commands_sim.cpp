// phonesim: a simulated programming phone on a new pseudo-terminal, served until stopped, for
// trying the program or a script without a modem; with --module a simulated TRX1, VADU-D or ZIZO-R
// behind it answers like a real one.
#include "json.h"
#include "tool.h"
#include "words.h"

#include "files/record.h"
#include "pdu/decoder.h"
#include "sim/module_bank.h"
#include "sim/sim_module.h"
#include "sim/sim_phone.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <pthread.h>

namespace tool {

namespace {

// Absent gives the fallback; a present value must be a whole non-negative decimal. stoi has to
// consume every character, so "12x" fails, and "-3", text and out-of-range values all end as the
// same UsageError naming the option.
int intOption(const Args& args, std::string_view name, int fallback) {
    const std::string* value = args.option(name);
    if (!value) return fallback;
    try {
        std::size_t used = 0;
        const int n = std::stoi(*value, &used);
        // Thrown only so that the catch below reports a negative or half-read value exactly like a
        // parse failure.
        if (used != value->size() || n < 0) throw std::invalid_argument("negative");
        return n;
    } catch (const std::exception&) {
        throw UsageError(std::string(name) + " needs a number, not '" + *value + "'");
    }
}

module::Variant variantOf(const std::string& name) {
    try {
        // variantNamed's UsageError is replaced by one that lists the accepted names.
        return variantNamed(name);
    } catch (const UsageError&) {
        throw UsageError("unknown module '" + name + "' (trx1, vadu-d or zizo-r)");
    }
}

// The image of the configuration in FILE as the window in `variant` would program it; the object
// number in it is the module's own number.
module::Image imageFromFile(const std::string& path, module::Variant variant, const std::string& number) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError("cannot read " + path);
    // The whole file is read; loadRecord decides how much of it is used and reports a file that is
    // too short.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    module::ModuleConfig config;
    const files::LoadResult loaded = files::loadRecord(bytes, variant, config);
    // Goes straight to stderr, because this path does not take a warning stream the way
    // loadConfiguration does.
    if (loaded.shortFile)
        std::cerr << "trx1tool phonesim: warning: " << path
                  << " is shorter than a configuration record; the missing fields read as zero\n";
    // The number comes from --number when given, otherwise from the file's stored object number if
    // isObjectNumber accepts it; otherwise MaskEdit2 keeps whatever loadRecord put there.
    if (!number.empty())
        config.setText("MaskEdit2", number);
    else if (isObjectNumber(loaded.writtenOnly.objectNumber))
        config.setText("MaskEdit2", loaded.writtenOnly.objectNumber);
    try {
        // A ValueError means a value in the file cannot be programmed into this variant; it is
        // reported against the path.
        return module::buildImage(config, variant);
    } catch (const module::ValueError& e) {
        throw InputError(path + ": " + e.what());
    }
}

sim::Misbehaviour misbehaviourOf(const std::string& name) {
    static const std::pair<const char*, sim::Misbehaviour> names[] = {
        {"read-error", sim::Misbehaviour::ReadError},
        {"short", sim::Misbehaviour::ShortReply},
        {"non-hex", sim::Misbehaviour::NonHexReply},
        {"lower-case", sim::Misbehaviour::LowerCaseReply},
        {"leading-text", sim::Misbehaviour::LeadingText},
        {"other-gprs", sim::Misbehaviour::OtherGprsVariant},
        {"delivery-report", sim::Misbehaviour::DeliveryReport},
        {"ucs2", sim::Misbehaviour::Ucs2Text},
        {"undecodable", sim::Misbehaviour::UndecodablePdu},
        {"silent", sim::Misbehaviour::Silent},
    };
    // Exact, case-sensitive match against the ten names, in table order.
    for (const auto& [n, m] : names)
        if (name == n) return m;
    throw UsageError(
        "unknown misbehaviour '" + name +
        "' (read-error, short, non-hex, lower-case, leading-text, other-gprs, delivery-report, ucs2, "
        "undecodable, silent)");
}

// "trx1,+48500600701=zizo-r,+48500600702=trx1:silent": the variant of every module, then the
// modules that differ, each by its number, with a misbehaviour if it has one.
std::unique_ptr<sim::ModuleBank> bankOf(const std::string& spec) {
    std::vector<std::string> items;
    std::size_t from = 0;
    // Splits on commas and keeps empty items; the condition `from <= size` runs once more after
    // the last comma. For "trx1,A=B" the first pass finds the comma at 4 and takes "trx1", then
    // find gives npos, min turns it into 8, "A=B" is taken and from becomes 9, which ends the
    // loop.
    while (from <= spec.size()) {
        const std::size_t comma = std::min(spec.find(',', from), spec.size());
        items.push_back(spec.substr(from, comma - from));
        from = comma + 1;
    }
    // The first item is the variant for every number not listed after it; items always has at
    // least one entry, so front() exists even for an empty spec.
    auto bank = std::make_unique<sim::ModuleBank>(variantOf(items.front()));
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        const std::size_t eq = item.find('=');
        const std::string number = item.substr(0, eq);
        // When there is no '=', number is the whole item; this check then rejects it.
        if (eq == std::string::npos || !isObjectNumber(number))
            throw UsageError("--bank lists NUMBER=VARIANT[:MISBEHAVIOUR] after the variant, not '" + item +
                             "'");
        const std::string rest = item.substr(eq + 1);
        // With no ':' the whole rest is the variant and no misbehaviour is set.
        const std::size_t colon = rest.find(':');
        bank->SetVariant(number, variantOf(rest.substr(0, colon)));
        if (colon != std::string::npos) bank->SetMisbehaviour(number, misbehaviourOf(rest.substr(colon + 1)));
    }
    return bank;
}

// "mains=0,inputs=1ZRxN00n,tamper=X,signal=15,since-test=07,relay1=1,relay2=0,version=VADU-D A9"
module::StatusCodes statusOf(const std::string& spec, module::StatusCodes codes) {
    std::size_t from = 0;
    // Uses the same comma split as bankOf, but empty items are skipped, so an empty spec or
    // trailing commas change nothing. Keys that are not named keep their values from `codes`.
    while (from <= spec.size()) {
        const std::size_t comma = std::min(spec.find(',', from), spec.size());
        const std::string item = spec.substr(from, comma - from);
        from = comma + 1;
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        // A key without '=' gets an empty value: the one-character keys and inputs reject it, but
        // signal, since-test and version accept it.
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        // Shared length check for mains, tamper, relay1 and relay2.
        const auto one = [&]() {
            if (value.size() != 1) throw UsageError("--status " + key + " takes one character");
            return value[0];
        };
        if (key == "mains") {
            codes.mains = one();
        } else if (key == "inputs") {
            if (value.size() != 8) throw UsageError("--status inputs takes eight characters, input 1 first");
            // Copied in order, so the first character becomes input 1.
            std::copy(value.begin(), value.end(), codes.inputs.begin());
        } else if (key == "tamper") {
            codes.tamper = one();
        } else if (key == "signal") {
            codes.signal = value;
        } else if (key == "since-test") {
            codes.sinceTest = value;
        } else if (key == "relay1") {
            codes.output1 = one();
        } else if (key == "relay2") {
            codes.output2 = one();
        } else if (key == "version") {
            codes.version = value;
        } else {
            throw UsageError(
                "--status knows mains, inputs, tamper, signal, since-test, relay1, relay2 and version, "
                "not '" +
                key + "'");
        }
    }
    return codes;
}

// One stored PDU as text for --verbose.
std::string pduText(const std::string& pdu) {
    // Never throws: any decode failure gives a placeholder that carries the raw hex, so a bad
    // stored PDU still produces its --verbose line.
    try {
        return pdu::SMSDecoder(pdu).text;
    } catch (const std::exception&) {
        return "(undecodable PDU " + pdu + ")";
    }
}

int phoneSim(const Args& args, std::ostream& out) {
    sim::Faults faults;
    // For --baud, --send-error and --slow, a missing option leaves 0 in the fault.
    faults.onlyBaud = intOption(args, "--baud", 0);
    faults.silent = args.has("--silent");
    faults.echo = args.has("--echo");
    // Only one --error command and one --noise line are taken, each as a single list entry.
    if (const std::string* cmd = args.option("--error")) faults.errorCommands.push_back(*cmd);
    faults.sendError = intOption(args, "--send-error", 0);
    // 0 (the option absent) passes, as do the three listed codes; anything else is refused.
    if (faults.sendError != 0 && faults.sendError != 321 && faults.sendError != 322 &&
        faults.sendError != 512)
        throw UsageError("--send-error takes 321, 322 or 512");
    faults.answerDelayMs = intOption(args, "--slow", 0);
    if (const std::string* line = args.option("--noise")) faults.noiseLines.push_back(*line);
    const std::string* number = args.option("--number");
    // --module-number is read only when --number is absent, so --number wins when both are given.
    if (!number) number = args.option("--module-number");
    if (number && !isObjectNumber(*number))
        throw UsageError("--number takes +48 and nine digits, not '" + *number + "'");
    const std::string* moduleName = args.option("--module");
    const std::string* configPath = args.option("--config");
    const std::string* bankSpec = args.option("--bank");
    // A bank already gives each number a module of its own, so a single --module or a fixed
    // --number cannot be combined with it.
    if (bankSpec && (moduleName || number))
        throw UsageError(
            "--bank answers every number with a module of its own: no --module or --number with it");
    if (!moduleName) {
        // These options configure a single simulated module, so --bank or no module at all refuses
        // them.
        for (const char* only : {"--config", "--misbehave", "--answer-delay", "--status"})
            if (args.option(only)) throw UsageError(std::string(only) + " needs --module");
    }

    std::unique_ptr<sim::Module> module;
    // A non-owning pointer kept for the SIGUSR1 loop after ownership moves into the phone; it
    // stays null for a bank or an echo module, and SIGUSR1 then only prints a warning.
    sim::SimModule* simModule = nullptr;
    if (moduleName) {
        const module::Variant variant = variantOf(*moduleName);
        std::optional<module::Image> image;
        if (configPath) image = imageFromFile(*configPath, variant, number ? *number : std::string());
        auto m = std::make_unique<sim::SimModule>(variant, number ? *number : std::string(), image);
        if (const std::string* bad = args.option("--misbehave")) m->SetMisbehaviour(misbehaviourOf(*bad));
        // --answer-delay is given in seconds and scaled to milliseconds: 3 becomes 3000.
        m->SetAnswerDelayMs(intOption(args, "--answer-delay", 0) * 1000);
        if (const std::string* status = args.option("--status"))
            m->SetStatus(statusOf(*status, m->GetStatus()));
        simModule = m.get();
        module = std::move(m);
    } else if (bankSpec) {
        module = bankOf(*bankSpec);
    } else {
        module = std::make_unique<sim::EchoModule>(number ? *number : std::string());
    }

    // Stop signals are taken by sigwait below; the phone's thread inherits the blocked set.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    sigaddset(&stop, SIGUSR1);
    // This must happen before SimPhone is constructed below. Left unblocked, SIGINT or SIGTERM
    // would end the process by their default action instead of reaching sigwait and the orderly
    // return.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    sim::PhoneOptions options;
    options.clockTime = true;
    sim::SimPhone phone(std::move(module), options);
    phone.SetFaults(faults);
    if (args.has("--verbose")) {
        // Every callback writes to stderr and flushes each line, so stdout carries nothing but the
        // device path.
        phone.OnCommand = [](const std::string& command) {
            std::cerr << "phonesim: " << command << std::endl;
        };
        phone.OnSent = [](const sim::SentSms& sms) {
            std::cerr << "phonesim: SMS to " << sms.destination << ": " << sms.text << std::endl;
        };
        phone.OnArrived = [](int index, const std::string& pdu) {
            std::cerr << "phonesim: SMS in store " << index << ": " << pduText(pdu) << std::endl;
        };
    }
    // Flushed at once so that a script reading stdout gets the path while the simulator keeps
    // running.
    if (args.json())
        out << JsonObject().add("device", phone.DevicePath()).str() << std::endl;
    else
        out << phone.DevicePath() << std::endl;

    // SIGUSR1 makes a GPRS module ask for its own number; any other stop signal ends the service.
    for (;;) {
        int signal = 0;
        // Waits for whichever of the four blocked signals arrives; SIGUSR1 loops back, and any
        // other ends the service.
        sigwait(&stop, &signal);
        if (signal != SIGUSR1) break;
        if (!simModule || !simModule->AskOwnNumber())
            std::cerr << "phonesim: only a VADU-D or ZIZO-R module asks for its own number" << std::endl;
    }
    // Unblocked before returning, after the wait has ended; the phone is still alive at this
    // point.
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    return 0;
}

} // namespace

// phonesim takes no positionals; the first list holds flags without values and the second holds
// options that take one.
const std::vector<Command>& simCommands() {
    static const std::vector<Command> commands{
        {"phonesim",
         "[--baud RATE] [--silent] [--echo] [--error COMMAND] [--send-error 321|322|512] [--slow MS] "
         "[--noise LINE] [--module trx1|vadu-d|zizo-r] [--number +48NNNNNNNNN] [--config FILE] "
         "[--misbehave "
         "read-error|short|non-hex|lower-case|leading-text|other-gprs|delivery-report|ucs2|undecodable|"
         "silent] [--answer-delay SECONDS] [--status "
         "mains=C,inputs=CCCCCCCC,tamper=C,signal=NN,since-test=NN,"
         "relay1=C,relay2=C,version=TEXT] [--bank VARIANT[,+48NNNNNNNNN=VARIANT[:MISBEHAVIOUR]]...] "
         "[--verbose] "
         "[--json]",
         "serve a simulated phone on a new pseudo-terminal, print its device path, run until stopped; with "
         "--module a simulated module answers SMS to its number (any number without --number); SIGUSR1 makes "
         "a GPRS module ask for its own number; --bank puts a module of its own behind every number (of the "
         "first VARIANT unless listed, misbehaving as listed); --verbose prints every command and every SMS "
         "in "
         "and out",
         {"--silent", "--echo", "--verbose"},
         {"--baud", "--error", "--send-error", "--slow", "--noise", "--module-number", "--number", "--module",
          "--config", "--misbehave", "--answer-delay", "--status", "--bank"},
         0,
         0,
         phoneSim},
    };
    return commands;
}

} // namespace tool
