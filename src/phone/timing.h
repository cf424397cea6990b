// The protocol's waits. The product uses the defaults; tests shorten them so that the long waits
// (answer timer, send guard, baud-rate search) pass quickly, without touching what they count.
#pragma once

namespace phone {

struct Timing {
    // Timer2: the answer time-out of NaPort. It also runs once from start-up.
    int answerTimeoutMs = 4000;
    // Timer1: the send guard that enables the window again after a send.
    int sendGuardMs = 3000;
    // One slice of Delay. Delay(n) runs ceil(round(n / 20) / 20) slices: its loop counts in steps
    // of 20 over n / 20, so Delay(4000) pauses ten slices (about 200 ms), not 4000 ms.
    int sliceMs = 20;
    // The blind pause after a fixed-rate probe found no modem, before the port is closed.
    int probeFailPauseMs = 200;
    // The longest wait for the phone's "> " prompt after AT+CMGS before the PDU is written anyway.
    int promptTimeoutMs = 2000;
};

} // namespace phone
