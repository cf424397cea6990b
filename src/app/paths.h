// Where the program keeps its files: config.ini, the default configuration files and the starting
// folder of the file dialogs live in the per-user configuration folder ($XDG_CONFIG_HOME/trx1prog,
// else ~/.config/trx1prog), because an installed program's own folder is not writable.
#pragma once

#include <QString>
#include <string_view>

namespace app {

// The folder, created when it does not exist yet.
QString configDir();

// A file of that folder: configPath("config.ini").
QString configPath(std::string_view fileName);

} // namespace app
