// Programming, verifying, reading and asking the status of one module over a transport: what the
// commands program, read and status do for each module, and what the fleet does for each row.
#pragma once

#include "transport.h"

#include "module/image.h"
#include "module/model.h"
#include "module/status.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tool {

struct ModuleJob {
    std::string object; // "+48" and nine digits
    module::Variant variant = module::Variant::Trx1;
    module::ModuleConfig config;
    std::vector<module::Message> groups; // empty: every message of the variant, in the window's order
    bool verify = false;
    std::chrono::seconds timeout{300}; // for each awaited reply
};

struct ModuleResult {
    std::string object;
    int messagesSent = 0;
    std::vector<std::string> groupsVerified; // "ZAP1", "ZAP2", "ZAN3", "ZAD3"
    std::string error;                       // empty when everything went well
    bool ok() const { return error.empty(); }
};

// Sends the programming messages of the job's groups and, with verify, asks the module for each group
// sent and compares its reply with what was sent, byte by byte, over the bytes the message carries.
// A failure ends the job and is described in the result's error; nothing is thrown for it.
ModuleResult programModule(Transport& transport, const ModuleJob& job, Progress& progress);

// Asks the module for every group of `variant` and loads each reply into a configuration (starting
// from the initial one). Raises InputError for a module that does not answer in time, or a reply that
// cannot be loaded.
module::ModuleConfig readModule(Transport& transport, const std::string& object, module::Variant variant,
                                std::chrono::seconds timeout, Progress& progress);

// Asks the module for its status and gives the reply's text; InputError when none comes in time.
std::string askStatus(Transport& transport, const std::string& object, std::chrono::seconds timeout,
                      Progress& progress);

} // namespace tool
