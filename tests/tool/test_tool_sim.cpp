// `trx1tool phonesim --module` in its own process, driven by a plain AT client on its pseudo-terminal,
// with what it stores read back by `trx1tool decode-pdu` and `trx1tool status`.
#include "files/record.h"
#include "module/image.h"
#include "module/reply.h"
#include "pdu/encoder.h"
#include "run.h"

#include "temp_dir.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so the simulator gets this test process's environment unchanged.
extern char** environ;

namespace {

using module::ModuleConfig;
using module::Variant;
using testing_support::TempDir;
using testing_support::Terminal;

// The tool serving a phone: its standard output is read for the device path, its standard error
// goes to a file.
class PhoneSim {
public:
    // The simulator's standard output goes to a pipe, from which the device path is read. If pipe
    // fails, nothing is spawned and pid_ and out_ stay -1.
    PhoneSim(const std::vector<std::string>& args, const std::string& errFile) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        // The child keeps only the write end, which it uses as its standard output.
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> words{TRX1TOOL, "phonesim"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        // A spawn failure leaves pid_ at -1, so the destructor skips Stop.
        if (posix_spawn(&pid_, TRX1TOOL, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end. Without this, a read could never see end of file after
        // the simulator exits.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~PhoneSim() {
        // Stop sets pid_ to -1. A simulator a test already stopped is therefore not signalled or
        // waited for again.
        if (pid_ > 0) Stop();
        if (out_ >= 0) close(out_);
    }
    // Reads one byte at a time up to the first newline, waiting at most 20 s for each byte. On
    // timeout or end of file it returns the partial line, which the /dev/pts/ check rejects.
    std::string DevicePath() {
        std::string line;
        char c = 0;
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Sends the signal without waiting. The test reads the simulator's reaction from the terminal.
    void Signal(int sig) { kill(pid_, sig); }
    // Gives the simulator's exit code after SIGTERM, which the tests require to be 0. A death by
    // signal gives -1.
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Sends the command and reads until `end`, waiting at most 20 s. The default end is a reply's
// final OK. Callers pass the "> " prompt or a +CMTI notice when an exchange ends differently.
std::string Ask(Terminal& t, const std::string& command, const std::string& end = "\r\nOK\r\n") {
    t.Send(command);
    return t.ReadUntil(end, 20000);
}

// Sends an SMS as the program does; gives what the phone wrote up to its "OK".
std::string SendSms(Terminal& t, const std::string& number, const std::string& text) {
    // The send takes two steps: the length with AT+CMGS, then, after the "> " prompt, the PDU
    // ended by Ctrl-Z (0x1A).
    const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", number, text);
    Ask(t, "AT+CMGS=" + std::to_string(sms.length) + "\r", "> ");
    return Ask(t, sms.pdu + "\x1A");
}

// The PDU line the phone prints for AT+CMGR=index.
std::string ReadPdu(Terminal& t, int index) {
    // The PDU is the line after the +CMGR: header. An answer without a header gives an empty
    // string.
    const std::string read = Ask(t, "AT+CMGR=" + std::to_string(index) + "\r\n");
    const std::size_t header = read.find("+CMGR:");
    if (header == std::string::npos) return {};
    const std::size_t from = read.find("\r\n", header) + 2;
    return read.substr(from, read.find("\r\n", from) - from);
}

struct Output {
    int status;
    std::string out, err;
};

// Runs the tool in-process for decoding and reading, beside the separate simulator process.
Output Tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = tool::runTool(args, out, err);
    return {status, out.str(), err.str()};
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One VADU-D module answers STATUS with a stored reply. It takes a ZAD3 message and then returns
// the programmed bytes to ODCD3, with --verbose logging every SMS.
TEST(ToolPhoneSim, AVaduDModuleAnswersStatusAndTheGprsReadRequestWithWhatWasProgrammed) {
    TempDir dir;
    PhoneSim sim({"--module", "vadu-d", "--verbose"}, dir.file("err.txt"));
    const std::string path = sim.DevicePath();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    Terminal t(path);
    EXPECT_EQ(Ask(t, "AT\r"), "\r\nOK\r\n");

    // STATUS: a stored and announced status reply that decode-pdu and status read.
    const pdu::SubmitPdu status = pdu::SMSTextEncoder("", "+48601602603", "STATUS");
    Ask(t, "AT+CMGS=" + std::to_string(status.length) + "\r", "> ");
    // Reading up to the +CMTI notice takes in both the send confirmation and the announcement of
    // the stored reply. The whole string therefore fixes their order: +CMGS first, then message 1
    // stored.
    EXPECT_EQ(Ask(t, status.pdu + "\x1A", "+CMTI: \"SM\",1\r\n"),
              "\r\n+CMGS: 1\r\n\r\nOK\r\n\r\n+CMTI: \"SM\",1\r\n");
    const Output decoded = Tool({"decode-pdu", ReadPdu(t, 1), "--json"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_NE(decoded.out.find("\"sender\": \"+48601602603\""), std::string::npos) << decoded.out;
    // The status text is cut from the JSON up to its closing quote and handed to status unchanged.
    const std::size_t textAt = decoded.out.find("KAVLOR :");
    ASSERT_NE(textAt, std::string::npos) << decoded.out;
    const std::string text = decoded.out.substr(textAt, decoded.out.find('"', textAt) - textAt);
    const Output shown = Tool({"status", text});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out,
              "Wersja urządzenia: VADU-D A7\nZasilanie AC: OK\nWejście 1: ZWARTE\nWejście 2: ZWARTE\n"
              "Wejście 3: ZWARTE\nWejście 4: ZWARTE\nWejście 5: ZWARTE\nWejście 6: ZWARTE\n"
              "Wejście 7: ZWARTE\nWejście 8: ZWARTE\nSabotaż: ZWARTE\nMoc sygnału BTS: 20\n"
              "Czas od ostatniego testu (kwd): 00\nWyjście 1: WYŁĄCZONE\nWyjście 2: WYŁĄCZONE\n");

    // ZAD3, then ODCD3: the reply carries the programmed bytes.
    ModuleConfig c = ModuleConfig::initial();
    c.setText("Apeen", "m2m.example");
    c.setText("Porta", "2001");
    c.setText("MaskEdit2", "+48601602603");
    // ZAD3 is confirmed with +CMGS 2 and ends at OK, because no reply is stored for it, unlike
    // STATUS and ODCD3.
    EXPECT_EQ(
        SendSms(t, "+48601602603", module::programmingMessage(c, Variant::VaduD, module::Message::Zad3)),
        "\r\n+CMGS: 2\r\n\r\nOK\r\n");
    const pdu::SubmitPdu read = pdu::SMSTextEncoder("", "+48601602603", "ODCD3");
    Ask(t, "AT+CMGS=" + std::to_string(read.length) + "\r", "> ");
    EXPECT_EQ(Ask(t, read.pdu + "\x1A", "+CMTI: \"SM\",2\r\n"),
              "\r\n+CMGS: 3\r\n\r\nOK\r\n\r\n+CMTI: \"SM\",2\r\n");
    const Output reply = Tool({"decode-pdu", ReadPdu(t, 2)});
    ASSERT_EQ(reply.status, 0) << reply.err;
    // The reply must carry the hex of the image built from the same configuration, so what was
    // programmed is what is read back.
    EXPECT_NE(reply.out.find(
                  "text: ODCD3:" + module::imageHex(module::buildImage(c, Variant::VaduD), 127, 75) + "\n"),
              std::string::npos)
        << reply.out;

    // Stopping first waits for the simulator to exit, so its error file is complete before it is
    // read.
    EXPECT_EQ(sim.Stop(), 0);
    // --verbose: every SMS in and out, as text.
    const std::string err = FileText(dir.file("err.txt"));
    EXPECT_NE(err.find("phonesim: SMS to +48601602603: STATUS\n"), std::string::npos) << err;
    EXPECT_NE(err.find("phonesim: SMS in store 1: KAVLOR : ZAS:1"), std::string::npos) << err;
    EXPECT_NE(err.find("phonesim: SMS to +48601602603: ZAD3:"), std::string::npos) << err;
    EXPECT_NE(err.find("phonesim: SMS in store 2: ODCD3:"), std::string::npos) << err;
}

TEST(ToolPhoneSim, AModuleFromAConfigurationFileAnswersOnlyItsNumberAndAsksForItOnSigusr1) {
    TempDir dir;
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("LimitSms", 6);
    c.setText("Prog2", "+48123456789");
    const files::Record r = files::saveRecord(c, Variant::ZizoR);
    std::ofstream(dir.file("obiekt.gs2"), std::ios::binary)
        .write(reinterpret_cast<const char*>(r.data()), r.size());

    // --config supplies the settings the module replies with. --status sets the eight input
    // characters and the signal that its STATUS reply reports.
    PhoneSim sim({"--module", "zizo-r", "--number", "+48500600700", "--config", dir.file("obiekt.gs2"),
                  "--status", "inputs=1ZRxN00n,signal=07"},
                 dir.file("err.txt"));
    const std::string path = sim.DevicePath();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    Terminal t(path);

    // Another number: sent, never answered.
    EXPECT_EQ(SendSms(t, "+48111222333", "ODCZ1"), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
    const pdu::SubmitPdu request = pdu::SMSTextEncoder("", "+48500600700", "ODCZ1");
    Ask(t, "AT+CMGS=" + std::to_string(request.length) + "\r", "> ");
    // The counters differ: +CMGS counts every SMS sent (2 here, including the unanswered one),
    // while the store index counts only stored replies (1).
    EXPECT_EQ(Ask(t, request.pdu + "\x1A", "+CMTI: \"SM\",1\r\n"),
              "\r\n+CMGS: 2\r\n\r\nOK\r\n\r\n+CMTI: \"SM\",1\r\n");
    const Output parameters = Tool({"decode-pdu", ReadPdu(t, 1)});
    ModuleConfig loaded = ModuleConfig::initial();
    const std::size_t at = parameters.out.find("text: ");
    ASSERT_NE(at, std::string::npos) << parameters.out;
    // The text between "text: " and the newline is applied to a fresh initial configuration.
    // LimitSms 6 can only have come from the file given with --config.
    module::applyReply(parameters.out.substr(at + 6, parameters.out.find('\n', at) - at - 6), loaded);
    EXPECT_EQ(loaded.index("LimitSms"), 6);

    // The input characters from --status appear in order as WE1 to WE8, followed by the signal.
    SendSms(t, "+48500600700", "STATUS");
    const Output status = Tool({"decode-pdu", ReadPdu(t, 2)});
    EXPECT_NE(status.out.find("WE1:1  WE2:Z  WE3:R  WE4:x  WE5:N  WE6:0  WE7:0  WE8:n SAB:0 GSM:07"),
              std::string::npos)
        << status.out;

    // On SIGUSR1 the module sends a message from its own number unprompted, stored as message 3.
    // Its text is empty, as the checks below require.
    sim.Signal(SIGUSR1);
    EXPECT_EQ(t.ReadUntil("+CMTI: \"SM\",3\r\n", 20000), "\r\n+CMTI: \"SM\",3\r\n");
    const Output question = Tool({"decode-pdu", ReadPdu(t, 3)});
    EXPECT_NE(question.out.find("sender: +48500600700\n"), std::string::npos) << question.out;
    EXPECT_NE(question.out.find("text: \n"), std::string::npos) << question.out;
    EXPECT_EQ(sim.Stop(), 0);
}

// Wrong words are usage errors: exit 2 and a message naming the problem. An unreadable --config
// file is an input error with exit 1.
TEST(ToolPhoneSim, RefusesWrongModuleWords) {
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"phonesim", "--module", "voza-r"}, "unknown module 'voza-r' (trx1, vadu-d or zizo-r)"},
        {{"phonesim", "--module", "trx1", "--misbehave", "sulk"}, "unknown misbehaviour 'sulk'"},
        {{"phonesim", "--config", "x.gsm"}, "--config needs --module"},
        {{"phonesim", "--module", "trx1", "--number", "601602603"}, "--number takes +48 and nine digits"},
        {{"phonesim", "--module", "trx1", "--status", "inputs=123"},
         "--status inputs takes eight characters"},
        {{"phonesim", "--module", "trx1", "--status", "mood=1"}, "--status knows mains"},
    };
    for (const auto& c : cases) {
        const Output o = Tool(c.args);
        EXPECT_EQ(o.status, 2) << c.err;
        // Only the key part of each message is required, so surrounding wording and the usage text
        // may vary.
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
    const Output missing = Tool({"phonesim", "--module", "trx1", "--config", "/nonexistent/trx1/x.gsm"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read /nonexistent/trx1/x.gsm"), std::string::npos) << missing.err;
}

} // namespace
