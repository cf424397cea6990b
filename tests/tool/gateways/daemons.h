// Test peers for the SMS gateways: a program in its own process group, the simulated phone and
// module served by `trx1tool phonesim`, and smstools' smsd or gammu-smsd running in a temporary
// folder with that phone as its modem, each with its own configuration, log and pid file.
#pragma once

#include "temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gateway_testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: each daemon looks at its folders and its modem about once a second, and the machine
// may be busy.
constexpr auto kPatience = std::chrono::seconds(120);

using testing_support::fileText;
using testing_support::TempDir;

inline std::string findProgram(const std::string& name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin", "/sbin", "/bin"}) {
        const fs::path p = fs::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

// A program in its own process group, its standard output to `out` and its standard error to
// `err`; stopped with its children when the test ends.
class Process {
public:
    Process(const std::vector<std::string>& words, const fs::path& out, const fs::path& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        std::vector<std::string> copy = words;
        std::vector<char*> argv;
        for (std::string& w : copy)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { Stop(); }
    // Waits for the program to end; gives its exit status (-1 when a signal ended it).
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return pid_ > 0; }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ::kill(-pid_, SIGKILL); // children left behind
            pid_ = -1;
            return false;
        }
        return true;
    }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        // A daemon finishes what it does with its modem first; then it is made to stop.
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (i == 199) {
                ::kill(-pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        ::kill(-pid_, SIGKILL);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Waits for `done` on a file's text, looking again every tenth of a second, up to kPatience.
inline bool waitForFile(const fs::path& p, const std::function<bool(const std::string&)>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        if (done(fileText(p))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The simulated phone and module in their own process, telling every SMS in and out on stderr.
struct SimulatedModem {
    fs::path out, err;
    std::unique_ptr<Process> process;
    std::string device;

    // `number` empty: the module answers whatever number it is sent to.
    SimulatedModem(const std::string& trx1tool, const fs::path& dir, const std::string& variant,
                   const std::string& number)
        : out(dir / "phonesim.out"), err(dir / "phonesim.err") {
        std::vector<std::string> words{trx1tool, "phonesim", "--module", variant, "--verbose"};
        if (!number.empty()) words.insert(words.end(), {"--number", number});
        process = std::make_unique<Process>(words, out, err);
        if (waitForFile(out, [](const std::string& t) { return t.find('\n') != std::string::npos; })) {
            const std::string text = fileText(out);
            device = text.substr(0, text.find('\n'));
        }
    }
    // The texts the simulated phone took for sending, as its decoder read them.
    std::string Log() const { return fileText(err); }
};

enum class Daemon { Smstools, Gammu };

inline std::string nameOf(Daemon d) {
    return d == Daemon::Smstools ? "smstools" : "gammu-smsd";
}

// One daemon on the simulated modem, with its folders, configuration, log and pid file in `dir`.
struct Gateway {
    Daemon daemon;
    fs::path dir;
    std::unique_ptr<Process> process;
    std::string spec; // what --gateway takes
    fs::path log;

    Gateway(Daemon d, const fs::path& base, const std::string& binary, const std::string& device)
        : daemon(d), dir(base / nameOf(d)) {
        fs::create_directories(dir);
        log = dir / "daemon.log";
        if (d == Daemon::Smstools) {
            for (const char* sub : {"outgoing", "incoming", "checked", "failed", "sent"})
                fs::create_directories(dir / sub);
            std::ofstream conf(dir / "smsd.conf");
            conf << "devices = GSM1\n"
                 << "outgoing = " << (dir / "outgoing").string() << "\n"
                 << "checked = " << (dir / "checked").string() << "\n"
                 << "incoming = " << (dir / "incoming").string() << "\n"
                 << "failed = " << (dir / "failed").string() << "\n"
                 << "sent = " << (dir / "sent").string() << "\n"
                 << "logfile = " << log.string() << "\n"
                 << "loglevel = 7\n"
                 << "delaytime = 1\n"
                 << "autosplit = 0\n"
                 << "\n[GSM1]\n"
                 << "device = " << device << "\n"
                 << "incoming = yes\n"
                 << "baudrate = 115200\n";
            conf.close();
            process = std::make_unique<Process>(
                std::vector<std::string>{binary, "-t", "-c" + (dir / "smsd.conf").string(),
                                         "-p" + (dir / "smsd.pid").string(),
                                         "-i" + (dir / "smsd.working").string()},
                dir / "stdout", dir / "stderr");
            spec = "smstools:" + dir.string();
        } else {
            for (const char* sub : {"outbox", "inbox", "sent", "error"})
                fs::create_directories(dir / sub);
            std::ofstream conf(dir / "smsdrc");
            conf << "[gammu]\n"
                 << "device = " << device << "\n"
                 << "connection = at\n"
                 << "\n[smsd]\n"
                 << "service = files\n"
                 << "logfile = " << log.string() << "\n"
                 << "debuglevel = 1\n"
                 << "inboxpath = " << (dir / "inbox").string() << "/\n"
                 << "outboxpath = " << (dir / "outbox").string() << "/\n"
                 << "sentsmspath = " << (dir / "sent").string() << "/\n"
                 << "errorsmspath = " << (dir / "error").string() << "/\n"
                 << "inboxformat = unicode\n"
                 << "checksecurity = 0\n"
                 << "commtimeout = 1\n"
                 << "receivefrequency = 1\n"
                 << "statusfrequency = 0\n"
                 << "loopsleep = 1\n";
            conf.close();
            process =
                std::make_unique<Process>(std::vector<std::string>{binary, "-c", (dir / "smsdrc").string(),
                                                                   "-p", (dir / "smsd.pid").string()},
                                          dir / "stdout", dir / "stderr");
            spec = "gammu-smsd:" + (dir / "outbox").string() + "," + (dir / "inbox").string();
        }
    }
    std::string Log() const { return fileText(log) + fileText(dir / "stdout") + fileText(dir / "stderr"); }
};

} // namespace gateway_testing
