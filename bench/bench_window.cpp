// Start-up figures of the main window: the time from process start to the window shown and idle, the
// processor time used until then (steadier than the clock on a busy machine), and
// the peak memory (maximum resident set) at that moment, each against a bare Qt window built with the
// same number of widgets of each kind, in the same run.
// Usage: bench_window [rounds]            (default 11; the platform is whatever QT_QPA_PLATFORM says)
//        bench_window --child window       (one start of the main window; prints its figures)
//        bench_window --child bare K=N...  (one start of the bare window with N widgets of kind K)
#include "app/tform1.h"
#include "widgets/controls.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The kinds counted, most derived first. A list that takes typed text is a kind of its own (it carries a
// line edit and a completer); that line edit is part of it, not an edit field of its own (nullptr). So is
// a menu bar (it carries an extension button, whose icon it reads from image files when it is made), and
// that button is part of it.
const char* kindOf(const QWidget* w) {
    if (qobject_cast<const QMenuBar*>(w)) return "menubar";
    if (qobject_cast<const QMenu*>(w)) return "menu";
    if (qobject_cast<const QToolButton*>(w) && qobject_cast<const QMenuBar*>(w->parentWidget()))
        return nullptr;
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return box->isEditable() ? "combo-edit" : "combo";
    if (qobject_cast<const QLineEdit*>(w))
        return qobject_cast<const QComboBox*>(w->parentWidget()) ? nullptr : "edit";
    if (qobject_cast<const QCheckBox*>(w)) return "check";
    if (qobject_cast<const QRadioButton*>(w)) return "radio";
    if (qobject_cast<const QPushButton*>(w)) return "button";
    if (qobject_cast<const QLabel*>(w)) return "label";
    if (qobject_cast<const QGroupBox*>(w)) return "group";
    if (qobject_cast<const QTabWidget*>(w)) return "tabs";
    if (qobject_cast<const QFrame*>(w)) return "frame";
    return "widget";
}

class Quiet : public app::Prompter {
public:
    void Message(const QString&) override {}
    void Information(const QString&) override {}
    bool Question(const QString&, const QString&) override { return false; }
    int Window(QDialog&) override { return 0; }
    QString FileName(app::FileDialog, const QString&, const QString&, int) override { return {}; }
};

// Shows `w` and returns once it has been painted and the event loop is about to sleep.
void showAndWaitIdle(QWidget& w) {
    w.show();
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&] {
                         if (w.isVisible() && !w.visibleRegion().isEmpty()) loop.quit();
                     });
    loop.exec();
}

long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The processor time this process has used so far (user and system), in microseconds: unlike the
// time on the clock, it does not grow with what else the machine runs.
long cpuMicroseconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000L + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

int childWindow() {
    // As the program starts it.
    widgets::useLayoutFont();
    Quiet quiet;
    app::TForm1 form;
    form.SetPrompter(&quiet);
    showAndWaitIdle(form);
    // Said at once: counting the widgets is the benchmark's work, not the window's.
    std::printf("READY %ld %ld\n", peakKiB(), cpuMicroseconds());
    std::fflush(stdout);
    std::map<std::string, int> census;
    int items = 0;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        if (const char* kind = kindOf(w)) ++census[kind];
        if (const auto* box = qobject_cast<const QComboBox*>(w)) items += box->count();
    }
    std::printf("CENSUS");
    for (const auto& [kind, count] : census)
        std::printf(" %s=%d", kind.c_str(), count);
    std::printf(" items=%d\n", items);
    std::fflush(stdout);
    return 0;
}

int childBare(const std::vector<std::string>& args) {
    std::map<std::string, int> census;
    for (const std::string& a : args) {
        const auto eq = a.find('=');
        if (eq != std::string::npos) census[a.substr(0, eq)] = std::atoi(a.c_str() + eq + 1);
    }
    QMainWindow window;
    if (census["menubar"] > 0) {
        for (int i = 0; i < census["menu"]; ++i)
            window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i + 1));
    }
    auto* tabs = new QTabWidget;
    window.setCentralWidget(tabs);
    window.setStatusBar(new QStatusBar);
    std::vector<QGridLayout*> pages;
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget;
        pages.push_back(new QGridLayout(page));
        tabs->addTab(page, QStringLiteral("Strona %1").arg(i + 1));
    }
    const int combos = std::max(1, census["combo"] + census["combo-edit"]);
    const int itemsEach = census["items"] / combos;
    int n = 0;
    const auto place = [&](QWidget* w) {
        QGridLayout* g = pages[static_cast<std::size_t>(n % 4)];
        g->addWidget(w, n / 40, (n / 4) % 10);
        ++n;
    };
    for (const auto& [kind, count] : census) {
        for (int i = 0; i < count; ++i) {
            if (kind == "combo" || kind == "combo-edit") {
                auto* box = new QComboBox;
                box->setEditable(kind == "combo-edit");
                for (int k = 0; k < itemsEach; ++k)
                    box->addItem(QString::number(k));
                place(box);
            } else if (kind == "edit") {
                place(new QLineEdit(QStringLiteral("+48000000000")));
            } else if (kind == "check") {
                place(new QCheckBox);
            } else if (kind == "radio") {
                place(new QRadioButton(QStringLiteral("Zw.")));
            } else if (kind == "button") {
                place(new QPushButton(QStringLiteral("Programuj")));
            } else if (kind == "label") {
                place(new QLabel(QStringLiteral("Etykieta:")));
            } else if (kind == "group") {
                place(new QGroupBox(QStringLiteral("Grupa")));
            } else if (kind == "frame") {
                place(new QFrame);
            } else if (kind == "widget") {
                place(new QWidget);
            }
        }
    }
    showAndWaitIdle(window);
    const long peak = peakKiB();
    std::printf("READY %ld %ld\n", peak, cpuMicroseconds());
    std::fflush(stdout);
    return 0;
}

struct Start {
    bool ready = false; // the child showed its window and said so
    double ms = 0;
    long peakKiB = 0;
    double cpuMs = 0; // processor time of the start, as the child measured it
    std::string line;
    std::string rest; // what the child wrote after its first line
};

// Starts this program with `args` and measures the time until it reports that it is ready.
Start run(const char* self, std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(self)};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto started = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        close(out[0]);
        close(out[1]);
        return {};
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Start s;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        s.line += c;
    s.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    while (read(out[0], &c, 1) == 1)
        s.rest += c;
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long cpu = 0;
    s.ready = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
              std::sscanf(s.line.c_str(), "READY %ld %ld", &s.peakKiB, &cpu) == 2;
    s.cpuMs = static_cast<double>(cpu) / 1000;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--child") {
        QApplication application(argc, argv);
        if (args[1] == "window") return childWindow();
        return childBare({args.begin() + 2, args.end()});
    }
    const int rounds = args.empty() ? 11 : std::max(1, std::atoi(args[0].c_str()));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A start that shows no window (no display, a missing platform plugin) measures nothing.
    const auto fail = [&](const char* which) {
        std::fprintf(stderr,
                     "bench_window: the %s could not be started on platform \"%s\" (is there a display? "
                     "run under xvfb-run or with QT_QPA_PLATFORM=offscreen)\n",
                     which, platform.isEmpty() ? "default" : platform.constData());
        return 1;
    };
    // Every start of the main window finds the same empty configuration folder: the first start of the
    // program, as an installer meets it.
    const QTemporaryDir configHome;
    if (!configHome.isValid()) {
        std::fprintf(stderr, "bench_window: no temporary folder for the configuration\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    // The census of the main window decides what the bare window holds: "CENSUS kind=count ... items=n".
    const Start first = run(argv[0], {"--child", "window"});
    if (!first.ready || first.rest.rfind("CENSUS ", 0) != 0) return fail("main window");
    std::string census = first.rest.substr(7);
    while (!census.empty() && census.back() == '\n')
        census.pop_back();
    std::vector<std::string> bareArgs{"--child", "bare"};
    {
        std::size_t from = 0;
        while (from < census.size()) {
            const std::size_t to = census.find(' ', from);
            bareArgs.push_back(census.substr(from, to - from));
            from = to == std::string::npos ? census.size() : to + 1;
        }
    }
    std::vector<double> windowMs, bareMs, windowKiB, bareKiB, windowCpu, bareCpu;
    for (int i = 0; i < rounds; ++i) {
        const Start w = run(argv[0], {"--child", "window"});
        if (!w.ready) return fail("main window");
        const Start b = run(argv[0], bareArgs);
        if (!b.ready) return fail("bare window");
        windowMs.push_back(w.ms);
        bareMs.push_back(b.ms);
        windowKiB.push_back(static_cast<double>(w.peakKiB));
        bareKiB.push_back(static_cast<double>(b.peakKiB));
        windowCpu.push_back(w.cpuMs);
        bareCpu.push_back(b.cpuMs);
    }
    std::printf("main window census: %s\n", census.c_str());
    std::printf("platform: %s, %d rounds, medians\n", platform.isEmpty() ? "default" : platform.constData(),
                rounds);
    const double wm = median(windowMs), bm = median(bareMs), wk = median(windowKiB), bk = median(bareKiB);
    std::printf("start to shown and idle: main window %.1f ms, bare window %.1f ms, ratio %.2f\n", wm, bm,
                wm / bm);
    const double wc = median(windowCpu), bc = median(bareCpu);
    std::printf("processor time to idle:  main window %.1f ms, bare window %.1f ms, ratio %.2f\n", wc, bc,
                wc / bc);
    std::printf("peak memory (max RSS):   main window %.1f MiB, bare window %.1f MiB, ratio %.2f\n",
                wk / 1024, bk / 1024, wk / bk);
    return 0;
}
