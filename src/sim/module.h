// The module behind the simulated phone: it receives the text of every SMS sent to its number and
// may answer with SMS, which the phone stores and announces as new messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sim {

// One SMS a module sends.
struct Answer {
    enum class Kind {
        Text,           // a 7-bit text
        Ucs2Text,       // a text (UTF-8) sent in UCS2
        DeliveryReport, // a status report about an SMS to the module's number
        Pdu,            // a whole PDU (hex, service-centre field first), stored exactly as given
    };
    Kind kind = Kind::Text;
    std::string content;
    int delayMs = 0; // the network delivers it this long after the SMS that caused it

    friend bool operator==(const Answer&, const Answer&) = default;
};

// How a module sends an SMS of its own accord: from `sender` (its number), delivered to the phone.
using Outbox = std::function<void(const std::string& sender, const Answer& answer)>;

class Module {
public:
    virtual ~Module() = default;
    // The telephone number of the module's SIM card ("+48" and nine digits). An SMS sent to any
    // other number is only stored as sent; an empty number takes every SMS and answers from the
    // number it was sent to.
    virtual std::string Number() const = 0;
    // One SMS text as the module reads it; gives the texts of its answers, in order.
    virtual std::vector<std::string> Receive(const std::string& /*text*/) { return {}; }
    // One SMS sent to `destination`; gives the module's answers, in order. Modules that answer only
    // with texts at once need not override it.
    virtual std::vector<Answer> Answers(const std::string& /*destination*/, const std::string& text) {
        std::vector<Answer> answers;
        for (std::string& reply : Receive(text))
            answers.push_back(Answer{Answer::Kind::Text, std::move(reply), 0});
        return answers;
    }
    // The phone hands over its outbox before its thread starts. Receive and Answers run on the
    // phone's thread with the phone locked, so they must never use the outbox.
    virtual void Attach(Outbox /*outbox*/) {}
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
