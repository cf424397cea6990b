// Figures of a fleet run: N simulated ZIZO-R modules programmed and verified (three programming
// messages and three read requests each) with the simulator answering at once, measured with the
// product's own protocol waits:
//   SYMULATOR   the built-in simulated phone, in this process (its CPU time counts here too);
//   pty         `trx1tool phonesim --bank zizo-r` in its own process, reached through its
//               pseudo-terminal as a real phone would be (only the tool's CPU time counts here).
// For each: wall time, the process's CPU time (getrusage), the time spent inside the transport's
// send (until the phone's +CMGS answer) and receive (until the module's reply has come and been
// deleted from the phone), and the tool's own share of the wall time: what is not spent waiting there.
// Usage: bench_fleet [N] [symulator|pty|both]   (N = 100, both by default); exit status 1 when a
// module failed.
#include "fleet.h"
#include "run.h"
#include "tool.h"
#include "transport.h"

#include "files/record.h"
#include "module/model.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The transport the fleet uses, with a clock on every call: the time inside is the time spent
// waiting for the phone and the modules (and the link's own work while it waits, which is small).
class TimedTransport : public tool::Transport {
public:
    explicit TimedTransport(tool::Transport& inner) : inner_(inner) {}
    void send(const std::string& number, const std::string& text) override {
        const auto start = Clock::now();
        inner_.send(number, text);
        sending += Clock::now() - start;
        ++sends;
    }
    std::optional<tool::Received> receive(const std::string& number,
                                          const std::function<bool(const tool::Received&)>& wanted,
                                          tool::Clock::time_point deadline) override {
        const auto start = Clock::now();
        Clock::time_point taken{};
        auto r = inner_.receive(
            number,
            [&](const tool::Received& m) {
                const bool yes = wanted(m);
                if (yes) taken = Clock::now();
                return yes;
            },
            deadline);
        const auto end = Clock::now();
        receiving += end - start;
        if (r) {
            awaiting += taken - start;
            deleting += end - taken;
        }
        ++receives;
        return r;
    }
    std::string name() const override { return inner_.name(); }

    // Inside receive: until the reply was there and taken, and after that (deleting it from the phone).
    Clock::duration sending{}, receiving{}, awaiting{}, deleting{};
    int sends = 0, receives = 0;

private:
    tool::Transport& inner_;
};

struct Figures {
    double wall = 0, cpu = 0, sending = 0, receiving = 0, awaiting = 0, deleting = 0, connecting = 0;
    double programming = 0; // inside programModule, the transport included
    int sends = 0, receives = 0, failed = 0;
};

Figures runFleet(const std::filesystem::path& dir, const std::string& port, int n) {
    const std::string list = (dir / "list.csv").string();
    {
        std::ofstream out(list, std::ios::binary);
        out << "object,variant,file,MaskEditGlowny\n";
        for (int i = 0; i < n; ++i) {
            char object[32];
            std::snprintf(object, sizeof object, "+48500%06d", i);
            out << object << ",zizo-r,site.gs2,+44700" << (800000 + i) << '\n';
        }
    }
    std::ifstream in(list, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto rows = tool::parseFleetList(text, list);
    std::vector<std::string> warnings;
    tool::FleetSettings settings;
    settings.verify = true;
    settings.timeout = std::chrono::seconds(30);
    const auto jobs = tool::prepareFleet(rows, dir.string(), list, settings, warnings);
    const std::string journalFile = (dir / (port == "SYMULATOR" ? "sym.journal" : "pty.journal")).string();
    std::filesystem::remove(journalFile);
    tool::Journal journal(journalFile);

    tool::Args args;
    args.options["--port"] = port;
    std::ostringstream quiet;
    tool::Progress progress(quiet, false, true);
    std::vector<tool::Addressed> objects;
    for (const auto& j : jobs)
        objects.push_back({j.row.object, "zizo-r"});

    Figures f;
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    const auto transport = tool::openTransport(args, objects, progress);
    const auto t1 = Clock::now();
    TimedTransport timed(*transport);
    Clock::duration programming{};
    const auto outcomes = tool::runFleet(
        jobs, journal,
        [&](const tool::ModuleJob& job) {
            const auto start = Clock::now();
            tool::ModuleResult r = tool::programModule(timed, job, progress);
            programming += Clock::now() - start;
            return r;
        },
        [](const std::string&, bool) {});
    const auto t2 = Clock::now();
    f.cpu = cpuSeconds() - cpu0;
    f.connecting = seconds(t1 - t0);
    f.wall = seconds(t2 - t1);
    f.programming = seconds(programming);
    f.sending = seconds(timed.sending);
    f.receiving = seconds(timed.receiving);
    f.awaiting = seconds(timed.awaiting);
    f.deleting = seconds(timed.deleting);
    f.sends = timed.sends;
    f.receives = timed.receives;
    for (const auto& o : outcomes)
        if (o.status == tool::FleetStatus::Failed) {
            if (++f.failed == 1) std::fprintf(stderr, "%s: %s\n", o.object.c_str(), o.result.error.c_str());
        }
    return f;
}

void print(const char* what, int n, const Figures& f) {
    const double waiting = f.sending + f.receiving;
    std::printf("%s: %d modules (%d failed), connecting %.3f s\n", what, n, f.failed, f.connecting);
    std::printf("  wall %.3f s (%.1f ms per module), CPU %.3f s (%.1f %% of wall)\n", f.wall,
                1000 * f.wall / n, f.cpu, 100 * f.cpu / f.wall);
    std::printf(
        "  inside send %.3f s (%d sends, %.2f ms each), inside receive %.3f s (%d replies, %.2f ms each)\n",
        f.sending, f.sends, 1000 * f.sending / f.sends, f.receiving, f.receives,
        1000 * f.receiving / f.receives);
    std::printf("    of which awaiting the reply %.3f s (%.2f ms each), deleting it from the phone %.3f s "
                "(%.2f ms each)\n",
                f.awaiting, 1000 * f.awaiting / f.receives, f.deleting, 1000 * f.deleting / f.receives);
    std::printf("  waiting for the phone and the modules: %.1f %% of wall; the tool's own share: %.2f %%\n",
                100 * waiting / f.wall, 100 * (f.wall - waiting) / f.wall);
    std::printf(
        "    of which building and comparing the messages %.3f s, the fleet's list, journal (flushed to the "
        "disk after each module) and report %.3f s\n",
        f.programming - waiting, f.wall - f.programming);
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string mode = argc > 2 ? argv[2] : "both";
    if (n <= 0 || (mode != "symulator" && mode != "pty" && mode != "both")) {
        std::fprintf(stderr, "usage: bench_fleet [N] [symulator|pty|both]\n");
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-fleet-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    {
        module::ModuleConfig c = module::ModuleConfig::initial();
        c.setText("Prog1", "+48601602603");
        c.setText("Apeen", "m2m.example");
        const files::Record r = files::saveRecord(c, module::Variant::ZizoR);
        std::ofstream((dir / "site.gs2").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(r.data()), r.size());
    }

    int status = 0;
    // Figures of a run in which a module failed measure something else: the benchmark fails then.
    const auto report = [&](const std::string& what, const Figures& f) {
        print(what.c_str(), n, f);
        if (f.failed > 0) status = 1;
    };
    try {
        if (mode != "pty") report("SYMULATOR (in this process)", runFleet(dir, "SYMULATOR", n));
        if (mode != "symulator") {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) return 1;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
            char tool[] = TRX1TOOL;
            char command[] = "phonesim";
            char moduleOption[] = "--bank";
            char variant[] = "zizo-r";
            char* phonesimArgv[] = {tool, command, moduleOption, variant, nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, tool, &actions, nullptr, phonesimArgv, environ) != 0) return 1;
            close(pipeFds[1]);
            std::string path;
            char c = 0;
            while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
                path += c;
            try {
                report("trx1tool phonesim on " + path, runFleet(dir, path, n));
            } catch (...) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                throw;
            }
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            close(pipeFds[0]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fleet: %s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(dir);
    return status;
}
