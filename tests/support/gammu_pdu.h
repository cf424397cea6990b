// libgammu as an independent SMS codec to hold ours against, in tests and benchmarks.
#pragma once

#include <string>

namespace gammu_ref {

struct Message {
    bool ok = false;
    bool submit = false; // an SMS-SUBMIT (rather than a DELIVER or a report)
    std::string number;
    std::string text;
    std::string smsc;
};

// Decodes a hex PDU that begins with its service-centre field.
Message decode(const std::string& hex);

// Builds an SMS-DELIVER PDU (hex, service-centre field first) with the time stamp 2012-03-09 14:05:00.
// An empty service centre is written the way gammu writes it: "0181".
std::string encodeDeliver(const std::string& smsc, const std::string& number, const std::string& text);

// Builds an SMS-SUBMIT PDU as gammu's own AT driver would send it (hex, service-centre field first).
std::string encodeSubmit(const std::string& number, const std::string& text);

} // namespace gammu_ref
