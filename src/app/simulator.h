// The simulated phone behind the "SYMULATOR" item of the port list: started on first use and kept
// until the program ends, so that reconnecting finds the same phone and its stored messages.
#pragma once

#include "sim/sim_phone.h"

#include <memory>
#include <string>

namespace app {

class BuiltInSimulator {
public:
    // The device path of its pseudo-terminal.
    std::string DevicePath();
    sim::SimPhone* Phone() { return phone_.get(); }

private:
    std::unique_ptr<sim::SimPhone> phone_;
};

} // namespace app
