/*
 * Opens the phone transport that a command's options name, and keeps the progress line that
 * commands write while they work. openTransport checks that exactly one of --port and --gateway is
 * given. It builds PortOptions from the port, the --baud option and any test hooks, and wires the
 * phone link's step and log callbacks to the Progress it is given. On a terminal, Progress leaves
 * one line open that finish must end before other output goes to the same stream.
 */
#include "transport.h"

#include "phone_transport.h"
#include "tool.h"

#include "phone/phone_link.h"
#include "phone/ports.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tool {

namespace {

// Non-digits are dropped and only the last nine digits are kept: "+48500600700" gives
// "48500600700" and then "500600700".
std::string lastNineDigits(const std::string& number) {
    std::string digits;
    for (const char c : number)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return digits.size() > 9 ? digits.substr(digits.size() - 9) : digits;
}

// "--baud 9600" gives the rate's ordinal, "--baud auto" the search.
void baudOf(const Args& args, PortOptions& options) {
    const std::string* baud = args.option("--baud");
    if (!baud) return;
    if (*baud == "auto" || *baud == "AUTO") {
        options.autoBaud = true;
        return;
    }
    for (int i = 0; i < phone::kBaudCount; ++i) {
        if (*baud == phone::kBaudTexts[i]) {
            options.baudIndex = i;
            return;
        }
    }
    std::string rates;
    for (int i = 0; i < phone::kBaudCount; ++i)
        rates += std::string(i ? ", " : "") + phone::kBaudTexts[i];
    throw UsageError("--baud takes auto or one of " + rates + ", not '" + *baud + "'");
}

} // namespace

bool sameSubscriber(const std::string& a, const std::string& b) {
    const std::string x = lastNineDigits(a);
    // Fewer than nine digits never match, even when both numbers are equal, so "12345" is not the
    // same subscriber as itself.
    return x.size() == 9 && x == lastNineDigits(b);
}

Progress::Progress(std::ostream& out, bool terminal, bool quiet)
    : out_(out), terminal_(terminal), quiet_(quiet), start_(Clock::now()) {}

Progress::~Progress() {
    finish();
}

void Progress::step(const std::string& text) {
    if (quiet_) return;
    if (!terminal_) {
        out_ << text << '\n' << std::flush;
        return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    char elapsed[32];
    // The elapsed time is padded to six characters, so 12.5 seconds shows as "[  12.5 s] " and the
    // text does not shift as the count grows.
    std::snprintf(elapsed, sizeof elapsed, "[%6.1f s] ", seconds);
    // Back to the line's start, the line cleared, then the step.
    out_ << "\r\033[K" << elapsed << text << std::flush;
    // open_ records that the cursor stands at the end of a line with no newline, which finish, or
    // the destructor through it, then closes.
    open_ = true;
}

void Progress::finish() {
    if (open_) out_ << '\n' << std::flush;
    open_ = false;
}

std::unique_ptr<Transport> openTransport(const Args& args, const std::vector<Addressed>& objects,
                                         Progress& progress) {
    const std::string* port = args.option("--port");
    const std::string* gateway = args.option("--gateway");
    if (port && gateway) throw UsageError("give --port or --gateway, not both");
    if (!port && !gateway) throw UsageError("--port PATH|SYMULATOR or --gateway GATEWAY is required");
    if (gateway) {
        if (args.option("--baud")) throw UsageError("--baud belongs to --port");
        // smstools:SPOOL -> openSmstools, gammu-smsd:OUTBOX,INBOX -> openGammuSmsd.
        throw UsageError("--gateway is not built into this trx1tool yet");
    }

    PortOptions options;
    options.port = *port;
    baudOf(args, options);
    if (args.hooks) {
        options.timing = args.hooks->timing;
        options.onSimulator = args.hooks->simulator;
    }
    // Both callbacks hold a reference to `progress`, so it must outlive the returned transport.
    options.step = [&progress](const std::string& text) { progress.step(text); };
    std::ostream* err = args.err;
    options.log = [&progress, err](const std::string& text) {
        if (!err) return;
        // The open progress line is ended first so that the log message starts on its own line;
        // with no error stream, log messages are dropped.
        progress.finish();
        *err << "trx1tool: " << text << '\n';
    };
    progress.step("connecting to the phone on " + *port);
    auto transport = std::make_unique<PhoneTransport>(std::move(options), objects);
    return transport;
}

} // namespace tool
