/*
 * Answers the program's own command line. earlyAction looks at the raw words before the toolkit
 * starts and picks help, version or a normal run; helpText and versionText give what is printed
 * for the first two. unknownArgument looks at what the toolkit left behind once it has taken its
 * own options.
 */
#include "command_line.h"

#include "trx1/version.h"

namespace app {

// The first word that matches decides, scanning left to right: "--version -h" gives Version and
// "-h --version" gives Help. A list with neither word, or an empty list, gives Run.
EarlyAction earlyAction(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
        if (w == "--help" || w == "-h") return EarlyAction::Help;
        if (w == "--version") return EarlyAction::Version;
    }
    return EarlyAction::Run;
}

std::string helpText() {
    return "Usage: trx1prog [--help | --version] [Qt options]\n"
           "\n"
           "Programmer of TRX1, VADU-D and ZIZO-R GSM alarm transmitters: one window (in Polish) that\n"
           "edits a module's configuration and exchanges it with the module by SMS through a GSM phone\n"
           "or modem on a serial port.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Qt's own options are accepted as well, e.g. -platform offscreen or -style fusion.\n"
           "\n"
           "Settings (config.ini) and the default configuration of each module variant (default.gsm,\n"
           "default.gs1, default.gs2) are kept in $XDG_CONFIG_HOME/trx1prog, else ~/.config/trx1prog.\n"
           "With no phone attached, choose \"SYMULATOR\" in \"Numer portu COM:\" and press \"Połącz\":\n"
           "the program then talks to its built-in simulated phone and module.\n"
           "The serial port needs membership of the dialout group (see trx1prog(1)).\n";
}

std::string versionText() {
    return std::string("trx1prog ") + trx1::kVersion + '\n';
}

std::optional<QString> unknownArgument(const QStringList& arguments) {
    // The first entry is the program's name, so a list of one entry means no word is left. Only
    // the first leftover word is returned: ["trx1prog", "-x", "-y"] gives "-x".
    if (arguments.size() < 2) return std::nullopt;
    return arguments.at(1);
}

} // namespace app
