#include "simulator.h"

namespace app {

void BuiltInSimulator::start(module::Variant variant) {
    // A phone told to vanish is gone for good; the next connection gets a fresh phone whose module
    // keeps the configuration of the one before.
    if (phone_ && phone_->Vanished()) {
        const module::Image image = module_->GetImage();
        phone_.reset();
        auto module = std::make_unique<sim::SimModule>(variant, std::string(), image);
        module_ = module.get();
        phone_ = std::make_unique<sim::SimPhone>(std::move(module), options_);
    }
    if (!phone_) {
        auto module = std::make_unique<sim::SimModule>(variant);
        module_ = module.get();
        phone_ = std::make_unique<sim::SimPhone>(std::move(module), options_);
    }
}

std::string BuiltInSimulator::DevicePath(module::Variant variant) {
    start(variant);
    module_->SetVariant(variant);
    return phone_->DevicePath();
}

sim::SimPhone* BuiltInSimulator::Phone() {
    if (!phone_) start(module::Variant::Trx1);
    return phone_.get();
}

sim::SimModule* BuiltInSimulator::Module() {
    if (!phone_) start(module::Variant::Trx1);
    return module_;
}

} // namespace app
