// Programming and verifying simulated modules through the real SMS gateway daemons:
//
//   bench_gateways smstools|gammu [MODULES] [VARIANT]
//
// starts `trx1tool phonesim --module VARIANT` (its module answers every number, at once) and the
// daemon in a temporary folder with the simulated phone as its modem, then programs and verifies
// MODULES modules (default 10, numbers +48600000001 on) one after another, and prints the wall time,
// this process's CPU time, the time spent waiting for the daemon (inside the transport's receive)
// and the tool's own share of the wall time. The daemon's own pace (it looks at its folders and
// its modem about once a second) sets the wall time; nothing in the tool pauses.
#include "programming.h"
#include "tool.h"
#include "transport.h"

#include "gateways/daemons.h"

#include "module/model.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <sys/resource.h>

namespace {

using namespace gateway_testing;

// Counts the time the programming spends in the transport's calls.
class TimedTransport : public tool::Transport {
public:
    explicit TimedTransport(tool::Transport& inner) : inner_(inner) {}
    void send(const std::string& number, const std::string& text) override {
        const auto start = Clock::now();
        inner_.send(number, text);
        sending += Clock::now() - start;
        ++sent;
    }
    std::optional<tool::Received> receive(const std::string& number,
                                          const std::function<bool(const tool::Received&)>& wanted,
                                          tool::Clock::time_point deadline) override {
        const auto start = Clock::now();
        auto r = inner_.receive(number, wanted, deadline);
        waiting += Clock::now() - start;
        ++received;
        return r;
    }
    std::string name() const override { return inner_.name(); }

    Clock::duration sending{}, waiting{};
    int sent = 0, received = 0;

private:
    tool::Transport& inner_;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::string(argv[1]) != "smstools" && std::string(argv[1]) != "gammu")) {
        std::cerr << "usage: bench_gateways smstools|gammu [MODULES] [trx1|vadu-d|zizo-r]\n";
        return 2;
    }
    const Daemon daemon = std::string(argv[1]) == "smstools" ? Daemon::Smstools : Daemon::Gammu;
    const int modules = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string variantName = argc > 3 ? argv[3] : "trx1";
    const module::Variant variant = variantName == "vadu-d"   ? module::Variant::VaduD
                                    : variantName == "zizo-r" ? module::Variant::ZizoR
                                                              : module::Variant::Trx1;
    const std::string binary = findProgram(daemon == Daemon::Smstools ? "smsd" : "gammu-smsd");
    if (binary.empty()) {
        std::cerr << "bench_gateways: " << nameOf(daemon) << " is not installed\n";
        return 1;
    }
    TempDir dir;
    SimulatedModem modem(TRX1TOOL, dir.path(), variantName, "");
    if (modem.device.empty()) {
        std::cerr << "bench_gateways: phonesim did not start\n" << modem.Log();
        return 1;
    }
    Gateway gateway(daemon, dir.path(), binary, modem.device);
    const std::string where = gateway.spec.substr(gateway.spec.find(':') + 1);
    auto transport = daemon == Daemon::Smstools ? tool::openSmstools(where) : tool::openGammuSmsd(where);
    TimedTransport timed(*transport);
    std::ostringstream quiet;
    tool::Progress progress(quiet, false, true);

    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    int failed = 0;
    for (int i = 1; i <= modules; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "+486%08d", i);
        tool::ModuleJob job;
        job.object = number;
        job.variant = variant;
        job.config.setText("MaskEdit2", number);
        job.verify = true;
        job.timeout = std::chrono::seconds(120);
        const tool::ModuleResult result = tool::programModule(timed, job, progress);
        if (!result.ok()) {
            ++failed;
            std::cerr << number << ": " << result.error << "\n";
        }
    }
    const double wall = seconds(Clock::now() - start);
    const double cpu = cpuSeconds() - cpuStart;
    std::printf("%s, %d %s modules programmed and verified (%d failed): %d messages sent, %d replies\n",
                nameOf(daemon).c_str(), modules, variantName.c_str(), failed, timed.sent, timed.received);
    std::printf("wall %.2f s (%.2f s per module), tool CPU %.3f s (%.2f %% of wall)\n", wall, wall / modules,
                cpu, 100.0 * cpu / wall);
    std::printf("waiting for the daemon's replies %.2f s (%.1f %%), handing files over %.3f s (%.2f %%)\n",
                seconds(timed.waiting), 100.0 * seconds(timed.waiting) / wall, seconds(timed.sending),
                100.0 * seconds(timed.sending) / wall);
    return failed == 0 ? 0 : 1;
}
