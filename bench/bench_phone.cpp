// Figures of the phone link, measured on the real main window (offscreen) with the product's own
// timings:
//   idle      the program's CPU time over 10 s while connected to `trx1tool phonesim` in its own
//             process, and over 10 s after that process was killed (the device vanished);
//   latency   the time from the last byte of a "+CMTI:" line written to the pseudo-terminal to the
//             program's "AT+CMGR=" command arriving back at the simulated phone, over N indications.
// Usage: bench_phone [idle] [latency [N]]   (both by default, N = 1000)
#include "app/tform1.h"
#include "sim/sim_phone.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class QuietPrompter : public app::Prompter {
public:
    void Message(const QString& text) override { messages.push_back(text.toStdString()); }
    void Information(const QString&) override {}
    bool Question(const QString&, const QString&) override { return false; }
    // The message window is counted, not shown: closed unanswered, it deletes nothing.
    int Window(QDialog&) override {
        ++windows;
        return 0;
    }
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }
    std::vector<std::string> messages;
    int windows = 0;
};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until `done` holds, looking each time the loop is about to sleep, so that
// the waiting adds no wake-ups of its own to what is measured.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    bool timedOut = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&] {
                         if (done()) loop.quit();
                     });
    QTimer::singleShot(timeoutMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    return !timedOut && done();
}

// Runs the event loop for `ms` milliseconds, as the idle program does.
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool connect(app::TForm1& form, const std::string& path) {
    form.TabSheet1->Port->setEditText(QString::fromStdString(path));
    form.TabSheet1->ButtonInit->click();
    return form.Panel(0).toStdString() == phone::texts::kConnected;
}

int idle() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    char tool[] = TRX1TOOL;
    char command[] = "phonesim";
    char* argv[] = {tool, command, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, tool, &actions, nullptr, argv, environ) != 0) return 1;
    close(pipeFds[1]);
    std::string path;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        path += c;

    QuietPrompter prompter;
    app::TForm1 form;
    form.SetPrompter(&prompter);
    form.show();
    if (!connect(form, path)) {
        std::fprintf(stderr, "not connected to %s\n", path.c_str());
        return 1;
    }
    idleFor(500); // settle
    double before = cpuSeconds();
    idleFor(10000);
    const double connected = cpuSeconds() - before;

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!pumpUntil([&] { return !form.Link().VaComm1.IsOpen(); }, 5000)) {
        std::fprintf(stderr, "the vanished device was not noticed\n");
        return 1;
    }
    before = cpuSeconds();
    idleFor(10000);
    const double vanished = cpuSeconds() - before;
    std::printf("idle connected: %.4f s CPU in 10 s\n", connected);
    std::printf("after the device vanished: %.4f s CPU in 10 s (reported %zu time(s): %s)\n", vanished,
                prompter.messages.size(), prompter.messages.empty() ? "" : prompter.messages[0].c_str());
    close(pipeFds[0]);
    return 0;
}

int latency(int count) {
    sim::PhoneOptions options;
    options.capacity = count + 10;
    sim::SimPhone phone(std::make_unique<sim::EchoModule>(), options);
    std::mutex m;
    Clock::time_point indicated;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(count));
    phone.OnIndication = [&](int) {
        std::lock_guard lk(m);
        indicated = Clock::now();
    };
    phone.OnCommand = [&](const std::string& command) {
        if (command.rfind("AT+CMGR=", 0) != 0) return;
        const auto now = Clock::now();
        std::lock_guard lk(m);
        samples.push_back(std::chrono::duration<double, std::micro>(now - indicated).count());
    };

    QuietPrompter prompter;
    app::TForm1 form;
    form.SetPrompter(&prompter);
    form.show();
    if (!connect(form, phone.DevicePath())) return 1;
    for (int i = 0; i < count; ++i) {
        phone.StoreMessage("+48600123456", "Alarm wejscie " + std::to_string(i % 8 + 1));
        // The next indication once this one's message has been read and handled.
        if (!pumpUntil([&] { return prompter.windows == i + 1 && form.Link().ResultCode == "OK"; }, 10000)) {
            std::fprintf(stderr, "indication %d was not answered\n", i);
            return 1;
        }
    }
    std::vector<double> sorted;
    {
        std::lock_guard lk(m);
        sorted = samples;
    }
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    std::printf(
        "+CMTI -> AT+CMGR over %zu indications: median %.0f us, p90 %.0f us, p99 %.0f us, max %.0f us\n",
        sorted.size(), at(0.5), at(0.9), at(0.99), sorted.back());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The window's settings and default files go to a folder of their own, not the user's.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool all = args.empty();
    int rc = 0;
    if (all || std::find(args.begin(), args.end(), "idle") != args.end()) rc |= idle();
    const auto it = std::find(args.begin(), args.end(), "latency");
    if (all || it != args.end()) {
        int count = 1000;
        if (it != args.end() && it + 1 != args.end()) count = std::max(1, std::atoi((it + 1)->c_str()));
        rc |= latency(count);
    }
    return rc;
}
