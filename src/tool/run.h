#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tool {

// Runs trx1tool with `args` (without the program name); returns the exit status:
// 0 done, 1 bad input or failure, 2 wrong usage.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tool
