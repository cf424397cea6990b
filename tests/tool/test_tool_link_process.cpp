// The installed command as an installer runs it: `trx1tool program|status --port DEVICE` in its own
// process, with the product's own waits, against `trx1tool phonesim --module` serving a simulated
// phone and module on a pseudo-terminal.
#include "files/record.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so the spawned tool gets this test process's environment unchanged.
extern char** environ;

namespace {

using testing_support::fileText;
using testing_support::TempDir;

// Builds a null-terminated argv whose pointers point into the buffers of `words`, so `words` must
// outlive the result and stay unchanged while it is in use. Taking `words` by non-const reference
// lets data() give the writable char* that argv needs.
std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

// trx1tool with `args`, its output and errors in files; gives its exit status.
int runTool(std::vector<std::string> args, const std::string& outFile, const std::string& errFile) {
    // argv[0] is the program path itself, as a shell would pass it.
    args.insert(args.begin(), TRX1TOOL);
    auto argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each stream goes to a file that is created or truncated on open. The tests reuse the same
    // out and err paths across runs, so each run replaces the previous run's text instead of
    // appending to it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, TRX1TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A spawn failure gives -1. That value differs from the tool's own codes 1 and 2, so no
    // assertion can mistake it for a real result.
    if (spawned != 0) return -1;
    int status = 0;
    // Blocks until the tool exits. A run that never ends hangs the test, so runs that are expected
    // to wait get a short --timeout.
    waitpid(pid, &status, 0);
    // A death by signal also gives -1 rather than a status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `trx1tool phonesim` serving until stopped; the first line of its output is the device.
class PhoneSim {
public:
    // Starts the simulator with its standard output on a pipe, for DevicePath to read. If pipe
    // fails, pid_ and out_ stay -1, nothing is spawned, and the device path comes back empty.
    PhoneSim(std::vector<std::string> args, const std::string& errFile) {
        int fds[2];
        if (pipe(fds) != 0) return;
        args.insert(args.begin(), {TRX1TOOL, "phonesim"});
        auto argv = argvOf(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The child closes its copy of the read end. The simulator then holds only the write end,
        // which it reaches as its standard output.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, TRX1TOOL, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end. Without this, a read could never see end of file after
        // the simulator exits.
        close(fds[1]);
        out_ = fds[0];
    }
    ~PhoneSim() {
        if (pid_ > 0) {
            // SIGTERM and then waitpid, so no simulator outlives the test or lingers unreaped. Its
            // exit status is ignored here.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    // Reads one byte at a time up to the first newline, waiting at most 20 s for each byte, so
    // nothing after the first line is consumed. On timeout, error or end of file it returns the
    // partial line, which the callers' /dev/pts/ prefix check then rejects.
    std::string DevicePath() {
        std::string line;
        char c = 0;
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(ToolLinkProcess, ProgramVerifyAndStatusOfAVaduDThroughItsPort) {
    TempDir dir;
    PhoneSim sim({"--module", "vadu-d", "--number", "+48500600710", "--status", "mains=0,signal=17"},
                 dir.file("sim.txt"));
    const std::string device = sim.DevicePath();
    // rfind(prefix, 0) == 0 is a starts-with test. On failure the simulator's own error file is
    // printed with the path.
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0U) << device << fileText(dir.file("sim.txt"));

    module::ModuleConfig config = module::ModuleConfig::initial();
    config.setText("IN3", "Q5");
    config.setText("Apeen", "apn.example");
    // The record is written as raw bytes, the form the tool reads as a configuration file.
    const files::Record record = files::saveRecord(config, module::Variant::VaduD, false, false);
    std::ofstream(dir.file("a.gs1"), std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), record.size());

    const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    ASSERT_EQ(runTool({"program", dir.file("a.gs1"), "--variant", "vadu-d", "--object", "+48500600710",
                       "--port", device, "--verify"},
                      out, err),
              0)
        << fileText(err);
    EXPECT_EQ(fileText(out), "+48500600710: 3 messages sent, verified ZAP1,ZAP2,ZAD3\n");
    // Standard error is no terminal: the progress comes as plain lines.
    EXPECT_NE(fileText(err).find("\nwaiting for the ODCD3 reply from +48500600710\n"), std::string::npos)
        << fileText(err);

    ASSERT_EQ(runTool({"status", "--object", "+48500600710", "--port", device, "--json"}, out, err), 0)
        << fileText(err);
    const std::string status = fileText(out);
    EXPECT_NE(status.find("\"signal\": \"17\""), std::string::npos) << status;
    EXPECT_NE(status.find("\"version\": \"VADU-D A7\""), std::string::npos) << status;
    EXPECT_EQ(fileText(err), "") << "--json keeps progress off standard error too";

    // Another number has no module behind it: nothing answers within the time-out.
    EXPECT_EQ(runTool({"status", "--object", "+48500600711", "--port", device, "--timeout", "1"}, out, err),
              1);
    // Only the last message is compared. The substring from the last "trx1tool status:" skips any
    // progress lines printed before it.
    EXPECT_EQ(fileText(err).substr(fileText(err).rfind("trx1tool status:")),
              "trx1tool status: no status from +48500600711 within 1 s\n");
    EXPECT_EQ(fileText(out), "");
}

// A bank of modules behind one phone, each answering from its own number with its own variant.
TEST(ToolLinkProcess, ABankOfModulesEachAnsweringForItself) {
    TempDir dir;
    // A number not listed here, like the one programmed below, is answered as the leading variant.
    // Listed numbers answer as their own variant, and the :silent entry never replies, as the last
    // run shows.
    PhoneSim sim({"--bank", "trx1,+48500600721=zizo-r,+48500600722=trx1:silent"}, dir.file("sim.txt"));
    const std::string device = sim.DevicePath();
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0U) << device << fileText(dir.file("sim.txt"));
    const files::Record record = files::saveRecord(module::ModuleConfig::initial(), module::Variant::Trx1);
    std::ofstream(dir.file("a.gsm"), std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), record.size());
    const std::string out = dir.file("out.txt"), err = dir.file("err.txt");

    ASSERT_EQ(runTool({"status", "--object", "+48500600721", "--port", device, "--json"}, out, err), 0)
        << fileText(err);
    EXPECT_NE(fileText(out).find("\"version\": \"ZIZO-R A7\""), std::string::npos) << fileText(out);

    ASSERT_EQ(runTool({"program", dir.file("a.gsm"), "--variant", "trx1", "--object", "+48500600720",
                       "--port", device, "--verify", "--quiet"},
                      out, err),
              0)
        << fileText(err);
    EXPECT_EQ(fileText(out), "+48500600720: 2 messages sent, verified ZAP1,ZAP2\n");
    EXPECT_EQ(fileText(err), "") << "--quiet";

    EXPECT_EQ(runTool({"program", dir.file("a.gsm"), "--variant", "trx1", "--object", "+48500600722",
                       "--port", device, "--verify", "--quiet", "--timeout", "1"},
                      out, err),
              1);
    // With --quiet the only error text is the failure line, so it is compared whole.
    EXPECT_EQ(fileText(err), "trx1tool program: +48500600722: no ODCZ1 reply from +48500600722 within 1 s\n");
}

} // namespace
