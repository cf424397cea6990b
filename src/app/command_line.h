// The program's own command line. --help and --version are answered before the toolkit starts, so
// that they work without a display; every other word must be one of the toolkit's own options
// (-platform NAME, -style NAME, ...), which the toolkit takes out of the list when it starts.
#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class EarlyAction { Run, Help, Version };

EarlyAction earlyAction(const std::vector<std::string>& words);
std::string helpText();
std::string versionText();

// The first word left once the toolkit has taken its options (`arguments` begins with the program's
// name), or nothing when none is left.
std::optional<QString> unknownArgument(const QStringList& arguments);

} // namespace app
