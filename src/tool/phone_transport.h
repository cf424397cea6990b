// The programming phone as a transport: the window's own phone link (PhoneLink) on QtCore, with a
// view that has no window behind it. It connects as the "Połącz" button does, sends as Wysylaj does
// but waits for the phone's answer instead of the window's guard, and keeps every message the link
// routes until a caller takes it; a message taken is deleted from the phone, so that its storage
// never fills during a long run.
#pragma once

#include "transport.h"

#include <functional>
#include <memory>
#include <string>

namespace tool {

struct PortOptions {
    std::string port;      // a device path, or "SYMULATOR" for the built-in simulated phone
    int baudIndex = 6;     // the serial component's rate ordinal (6: 9600)
    bool autoBaud = false; // search the rates as the window's "AUTO" does
    LinkTiming timing;
    // Called once the built-in simulator runs (tests only).
    std::function<void(const std::shared_ptr<sim::SimPhone>&, sim::ModuleBank&)> onSimulator;
    // What the link shows while it connects (the rate being tried, "Inicjalizacja... !").
    std::function<void(const std::string&)> step;
    // Lines worth an installer's attention that are no error: a module asking for its own number,
    // a message that cannot be decoded, an incoming call.
    std::function<void(const std::string&)> log;
};

class PhoneTransport : public Transport {
public:
    // Connects to the phone (starting the built-in simulator, with a module of the listed variant
    // behind each listed number, for "SYMULATOR"); InputError when no phone answers.
    PhoneTransport(PortOptions options, const std::vector<Addressed>& objects);
    ~PhoneTransport() override;

    void send(const std::string& number, const std::string& text) override;
    std::optional<Received> receive(const std::string& number,
                                    const std::function<bool(const Received&)>& wanted,
                                    Clock::time_point deadline) override;
    std::string name() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tool
