// Where the command line's messages go and where the modules' replies come from: the programming
// phone on a serial port (or the built-in simulator), or an SMS gateway that the installer already
// runs (smstools' smsd, Gammu's gammu-smsd), reached through its spool folders.
#pragma once

#include "phone/timing.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {
class SimPhone;
class ModuleBank;
} // namespace sim

namespace tool {

struct Args;

using Clock = std::chrono::steady_clock;

// One message received from a module.
struct Received {
    std::string sender; // as the phone or the gateway gives it ("+48500600700", "48500600700")
    std::string time;   // the service centre's time stamp, as the phone or gateway gives it
    std::string text;   // the decoded text
};

// Whether two numbers are the same subscriber: compared on their last nine digits, so that
// "+48500600700", "48500600700" and "500600700" are one module.
bool sameSubscriber(const std::string& a, const std::string& b);

// What a command reports while it works: on a terminal one line that is rewritten, with the time
// since the start; otherwise plain lines. Nothing at all with `quiet`.
class Progress {
public:
    Progress(std::ostream& out, bool terminal, bool quiet = false);
    ~Progress();
    // A step: "ZAP1 sent to +48500600700", "waiting for ODCZ1 from +48500600700".
    void step(const std::string& text);
    // Ends a rewritten line before other output.
    void finish();

private:
    std::ostream& out_;
    bool terminal_;
    bool quiet_;
    bool open_ = false;
    Clock::time_point start_;
};

// One way to the modules. A transport keeps every message it receives until a caller takes it, so
// that a reply that arrives early, or one of another module, is not lost.
class Transport {
public:
    virtual ~Transport() = default;

    // Hands one SMS to `number` ("+48" and nine digits) over: returns once the phone has accepted it
    // (its "+CMGS" answer, never a fixed pause) or the gateway holds the whole file. A refusal, a
    // phone that does not answer or a spool that cannot be written raises InputError.
    virtual void send(const std::string& number, const std::string& text) = 0;

    // The oldest received message from `number` that `wanted` takes, removed from what is kept;
    // waits for one until `deadline`, and gives nothing then. Messages that `wanted` does not take
    // stay for later calls.
    virtual std::optional<Received> receive(const std::string& number,
                                            const std::function<bool(const Received&)>& wanted,
                                            Clock::time_point deadline) = 0;

    // What the transport is, for progress and reports: "/dev/ttyUSB0", "SYMULATOR",
    // "smstools:/var/spool/sms".
    virtual std::string name() const = 0;
};

// How long the phone link waits: the product's values unless a test shortens them.
struct LinkTiming {
    phone::Timing phone;
    // The longest wait for the phone's answer to a send ("+CMGS:" or an error): a phone hands the
    // message to the network before it answers, which may take tens of seconds on a weak signal.
    std::chrono::milliseconds sendAnswer{60000};
};

// What a test hands the command runner (runTool): short waits, and the built-in simulator's phone
// (with its bank of modules) as soon as it runs, to make a module misbehave or, keeping the phone,
// to look at what the modules stored once the command has ended.
struct RunHooks {
    LinkTiming timing;
    std::function<void(const std::shared_ptr<sim::SimPhone>&, sim::ModuleBank&)> simulator;
};

// The transport that the command's words name: `--port PATH|SYMULATOR [--baud N|auto]` or
// `--gateway smstools:SPOOL` / `--gateway gammu-smsd:OUTBOX,INBOX` (exactly one of the two, else
// UsageError). `objects` lists the modules the command will address (with their variants, for the
// built-in simulator, which puts a module of that variant behind each number).
struct Addressed {
    std::string object;
    std::string variant; // "trx1", "vadu-d" or "zizo-r"
};
std::unique_ptr<Transport> openTransport(const Args& args, const std::vector<Addressed>& objects,
                                         Progress& progress);

// The gateways; each is given by the part of --gateway after its name.
std::unique_ptr<Transport> openSmstools(const std::string& spool);
std::unique_ptr<Transport> openGammuSmsd(const std::string& outboxAndInbox);

} // namespace tool
