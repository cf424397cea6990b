// The simulated phone and module behind the "SYMULATOR" item of the port list: started on first use
// and kept until the program ends, so that reconnecting finds the same phone, its stored messages and
// the same module with its configuration. The module answers whatever object number is typed and
// takes the window's variant each time the program connects.
#pragma once

#include "sim/sim_module.h"
#include "sim/sim_phone.h"

#include "module/model.h"

#include <memory>
#include <string>

namespace app {

class BuiltInSimulator {
public:
    // The device path of its pseudo-terminal; the module becomes a module of `variant`.
    std::string DevicePath(module::Variant variant);
    std::string DevicePath() { return DevicePath(module::Variant::Trx1); }

    // The phone and its module, started when first asked for, so that a test may set the module's
    // status, misbehaviour and answer delay before or after connecting, and read its image. After the
    // phone vanished, the next connection brings a new phone and module (keeping the module's image):
    // ask for them again then.
    sim::SimPhone* Phone();
    sim::SimModule* Module();

    // What the next phone started is like (a running phone keeps its own). Messages carry the
    // machine's time unless a test fixes it here.
    void SetPhoneOptions(const sim::PhoneOptions& options) { options_ = options; }

private:
    void start(module::Variant variant);

    sim::PhoneOptions options_ = [] {
        sim::PhoneOptions o;
        o.clockTime = true;
        return o;
    }();
    std::unique_ptr<sim::SimPhone> phone_;
    sim::SimModule* module_ = nullptr; // owned by phone_
};

} // namespace app
