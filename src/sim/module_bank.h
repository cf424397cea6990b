// Many simulated modules behind one simulated phone: each SMS goes to the module whose SIM has the
// number it was sent to, made on first use. What a fleet of installations looks like from one
// programming phone.
#pragma once

#include "module.h"
#include "sim_module.h"

#include "module/model.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class ModuleBank : public Module {
public:
    explicit ModuleBank(module::Variant defaultVariant = module::Variant::Trx1);

    // Takes every SMS; the answers come from the number each was sent to.
    std::string Number() const override { return {}; }
    std::vector<Answer> Answers(const std::string& destination, const std::string& text) override;
    void Attach(Outbox outbox) override;

    // The variant of the module behind `number`: set before its first SMS, it is the variant it is
    // made with; set later, the module switches (its image stays).
    void SetVariant(const std::string& number, module::Variant variant);
    void SetMisbehaviour(const std::string& number, Misbehaviour misbehaviour);
    // The module behind `number`, made now if no SMS has reached it yet. It lives as long as the bank.
    SimModule& At(const std::string& number);
    // The numbers that have a module, in the order of their last nine digits.
    std::vector<std::string> Numbers() const;

private:
    struct Planned {
        module::Variant variant;
        Misbehaviour misbehaviour = Misbehaviour::None;
    };
    SimModule& at(const std::string& number); // lock_ held

    mutable std::mutex lock_;
    module::Variant defaultVariant_;
    std::map<std::string, Planned> planned_;                    // by the last nine digits
    std::map<std::string, std::unique_ptr<SimModule>> modules_; // by the last nine digits
    Outbox outbox_;
};

} // namespace sim
