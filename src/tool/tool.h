// The command-line companion: each command is a function over parsed arguments.
#pragma once

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// Wrong command-line words: exit status 2 and the usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bad input or a failed operation: exit status 1 and the message on one line.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RunHooks;

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> options; // "--name value"
    std::vector<std::string> switches;                       // "--name" alone

    bool has(std::string_view sw) const;
    const std::string* option(std::string_view name) const;
    bool json() const { return has("--json"); }

    // Where progress and warnings go (standard error), and whether it is a terminal.
    std::ostream* err = nullptr;
    bool errTerminal = false;
    // Set by tests only: short protocol waits and a look at the built-in simulator.
    const RunHooks* hooks = nullptr;
};

struct Command {
    std::string_view name;
    std::string_view usage;                    // the arguments after the name
    std::string_view summary;                  // one line for --help
    std::vector<std::string_view> switchNames; // accepted "--x" switches besides --json
    std::vector<std::string_view> optionNames; // accepted "--x VALUE" options
    int minPositional = 0;
    int maxPositional = 0;
    int (*run)(const Args&, std::ostream& out) = nullptr;
};

// Each group of commands lives in its own file.
const std::vector<Command>& pduCommands();
const std::vector<Command>& moduleCommands();
const std::vector<Command>& simCommands();
const std::vector<Command>& linkCommands();

// A module's status reply decoded, as plain lines or one JSON object.
void printStatus(std::string_view text, bool json, std::ostream& out);
// status --object ... --port|--gateway: the module asked for its status, the reply printed decoded.
int statusOverLink(const Args& args, std::ostream& out);

} // namespace tool
