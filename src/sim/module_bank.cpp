/*
 * Routes each SMS to a SimModule chosen by the last nine digits of the number it was sent to,
 * making modules on first use with any variant or misbehaviour planned for that number. One mutex
 * guards the plans, the module map and the outbox. Answers picks the module under that lock but
 * calls it after releasing it, so the bank's lock is never held while a module works. Attach keeps
 * the outbox for modules made later and hands it to those that already exist.
 */
#include "module_bank.h"

namespace sim {

namespace {

// "+48500600700", "48500600700" and "500600700" reach the same SIM.
std::string key(const std::string& number) {
    // Only the tail counts: "+48500600700" has twelve characters and gives "500600700"; nine
    // characters or fewer are their own key.
    return number.size() > 9 ? number.substr(number.size() - 9) : number;
}

} // namespace

ModuleBank::ModuleBank(module::Variant defaultVariant) : defaultVariant_(defaultVariant) {}

// The new module keeps the number exactly as first spelled, which is what Numbers later reports
// for it.
SimModule& ModuleBank::at(const std::string& number) {
    const std::string k = key(number);
    auto it = modules_.find(k);
    if (it == modules_.end()) {
        const auto plan = planned_.find(k);
        const module::Variant variant = plan == planned_.end() ? defaultVariant_ : plan->second.variant;
        auto made = std::make_unique<SimModule>(variant, number);
        if (plan != planned_.end()) made->SetMisbehaviour(plan->second.misbehaviour);
        if (outbox_) made->Attach(outbox_);
        it = modules_.emplace(k, std::move(made)).first;
    }
    return *it->second;
}

std::vector<Answer> ModuleBank::Answers(const std::string& destination, const std::string& text) {
    SimModule* module = nullptr;
    {
        std::lock_guard lk(lock_);
        module = &at(destination);
    }
    // The pointer stays valid without the lock because entries are never erased from modules_ and
    // each module lives in its own heap object.
    return module->Answers(destination, text);
}

void ModuleBank::Attach(Outbox outbox) {
    std::lock_guard lk(lock_);
    outbox_ = outbox;
    for (auto& [k, m] : modules_)
        m->Attach(outbox);
}

void ModuleBank::SetVariant(const std::string& number, module::Variant variant) {
    std::lock_guard lk(lock_);
    const std::string k = key(number);
    // try_emplace keeps a plan's existing misbehaviour and only overwrites its variant.
    planned_.try_emplace(k, Planned{variant}).first->second.variant = variant;
    if (const auto it = modules_.find(k); it != modules_.end()) it->second->SetVariant(variant);
}

void ModuleBank::SetMisbehaviour(const std::string& number, Misbehaviour misbehaviour) {
    std::lock_guard lk(lock_);
    const std::string k = key(number);
    // A new plan takes the default variant, so setting only a misbehaviour does not change which
    // variant the module is made with.
    auto plan = planned_.try_emplace(k, Planned{defaultVariant_}).first;
    plan->second.misbehaviour = misbehaviour;
    if (const auto it = modules_.find(k); it != modules_.end()) it->second->SetMisbehaviour(misbehaviour);
}

SimModule& ModuleBank::At(const std::string& number) {
    std::lock_guard lk(lock_);
    return at(number);
}

std::vector<std::string> ModuleBank::Numbers() const {
    std::lock_guard lk(lock_);
    std::vector<std::string> numbers;
    for (const auto& [k, m] : modules_)
        numbers.push_back(m->Number());
    return numbers;
}

} // namespace sim
