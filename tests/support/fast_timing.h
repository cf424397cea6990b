// Protocol waits for tests: short enough for tests, long enough that a phone that answers is never
// taken for a silent one however busy the machine is. The product's own values stay in phone::Timing.
#pragma once

#include "phone/timing.h"

namespace testing_support {

inline phone::Timing FastTiming(int answerTimeoutMs = 2000) {
    phone::Timing t;
    t.answerTimeoutMs = answerTimeoutMs;
    t.sendGuardMs = 500;
    t.sliceMs = 1;
    t.probeFailPauseMs = 1;
    t.promptTimeoutMs = 5000;
    return t;
}

} // namespace testing_support
