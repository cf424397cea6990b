// The module behind the simulated phone: it receives the text of every SMS sent to its number and
// may answer with SMS texts, which the phone stores and announces as new messages.
#pragma once

#include <string>
#include <vector>

namespace sim {

class Module {
public:
    virtual ~Module() = default;
    // The telephone number of the module's SIM card ("+48" and nine digits). An SMS sent to any
    // other number is only stored as sent; an empty number takes every SMS.
    virtual std::string Number() const = 0;
    // One SMS text as the module reads it; gives the texts of its answers, in order.
    virtual std::vector<std::string> Receive(const std::string& text) = 0;
};

// Answers every SMS with its own text, which lets a test or an installer see the whole path.
class EchoModule : public Module {
public:
    explicit EchoModule(std::string number = {}) : number_(std::move(number)) {}
    std::string Number() const override { return number_; }
    std::vector<std::string> Receive(const std::string& text) override { return {text}; }

private:
    std::string number_;
};

} // namespace sim
