/*
 * Turns the words of a trx1tool command line into a run of one command and an exit status. runWith
 * answers help and version itself, finds the named command among all command groups, and has parse
 * check the switches, options and number of positional words against that command's lists. It then
 * adds the error stream, the terminal flag and any test hooks before calling the command. Errors
 * become exit statuses: UsageError gives 2 with the usage line, and any other std::exception gives
 * 1.
 */
#include "run.h"

#include "tool.h"

#include "trx1/version.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <iostream>

namespace tool {

static int runWith(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                   const RunHooks* hooks);

namespace {

// The four groups are collected in a fixed order, which is both the order of --help and the order
// of the lookup by name, so if two groups shared a name the first one found would run.
std::vector<const Command*> allCommands() {
    std::vector<const Command*> all;
    for (const auto* group : {&pduCommands(), &moduleCommands(), &linkCommands(), &simCommands()})
        for (const Command& c : *group)
            all.push_back(&c);
    return all;
}

void printHelp(std::ostream& out) {
    out << "Usage: trx1tool COMMAND [ARGUMENTS]\n\n"
           "The command-line companion of the TRX1/VADU-D/ZIZO-R module programmer.\n\nCommands:\n";
    for (const Command* c : allCommands()) {
        out << "  " << c->name << ' ' << c->usage << "\n      " << c->summary << '\n';
    }
    out << "\n--json prints one JSON object instead of plain text.\n"
           "trx1tool --version prints the version; trx1tool --help prints this text.\n";
}

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

Args parse(const Command& cmd, const std::vector<std::string>& words) {
    Args args;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Only words longer than two characters that start with "--" count as options, so "--"
        // alone and "-h" become positional words.
        if (w.size() > 2 && w.starts_with("--")) {
            if (w == "--json" || contains(cmd.switchNames, w)) {
                args.switches.push_back(w);
            } else if (contains(cmd.optionNames, w)) {
                if (i + 1 >= words.size()) throw UsageError(w + " needs a value");
                // The value is the next word whatever it looks like, even "--json"; a repeated
                // option keeps its last value.
                args.options[w] = words[++i];
            } else {
                throw UsageError("unknown option " + w);
            }
        } else {
            args.positional.push_back(w);
        }
    }
    const int n = static_cast<int>(args.positional.size());
    if (n < cmd.minPositional) throw UsageError("missing argument");
    if (n > cmd.maxPositional) throw UsageError("too many arguments");
    return args;
}

} // namespace

bool Args::has(std::string_view sw) const {
    return std::find(switches.begin(), switches.end(), sw) != switches.end();
}

const std::string* Args::option(std::string_view name) const {
    const auto it = options.find(name);
    // The pointer refers into the map and stays valid only as long as this Args.
    return it == options.end() ? nullptr : &it->second;
}

int runTool(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    return runWith(words, out, err, nullptr);
}

int runTool(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
            const RunHooks& hooks) {
    return runWith(words, out, err, &hooks);
}

int runWith(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
            const RunHooks* hooks) {
    // With no words at all the help goes to the error stream with status 2, while an explicit
    // request prints it normally with status 0.
    if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        printHelp(words.empty() ? err : out);
        return words.empty() ? 2 : 0;
    }
    if (words[0] == "--version") {
        out << "trx1tool " << trx1::kVersion << '\n';
        return 0;
    }
    const auto all = allCommands();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Command* c) { return c->name == words[0]; });
    if (it == all.end()) {
        err << "trx1tool: unknown command '" << words[0] << "' (see trx1tool --help)\n";
        return 2;
    }
    const Command& cmd = **it;
    try {
        Args args = parse(cmd, words);
        args.err = &err;
        // Progress is rewritten in place only when the stream is the real standard error and that
        // is a terminal; a test passing its own stream always gets plain lines.
        args.errTerminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        args.hooks = hooks;
        return cmd.run(args, out);
    } catch (const UsageError& e) {
        err << "trx1tool " << cmd.name << ": " << e.what() << "\nusage: trx1tool " << cmd.name << ' '
            << cmd.usage << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "trx1tool " << cmd.name << ": " << e.what() << '\n';
        return 1;
    }
}

} // namespace tool
