// The gateways end to end with the real daemons: `trx1tool phonesim --module` serves a simulated
// phone with a module behind it on a pseudo-terminal, smstools' smsd or gammu-smsd runs in a
// temporary folder with that terminal as its modem, and the transport writes the daemon's spool,
// the daemon sends through the simulated phone, the module answers, the daemon stores the answer
// and the transport reads it. Skipped, with the reason, where a daemon is not installed.
#include "tool.h"
#include "transport.h"

#include "files/record.h"
#include "module/model.h"

#include "gateways/daemons.h"

#include <gtest/gtest.h>

namespace {

using namespace gateway_testing;
using tool::Received;

constexpr const char* kModule = "+48500600700";

std::string describe(const SimulatedModem& modem, const Gateway& gateway) {
    return "\n--- phonesim ---\n" + modem.Log() + "\n--- " + nameOf(gateway.daemon) + " ---\n" +
           gateway.Log();
}

class GatewayRoundTrip : public ::testing::TestWithParam<Daemon> {
protected:
    void SetUp() override {
        const std::string program = GetParam() == Daemon::Smstools ? "smsd" : "gammu-smsd";
        binary_ = findProgram(program);
        if (binary_.empty())
            GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs smstools and gammu-smsd)";
        ASSERT_FALSE(dir_.path().empty());
    }

    std::string binary_;
    TempDir dir_;
};

TEST_P(GatewayRoundTrip, TheModuleGetsWhatIsSentAndItsReplyIsRead) {
    SimulatedModem modem(TRX1TOOL, dir_.path(), "trx1", kModule);
    ASSERT_FALSE(modem.device.empty()) << modem.Log();
    Gateway gateway(GetParam(), dir_.path(), binary_, modem.device);
    ASSERT_TRUE(gateway.process->Started());

    std::unique_ptr<tool::Transport> transport =
        GetParam() == Daemon::Smstools ? tool::openSmstools(gateway.spec.substr(gateway.spec.find(':') + 1))
                                       : tool::openGammuSmsd(gateway.spec.substr(gateway.spec.find(':') + 1));

    // A text with characters whose GSM and ASCII codes differ: the module must get the same
    // septets as from the window's phone, which the simulated phone reads back as the same text.
    const std::string parameter = "\"X,?,[a]_$@\"";
    transport->send(kModule, parameter);
    EXPECT_TRUE(waitForFile(modem.err, [&](const std::string& log) {
        return log.find(std::string("SMS to ") + kModule + ": " + parameter + "\n") != std::string::npos;
    })) << describe(modem, gateway);

    // A read request and the module's reply through the daemon's incoming folder.
    transport->send(kModule, "ODCZ1");
    const auto isReply = [](const Received& r) { return r.text.rfind("ODCZ1:", 0) == 0; };
    const std::optional<Received> reply = transport->receive(kModule, isReply, Clock::now() + kPatience);
    ASSERT_TRUE(reply) << describe(modem, gateway);
    EXPECT_TRUE(tool::sameSubscriber(reply->sender, kModule)) << reply->sender;
    EXPECT_EQ(reply->text.size(), 6u + 150u) << reply->text;
    // The text as the simulated phone stored it for the module: the phone link would read the same.
    EXPECT_NE(modem.Log().find(": " + reply->text + "\n"), std::string::npos) << describe(modem, gateway);
    EXPECT_TRUE(gateway.process->Running()) << describe(modem, gateway);
}

// trx1tool with `args` in its own process; gives its exit status, its output in `out`, `err`.
int runTrx1tool(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<std::string> words{TRX1TOOL};
    words.insert(words.end(), args.begin(), args.end());
    Process tool(words, out, err);
    return tool.Wait();
}

TEST_P(GatewayRoundTrip, ProgramVerifyAndStatusThroughTheCommand) {
    SimulatedModem modem(TRX1TOOL, dir_.path(), "zizo-r", kModule);
    ASSERT_FALSE(modem.device.empty()) << modem.Log();
    Gateway gateway(GetParam(), dir_.path(), binary_, modem.device);
    ASSERT_TRUE(gateway.process->Started());

    module::ModuleConfig config = module::ModuleConfig::initial();
    config.setText("IN3", "Q5");
    config.setText("Apeen", "apn.example");
    const files::Record record = files::saveRecord(config, module::Variant::ZizoR, false, false);
    const fs::path file = dir_.path() / "obiekt.gs2";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(record.data()), record.size());

    const fs::path out = dir_.path() / "out.txt", err = dir_.path() / "err.txt";
    ASSERT_EQ(runTrx1tool({"program", file.string(), "--variant", "zizo-r", "--object", kModule, "--gateway",
                           gateway.spec, "--verify", "--timeout", "120"},
                          out, err),
              0)
        << fileText(err) << describe(modem, gateway);
    EXPECT_EQ(fileText(out), std::string(kModule) + ": 3 messages sent, verified ZAP1,ZAP2,ZAN3\n");
    EXPECT_NE(fileText(err).find("handing messages to " + gateway.spec), std::string::npos) << fileText(err);

    ASSERT_EQ(
        runTrx1tool({"status", "--object", kModule, "--gateway", gateway.spec, "--json", "--timeout", "120"},
                    out, err),
        0)
        << fileText(err) << describe(modem, gateway);
    EXPECT_NE(fileText(out).find("\"version\": \"ZIZO-R A7\""), std::string::npos) << fileText(out);
    EXPECT_TRUE(gateway.process->Running()) << describe(modem, gateway);
}

INSTANTIATE_TEST_SUITE_P(Daemons, GatewayRoundTrip, ::testing::Values(Daemon::Smstools, Daemon::Gammu),
                         [](const ::testing::TestParamInfo<Daemon>& param) {
                             return param.param == Daemon::Smstools ? std::string("smstools")
                                                                    : std::string("gammu");
                         });

} // namespace
