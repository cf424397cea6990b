// phonesim: a simulated programming phone on a new pseudo-terminal, served until stopped, for
// trying the program or a script without a modem.
#include "json.h"
#include "tool.h"

#include "sim/sim_phone.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

namespace tool {

namespace {

int intOption(const Args& args, std::string_view name, int fallback) {
    const std::string* value = args.option(name);
    if (!value) return fallback;
    try {
        std::size_t used = 0;
        const int n = std::stoi(*value, &used);
        if (used != value->size() || n < 0) throw std::invalid_argument("negative");
        return n;
    } catch (const std::exception&) {
        throw UsageError(std::string(name) + " needs a number, not '" + *value + "'");
    }
}

int phoneSim(const Args& args, std::ostream& out) {
    sim::Faults faults;
    faults.onlyBaud = intOption(args, "--baud", 0);
    faults.silent = args.has("--silent");
    faults.echo = args.has("--echo");
    if (const std::string* cmd = args.option("--error")) faults.errorCommands.push_back(*cmd);
    faults.sendError = intOption(args, "--send-error", 0);
    if (faults.sendError != 0 && faults.sendError != 321 && faults.sendError != 322 &&
        faults.sendError != 512)
        throw UsageError("--send-error takes 321, 322 or 512");
    faults.answerDelayMs = intOption(args, "--slow", 0);
    if (const std::string* line = args.option("--noise")) faults.noiseLines.push_back(*line);
    const std::string* number = args.option("--module-number");

    // Stop signals are taken by sigwait below; the phone's thread inherits the blocked set.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    sim::SimPhone phone(std::make_unique<sim::EchoModule>(number ? *number : std::string()));
    phone.SetFaults(faults);
    if (args.has("--verbose")) {
        phone.SetOnCommand(
            [](const std::string& command) { std::cerr << "phonesim: " << command << std::endl; });
    }
    if (args.json())
        out << JsonObject().add("device", phone.DevicePath()).str() << std::endl;
    else
        out << phone.DevicePath() << std::endl;

    int signal = 0;
    sigwait(&stop, &signal);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    return 0;
}

} // namespace

const std::vector<Command>& simCommands() {
    static const std::vector<Command> commands{
        {"phonesim",
         "[--baud RATE] [--silent] [--echo] [--error COMMAND] [--send-error 321|322|512] [--slow MS] "
         "[--noise LINE] [--module-number NUMBER] [--verbose] [--json]",
         "serve a simulated phone on a new pseudo-terminal, print its device path, run until stopped",
         {"--silent", "--echo", "--verbose"},
         {"--baud", "--error", "--send-error", "--slow", "--noise", "--module-number"},
         0,
         0,
         phoneSim},
    };
    return commands;
}

} // namespace tool
