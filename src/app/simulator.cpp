#include "simulator.h"

namespace app {

std::string BuiltInSimulator::DevicePath() {
    // A phone told to vanish is gone for good; the next connection gets a fresh one.
    if (phone_ && phone_->Vanished()) phone_.reset();
    if (!phone_) phone_ = std::make_unique<sim::SimPhone>(std::make_unique<sim::EchoModule>());
    return phone_->DevicePath();
}

} // namespace app
