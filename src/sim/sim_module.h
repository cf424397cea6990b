// A simulated TRX1, VADU-D or ZIZO-R module: it keeps its 202-byte configuration image, takes the
// programming messages of its variant into it, answers the read requests and "STATUS", carries out
// the control and single-parameter commands, asks for its own number on demand, and misbehaves on
// demand. It sits behind a SimPhone (see module.h); every public operation may be called from any
// thread while the phone runs.
#pragma once

#include "module.h"

#include "module/image.h"
#include "module/model.h"
#include "module/status.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What the module does wrong, on demand.
enum class Misbehaviour {
    None,
    // Configuration replies (to "ODCZ1", "ODCZ2", "ODCN3", "ODCD3"); every other answer is sound.
    ReadError,        // "OXXXX": the module could not read its data
    ShortReply,       // the reply cut after half of its payload
    NonHexReply,      // a "G" in place of the payload's eleventh hex digit
    LowerCaseReply,   // the payload in lower-case hex
    LeadingText,      // "Odp: " before the reply word
    OtherGprsVariant, // a GPRS module answers with the reply word of the other GPRS variant
    // Every SMS the module receives is answered with exactly this, and with nothing else.
    DeliveryReport, // a status report
    Ucs2Text,       // a free text in UCS2 (see SimModule::SetFreeText)
    UndecodablePdu, // a PDU cut short after its first octet, which no decoder can read
    Silent,         // no answer at all
};

// The confirmation of a single-parameter command.
inline constexpr const char* kParameterConfirmation = "Parametr Zmieniony";

class SimModule : public Module {
public:
    // A module of `variant` whose SIM has `number` (empty: it answers from whatever number it was
    // sent to). Its image is that of the initial configuration unless one is given.
    explicit SimModule(module::Variant variant, std::string number = {},
                       std::optional<module::Image> image = std::nullopt);

    std::string Number() const override;
    std::vector<Answer> Answers(const std::string& destination, const std::string& text) override;
    void Attach(Outbox outbox) override;

    // The variant decides which GPRS messages and commands it takes. Switching brings the new
    // variant's firmware version and status version text; the image stays.
    module::Variant GetVariant() const;
    void SetVariant(module::Variant variant);

    module::Image GetImage() const;
    void SetImage(const module::Image& image);

    // What "STATUS" reports; the relays follow the relay commands, "TEST" clears the time since
    // the last test. By default: mains on, inputs and tamper closed, relays off, signal "20", and
    // the version "VADU-D A7" or "ZIZO-R A7"; a TRX1 sends none (its reply ends after output 2).
    module::StatusCodes GetStatus() const;
    void SetStatus(const module::StatusCodes& status);

    // Byte 1 of the "ODCZ1:" reply, two hex digits ("19" for a TRX1, "A7" for the GPRS variants),
    // and the network operator in bits 7..6 of byte 9 (0 PLUS GSM, 1 GSM IDEA, 2 ERA GSM, 3 none).
    std::string Firmware() const;
    void SetFirmware(const std::string& twoHexDigits);
    int NetworkOperator() const;
    void SetNetworkOperator(int bits);

    Misbehaviour GetMisbehaviour() const;
    void SetMisbehaviour(Misbehaviour m);
    // Every answer reaches the phone this long after the SMS that caused it (real SMS take
    // seconds to minutes).
    int AnswerDelayMs() const;
    void SetAnswerDelayMs(int ms);
    // The text of Misbehaviour::Ucs2Text.
    void SetFreeText(const std::string& utf8);
    // The answer to "NUMSN" (GPRS variants).
    std::string SerialNumber() const;
    void SetSerialNumber(const std::string& serial);

    // The SIM PIN last set by the "1" command (empty before).
    std::string SimPin() const;
    // Set by the registration command "x,?,2id", cleared when the own number arrives.
    bool Registering() const;
    // The number it answers from: its SIM's number, else the number the last SMS was sent to, else
    // "+48" and the nine digits of the object number held in its image.
    std::string OwnNumber() const;
    // Every SMS text the module received, in order.
    std::vector<std::string> Received() const;

    // Sends the empty SMS that asks for its own number (GPRS variants only; false for a TRX1 or
    // when no phone is attached).
    bool AskOwnNumber();
    // Sends an SMS of its own accord, after the answer delay unless `answer` names its own delay;
    // false when no phone is attached.
    bool Send(const Answer& answer);

private:
    using Clock = std::chrono::steady_clock;

    std::vector<Answer> handle(const std::string& text);                                    // lock_ held
    std::optional<std::string> configurationReply(const std::string& text);                 // lock_ held
    std::optional<std::string> parameterCommand(char command, const std::string& argument); // lock_ held
    std::string ownNumber() const;                                                          // lock_ held
    Answer delayed(Answer a) const;                                                         // lock_ held

    mutable std::mutex lock_;
    module::Variant variant_;
    std::string number_;
    std::string lastDestination_;
    module::Image image_;
    module::StatusCodes status_;
    std::string firmware_;
    int operator_ = 0;
    Misbehaviour misbehaviour_ = Misbehaviour::None;
    int answerDelayMs_ = 0;
    std::string freeText_ = "Moduł zgłasza: zażółć gęślą jaźń";
    std::string serial_ = "0012345678";
    std::string simPin_;
    bool registering_ = false;
    Clock::time_point pulseUntil_{};
    std::vector<std::string> received_;
    Outbox outbox_;
};

} // namespace sim
