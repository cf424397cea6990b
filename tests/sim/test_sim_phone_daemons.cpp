// What SMS gateway daemons (smstools' smsd, gammu-smsd) ask a modem before and while they use it:
// identification, storage and character-set queries, several commands on one line, and reading
// from a memory other than the one messages arrive in.
#include "sim/sim_phone.h"
#include "sim/sms.h"

#include "terminal.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Terminal;

constexpr const char* kOk = "\r\nOK\r\n";
constexpr const char* kError = "\r\nERROR\r\n";

// Sends one command line and reads up to its final result line.
std::string Ask(Terminal& t, const std::string& command) {
    t.Send(command + "\r");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string out;
    const auto final = [&] {
        if (out.size() < 2 || !out.ends_with("\r\n")) return false;
        const std::size_t start = out.rfind("\r\n", out.size() - 3);
        const std::string last = out.substr(start == std::string::npos ? 0 : start + 2);
        return last == "OK\r\n" || last == "ERROR\r\n" || last.starts_with("+CMS ERROR:");
    };
    while (!final()) {
        const std::string chunk = t.ReadSome(deadline);
        if (chunk.empty()) break;
        out += chunk;
    }
    return out;
}

TEST(SimPhoneForDaemons, AnswersTheQueriesOfAGateway) {
    sim::SimPhone phone;
    Terminal t(phone.DevicePath());
    const struct {
        const char* command;
        std::string answer;
    } dialogue[] = {
        // command                     answer
        {"ATI", "\r\nTRX1 SIMULATOR\r\n" + std::string(kOk)},
        {"AT+CGMI", "\r\nTRX1 SIMULATOR\r\n" + std::string(kOk)},
        {"AT+CGMM", "\r\nPHONESIM\r\n" + std::string(kOk)},
        {"AT+CGSN", "\r\n356938035643809\r\n" + std::string(kOk)},
        {"AT+CIMI", "\r\n260021234567890\r\n" + std::string(kOk)},
        {"AT+CSCA?", "\r\n+CSCA: \"+48601000310\",145\r\n" + std::string(kOk)},
        {"AT+CSCS=?", "\r\n+CSCS: (\"GSM\",\"IRA\",\"UCS2\")\r\n" + std::string(kOk)},
        {"AT+CSCS?", "\r\n+CSCS: \"GSM\"\r\n" + std::string(kOk)},
        {"AT+CSCS=\"UCS2\"", kOk},
        {"AT+CSCS?", "\r\n+CSCS: \"UCS2\"\r\n" + std::string(kOk)},
        {"AT+CNMI=?", "\r\n+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)\r\n" + std::string(kOk)},
        {"AT+CFUN?", "\r\n+CFUN: 1\r\n" + std::string(kOk)},
        {"AT+CBC", "\r\n+CBC: 0,100\r\n" + std::string(kOk)},
        {"AT+CPMS?", "\r\n+CPMS: \"SM\",0,30,\"SM\",0,30,\"SM\",0,30\r\n" + std::string(kOk)},
        // several commands on one line: their information lines, then one result
        {"AT+CMEE=1;+CREG=2", kOk},
        {"AT+CSQ;+CREG?", "\r\n+CSQ: 20,99\r\n\r\n+CREG: 0,1\r\n" + std::string(kOk)},
        {"AT+CSQ;+NOSUCH;+CREG?", kError},
        {"AT+NOSUCH", kError},
    };
    for (const auto& step : dialogue)
        EXPECT_EQ(Ask(t, step.command), step.answer) << step.command;
}

TEST(SimPhoneForDaemons, KeepsMessagesInTheFirstListedMemoryOnly) {
    sim::SimPhone phone;
    ASSERT_EQ(phone.StoreMessage("+48500600700", "STATUS", false), 1);
    Terminal t(phone.DevicePath());
    const std::string pdu = phone.Stored().at(0).pdu;
    const std::string listing =
        "\r\n+CMGL: 1,0,," + std::to_string(sim::TpduLength(pdu)) + "\r\n" + pdu + "\r\n" + std::string(kOk);

    EXPECT_EQ(Ask(t, "AT+CPMS=\"ME\",\"ME\""), "\r\n+CPMS: 0,30,0,30,0,30\r\n" + std::string(kOk));
    EXPECT_EQ(Ask(t, "AT+CPMS?"), "\r\n+CPMS: \"ME\",0,30,\"ME\",0,30,\"ME\",0,30\r\n" + std::string(kOk));
    EXPECT_EQ(Ask(t, "AT+CMGL=4"), kOk);
    EXPECT_EQ(Ask(t, "AT+CMGR=1"), "\r\n+CMS ERROR: 321\r\n");
    EXPECT_EQ(Ask(t, "AT+CMGD=1"), kOk);
    // The message is still where it arrived: a daemon that reads both memories gets it once.
    EXPECT_EQ(Ask(t, "AT+CPMS=\"SM\",\"SM\""), "\r\n+CPMS: 1,30,1,30,1,30\r\n" + std::string(kOk));
    EXPECT_EQ(Ask(t, "AT+CMGL=4"), listing);
}

TEST(SimPhoneForDaemons, StoresInTheMemoryItListsFirst) {
    sim::PhoneOptions options;
    options.cpmsTest = "+CPMS: (\"ME\",\"SM\"),(\"ME\",\"SM\"),(\"ME\",\"SM\")";
    sim::SimPhone phone(std::make_unique<sim::EchoModule>(), options);
    ASSERT_EQ(phone.StoreMessage("+48500600700", "STATUS", false), 1);
    Terminal t(phone.DevicePath());
    EXPECT_EQ(Ask(t, "AT+CPMS?"), "\r\n+CPMS: \"ME\",1,30,\"ME\",1,30,\"ME\",1,30\r\n" + std::string(kOk));
    EXPECT_EQ(Ask(t, "AT+CPMS=\"SM\""), "\r\n+CPMS: 0,30,0,30,0,30\r\n" + std::string(kOk));
}

} // namespace
