#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tool {

// Runs trx1tool with `args` (without the program name); returns the exit status:
// 0 done, 1 bad input or failure, 2 wrong usage.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct RunHooks;
// The same for tests: the commands that talk to a phone use `hooks`' waits and show it the built-in
// simulator.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const RunHooks& hooks);

} // namespace tool
