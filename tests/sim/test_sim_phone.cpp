/*
 * Drives a simulated phone through a terminal opened on its device path: each test writes raw AT
 * command text and compares the exact bytes read back, including the CR LF framing. Ask sends one
 * piece of text and reads until a chosen end marker. ScriptedModule stands in for the device
 * behind the phone: an SMS addressed to its number is handed to Receive, and its replies come back
 * as stored incoming messages announced with +CMTI. Faults and PhoneOptions change how the phone
 * answers: echo, errors, noise, delays, silence, baud rate, or hanging up.
 */
#include "sim/sim_phone.h"
#include "sim/sms.h"

#include "pdu/decoder.h"
#include "pdu/encoder.h"

#include "terminal.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Terminal;

// The final result of a successful command; it is also Ask's default end marker, so callers
// expecting an error or a prompt must pass their own.
constexpr const char* kOk = "\r\nOK\r\n";

// A module that records what it got and answers with fixed texts.
class ScriptedModule : public sim::Module {
public:
    // received is borrowed: the test owns the vector and must keep it alive for as long as the
    // phone may call Receive.
    ScriptedModule(std::string number, std::vector<std::string> replies, std::vector<std::string>* received)
        : number_(std::move(number)), replies_(std::move(replies)), received_(received) {}
    std::string Number() const override { return number_; }
    // Each call appends the text, so the vector records how often and with what the module was
    // consulted; the same replies return whatever the text was.
    std::vector<std::string> Receive(const std::string& text) override {
        received_->push_back(text);
        return replies_;
    }

private:
    std::string number_;
    std::vector<std::string> replies_;
    std::vector<std::string>* received_;
};

std::string Ask(Terminal& t, const std::string& command, const std::string& end = kOk) {
    t.Send(command);
    return t.ReadUntil(end);
}

// Commands end with either "\r" or "\r\n", and each answer is compared whole, with information
// lines framed as "\r\n...\r\n" ahead of the result.
TEST(SimPhone, AnswersTheConnectionDialogue) {
    sim::SimPhone phone;
    Terminal t(phone.DevicePath());
    const struct {
        const char* command;
        std::string answer;
    } dialogue[] = {
        {"AT+IFC=0,0\r\n", kOk},
        {"AT\r", kOk},
        {"AT+CNMI?\r\n", "\r\n+CNMI: 2,1,0,0,0\r\n\r\nOK\r\n"},
        {"AT+CSCS=\"GSM\"\r\n", kOk},
        {"AT+CNMI=3,1\r\n", kOk},
        {"AT+CPMS=?\r\n", "\r\n+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")\r\n\r\nOK\r\n"},
        {"AT+CPMS=\"SM\"\r\n", "\r\n+CPMS: 0,30,0,30,0,30\r\n\r\nOK\r\n"},
        {"AT+CMGL=4\r\n", kOk},
        {"AT+XYZ\r\n", "\r\nERROR\r\n"},
    };
    for (const auto& step : dialogue) {
        const std::string end = step.answer.substr(step.answer.size() - 4);
        // Answers containing ERROR have no OK line, so reading stops at "ERROR\r\n" instead.
        EXPECT_EQ(Ask(t, step.command, step.answer.find("ERROR") != std::string::npos ? "ERROR\r\n" : kOk),
                  step.answer)
            << step.command;
    }
    // Commands() logs each command without its line ending, in the order received.
    EXPECT_EQ(phone.Commands().front(), "AT+IFC=0,0");
    EXPECT_EQ(phone.Commands().back(), "AT+XYZ");
}

TEST(SimPhone, TakesAnSmsGivesItToTheModuleAndAnnouncesTheAnswer) {
    std::vector<std::string> moduleGot;
    sim::SimPhone phone(std::make_unique<ScriptedModule>(
        "+48500600700", std::vector<std::string>{"Parametr Zmieniony"}, &moduleGot));
    std::vector<std::string> reported;
    phone.OnSent = [&](const sim::SentSms& sent) { reported.push_back(sent.destination + " " + sent.text); };
    Terminal t(phone.DevicePath());
    // The destination equals the module's number, so the phone passes the text to the module.
    const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", "+48500600700", "\"A,?,1\"");
    // The "> " prompt has no trailing CR LF, so it serves as the end marker.
    EXPECT_EQ(Ask(t, "AT+CMGS=" + std::to_string(sms.length) + "\r\n", "> "), "\r\n> ");
    // Ctrl-Z (0x1A) ends the PDU; the answer is message reference 1, then the unsolicited +CMTI
    // for the module's reply stored at index 1.
    EXPECT_EQ(Ask(t, sms.pdu + "\x1A", "\r\n+CMTI: \"SM\",1\r\n"),
              "\r\n+CMGS: 1\r\n\r\nOK\r\n\r\n+CMTI: \"SM\",1\r\n");
    ASSERT_EQ(phone.Sent().size(), 1u);
    EXPECT_EQ(phone.Sent()[0].text, "\"A,?,1\"");
    EXPECT_EQ(phone.Sent()[0].destination, "+48500600700");
    EXPECT_EQ(moduleGot, std::vector<std::string>{"\"A,?,1\""});
    EXPECT_EQ(reported, std::vector<std::string>{"+48500600700 \"A,?,1\""});

    // The stored answer: read, listed, deleted.
    const std::string read = Ask(t, "AT+CMGR=1\r\n");
    // Cuts out the PDU line: searching from offset 2 skips the leading CR LF, so the first match
    // ends the +CMGR header; the PDU runs from there up to the blank line before OK.
    const std::string pduLine =
        read.substr(read.find("\r\n", 2) + 2, read.find("\r\n\r\nOK") - read.find("\r\n", 2) - 2);
    // rfind with start position 0 acts as a starts-with check.
    EXPECT_EQ(read.rfind("\r\n+CMGR: 0,,", 0), 0u) << read;
    const pdu::DecodedMessage msg = pdu::SMSDecoder(pduLine);
    EXPECT_EQ(msg.text, "Parametr Zmieniony");
    EXPECT_EQ(msg.SenderNumber, "+48500600700");
    EXPECT_EQ(Ask(t, "AT+CMGL=4\r\n"), "\r\n+CMGL: 1,1,," + std::to_string(sim::TpduLength(pduLine)) +
                                           "\r\n" + pduLine + "\r\n\r\nOK\r\n");
    EXPECT_EQ(Ask(t, "AT+CMGD=1\r\n"), kOk);
    EXPECT_TRUE(phone.Stored().empty());
    // The deleted index can no longer be read, and no OK follows the error, hence the numeric end
    // marker.
    EXPECT_EQ(Ask(t, "AT+CMGR=1\r\n", "321\r\n"), "\r\n+CMS ERROR: 321\r\n");

    // An SMS to another number is sent but never reaches the module.
    const pdu::SubmitPdu other = pdu::SMSTextEncoder("", "+48111222333", "TEST");
    Ask(t, "AT+CMGS=" + std::to_string(other.length) + "\r", "> ");
    // The reference counts up to 2, and no +CMTI follows because the module is not involved.
    EXPECT_EQ(Ask(t, other.pdu + "\x1A"), "\r\n+CMGS: 2\r\n\r\nOK\r\n");
    EXPECT_EQ(moduleGot.size(), 1u);
    EXPECT_EQ(phone.Sent().size(), 2u);
}

TEST(SimPhone, RefusesAPduWhoseLengthDiffersFromTheAnnouncedOne) {
    sim::SimPhone phone;
    Terminal t(phone.DevicePath());
    const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", "+48500600700", "TEST");
    // Announces one octet more than the PDU holds, so the phone must refuse it and record nothing.
    Ask(t, "AT+CMGS=" + std::to_string(sms.length + 1) + "\r\n", "> ");
    EXPECT_EQ(Ask(t, sms.pdu + "\x1A", "304\r\n"), "\r\n+CMS ERROR: 304\r\n");
    EXPECT_TRUE(phone.Sent().empty());
}

TEST(SimPhone, SendsStatusReportsDirectlyOrStored) {
    for (const bool stored : {false, true}) {
        sim::PhoneOptions options;
        options.reportsStored = stored;
        sim::SimPhone phone(std::make_unique<sim::EchoModule>("+48999999999"), options);
        Terminal t(phone.DevicePath());
        // The final true asks for a status report, which the phone sends as a +CDS line or stores
        // and announces with +CDSI.
        const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", "+48500600700", "TEST", true);
        Ask(t, "AT+CMGS=" + std::to_string(sms.length) + "\r\n", "> ");
        t.Send(sms.pdu + "\x1A");
        if (!stored) {
            std::string got = t.ReadUntil("\r\n+CDS: 25\r\n");
            // 10 is the length of "+CDS: 25\r\n", so from points at the first character of the
            // report PDU.
            const std::size_t from = got.find("+CDS: 25\r\n") + 10;
            // The PDU line may arrive after the header, so reading goes on until its own CR LF is
            // there.
            while (got.find("\r\n", from) == std::string::npos)
                got += t.ReadUntil("\r\n");
            const std::string report = got.substr(from, got.find("\r\n", from) - from);
            EXPECT_EQ(pdu::SMSDecoder(report).text, "RAPORT") << got;
        } else {
            EXPECT_EQ(t.ReadUntil("+CDSI: \"SM\",1\r\n"),
                      "\r\n+CMGS: 1\r\n\r\nOK\r\n\r\n+CDSI: \"SM\",1\r\n");
            const std::string read = Ask(t, "AT+CMGR=1\r\n");
            const std::size_t from = read.find("\r\n", 2) + 2;
            EXPECT_EQ(pdu::SMSDecoder(read.substr(from, read.find("\r\n", from) - from)).text, "RAPORT")
                << read;
        }
    }
}

TEST(SimPhone, StoresAndAnnouncesMessagesOnRequest) {
    sim::SimPhone phone;
    Terminal t(phone.DevicePath());
    // Indexes are given in storing order, and each stored message is announced with +CMTI.
    EXPECT_EQ(phone.StoreMessage("+48123456789", "one"), 1);
    EXPECT_EQ(phone.StorePdu("0004ZZ", true), 2);
    EXPECT_EQ(t.ReadUntil("\"SM\",2\r\n"), "\r\n+CMTI: \"SM\",1\r\n\r\n+CMTI: \"SM\",2\r\n");
    // The PDU text comes back exactly as it was stored.
    EXPECT_EQ(Ask(t, "AT+CMGR=2\r\n"), "\r\n+CMGR: 0,,2\r\n0004ZZ\r\n\r\nOK\r\n");
    // SendLine pushes an unsolicited line framed in CR LF.
    phone.SendLine("RING");
    EXPECT_EQ(t.ReadUntil("RING\r\n"), "\r\nRING\r\n");
}

TEST(SimPhone, MisbehavesOnDemand) {
    struct Case {
        const char* name;
        sim::Faults faults;
        std::string command;
        std::string answer;
    };
    sim::Faults echo;
    echo.echo = true;
    sim::Faults error;
    error.errorCommands = {"AT+CNMI=3,1"};
    sim::Faults reset;
    reset.resetCommands = {"AT"};
    sim::Faults noise;
    noise.noiseLines = {"+CREG: 1", "^RSSI: 12"};
    sim::Faults slowAndSplit;
    slowAndSplit.answerDelayMs = 20;
    slowAndSplit.splitBytes = 3;
    slowAndSplit.splitGapMs = 2;
    // The end marker is the answer's last four characters, e.g. "OK\r\n", or "ed\r\n" for the
    // restart line that replaces OK.
    const Case cases[] = {
        {"echo", echo, "AT\r", std::string("AT\r") + kOk},
        {"error", error, "AT+CNMI=3,1\r\n", "\r\nERROR\r\n"},
        {"reset", reset, "AT\r", "\r\nCommand interpreter restarted\r\n"},
        {"noise", noise, "AT\r", std::string("\r\n+CREG: 1\r\n\r\n^RSSI: 12\r\n") + kOk},
        {"slow and split", slowAndSplit, "AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
    };
    // Each case gets a fresh phone, so one fault cannot affect the next case.
    for (const Case& c : cases) {
        sim::SimPhone phone;
        phone.SetFaults(c.faults);
        Terminal t(phone.DevicePath());
        EXPECT_EQ(Ask(t, c.command, c.answer.substr(c.answer.size() - 4)), c.answer) << c.name;
    }
}

TEST(SimPhone, ErrorOnlyForTheChosenCommands) {
    sim::SimPhone phone;
    sim::Faults f;
    // errorCommands matches the whole command, so AT+CNMI with other parameters still gets OK.
    f.errorCommands = {"AT+CNMI=3,1"};
    phone.SetFaults(f);
    Terminal t(phone.DevicePath());
    EXPECT_EQ(Ask(t, "AT+CNMI=1,1\r\n"), kOk);
}

TEST(SimPhone, RefusesSendingWithTheChosenCmsError) {
    for (const int code : {321, 322, 512}) {
        sim::SimPhone phone;
        sim::Faults f;
        // The chosen code replaces the normal answer to the PDU, and the message is not recorded
        // as sent.
        f.sendError = code;
        phone.SetFaults(f);
        Terminal t(phone.DevicePath());
        const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", "+48500600700", "TEST");
        Ask(t, "AT+CMGS=" + std::to_string(sms.length) + "\r\n", "> ");
        EXPECT_EQ(Ask(t, sms.pdu + "\x1A", "\r\n"), "\r\n+CMS ERROR: " + std::to_string(code) + "\r\n");
        EXPECT_TRUE(phone.Sent().empty());
    }
}

TEST(SimPhone, SilentPhoneAnswersNothing) {
    sim::SimPhone phone;
    sim::Faults silent;
    silent.silent = true;
    phone.SetFaults(silent);
    Terminal t(phone.DevicePath());
    t.Send("AT+CSQ\r");
    // Waits up to 5000 ms until the phone has received the raw text, so the faults are cleared
    // only after the unanswered command has arrived.
    ASSERT_TRUE(phone.WaitForReceived([](const std::string& r) { return r == "AT+CSQ\r"; }, 5000));
    phone.SetFaults({});
    // The first answer on the line is the one to the second command.
    EXPECT_EQ(Ask(t, "AT+CPIN?\r"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
}

TEST(SimPhone, AnswersOnlyAtTheChosenBaudRate) {
    sim::SimPhone phone;
    sim::Faults f;
    f.onlyBaud = 19200;
    phone.SetFaults(f);
    // The terminal starts at a rate the phone ignores; the command is received but not answered
    // until the terminal switches to 19200.
    Terminal t(phone.DevicePath(), 115200);
    t.Send("AT+CSQ\r");
    ASSERT_TRUE(phone.WaitForReceived([](const std::string& r) { return r == "AT+CSQ\r"; }, 5000));
    t.SetBaud(19200);
    EXPECT_EQ(Ask(t, "AT+CPIN?\r"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
}

TEST(SimPhone, VanishesMidCommand) {
    // "PDU" makes the phone vanish during the message body after CMGS; the other value matches a
    // command line.
    for (const std::string on : {"AT+CNMI?", "PDU"}) {
        sim::SimPhone phone;
        sim::Faults f;
        f.vanishOn = on;
        phone.SetFaults(f);
        Terminal t(phone.DevicePath());
        EXPECT_EQ(Ask(t, "AT\r"), kOk);
        if (on == "PDU") {
            const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", "+48500600700", "TEST");
            Ask(t, "AT+CMGS=" + std::to_string(sms.length) + "\r\n", "> ");
            t.Send(sms.pdu + "\x1A");
        } else {
            t.Send("AT+CNMI?\r\n");
        }
        // The phone closes the device instead of answering, so nothing is read and the terminal
        // sees a hang-up.
        EXPECT_EQ(t.ReadUntil(kOk), "");
        EXPECT_TRUE(t.HungUp());
        EXPECT_TRUE(phone.Vanished());
    }
}

TEST(SimPhone, VanishesOnRequest) {
    sim::SimPhone phone;
    Terminal t(phone.DevicePath());
    // Vanish() drops the line without any command being sent.
    phone.Vanish();
    EXPECT_EQ(t.ReadUntil(kOk), "");
    EXPECT_TRUE(t.HungUp());
}

} // namespace
