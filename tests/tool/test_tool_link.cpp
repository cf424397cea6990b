// trx1tool program, read and status through the built-in simulated phone ("SYMULATOR"): the tool's
// own phone link on a real pseudo-terminal, a bank of simulated modules behind it, real files in a
// temporary directory, and short protocol waits.
#include "files/record.h"
#include "module/image.h"
#include "module/layout.h"
#include "module/status.h"
#include "phone_transport.h"
#include "run.h"
#include "sim/module_bank.h"
#include "sim/sim_phone.h"
#include "transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

using module::ModuleConfig;
using module::Variant;

namespace {

namespace layout = module::layout;

// One row per module variant: the value of the enum, the word the command takes after --variant,
// and the name of the file the test writes for that variant.
struct VariantCase {
    Variant variant;
    const char* word;
    const char* file;
};

// Three rows. The loops in ProgramAndVerifyEachVariant, ReadEachVariantIntoAFile and
// StatusOfEachVariantDecodedAsTheTextFormDecodesIt run their body once per row, and SCOPED_TRACE
// names the row's word in any failure.
const VariantCase kVariants[] = {
    // variant          word      file
    {Variant::Trx1, "trx1", "a.gsm"},
    {Variant::VaduD, "vadu-d", "a.gs1"},
    {Variant::ZizoR, "zizo-r", "a.gs2"},
};

// The parts of the image a variant's programming messages carry.
std::vector<layout::Range> partsOf(Variant v) {
    // The parameters and numbers parts are always included; the GPRS part is added only for
    // variants where isGprs holds. The byte comparisons walk each part from first through first +
    // count - 1, so bytes outside these ranges are never compared.
    std::vector<layout::Range> parts{layout::kParametersPart, layout::kNumbersPart};
    if (module::isGprs(v)) parts.push_back(layout::kGprsPart);
    return parts;
}

// A configuration unlike the initial one in every message.
ModuleConfig changedConfig() {
    // Each setter changes a different field from its initial value, so a group that never reached
    // the module would show up as a difference when its bytes are compared.
    ModuleConfig c = ModuleConfig::initial();
    c.setText("IN1", "X7");
    c.setIndex("LimitSms", 5);
    c.setChecked("a3", true);
    c.setText("Prog1", "+48601602603");
    c.setText("Apeen", "apn.example");
    return c;
}

class ToolLink : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs the writable buffer of
        // pattern. It returns null on failure, and the ASSERT then stops SetUp before dir_ is set.
        std::string pattern = (std::filesystem::temp_directory_path() / "trx1tool-link-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Short phone waits keep each run quick, including the failure cases. sendAnswer still
        // allows 20 s for an answer after a send.
        hooks_.timing.phone.answerTimeoutMs = 2000;
        hooks_.timing.phone.sendGuardMs = 500;
        hooks_.timing.phone.sliceMs = 1;
        hooks_.timing.phone.probeFailPauseMs = 1;
        hooks_.timing.sendAnswer = std::chrono::seconds(20);
        // The phone is kept after the command, so that the test can look at what the modules stored.
        hooks_.simulator = [this](const std::shared_ptr<sim::SimPhone>& phone, sim::ModuleBank& bank) {
            // The tool calls this hook when it starts the simulated phone. Keeping the shared_ptr
            // keeps the phone after run returns, so the test can read Sent() and Stored().
            phone_ = phone;
            bank_ = &bank;
            // prepare_ is empty unless the test set one. It keeps its value across later run calls
            // in the same test, and a loop replaces it on each iteration.
            if (prepare_) prepare_(*phone, bank);
        };
    }
    // Removes the temporary directory and every file in it, both those written by save and those
    // written by the tool.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The ofstream is a temporary, so it is closed at the end of the statement and the whole
    // record is on disk before the tool opens the returned path.
    std::string save(const std::string& name, const ModuleConfig& c, Variant v) const {
        const files::Record r = files::saveRecord(c, v, false, false);
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(r.data()), r.size());
        return path(name);
    }

    // Output goes to string streams, not a terminal, so Progress writes plain lines
    // (ProgramWithoutVerifySendsOnlyThePickedGroups relies on this). out_ and err_ are replaced on
    // each call. The tests expect 0 on success, 1 on failure and 2 on a usage error.
    int run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int rc = tool::runTool(args, out, err, hooks_);
        out_ = out.str();
        err_ = err.str();
        return rc;
    }

    // Passed to every run: the shortened timing and the simulator hook set in SetUp.
    tool::RunHooks hooks_;
    // Runs once the simulated phone is up, before the tool connects.
    std::function<void(sim::SimPhone&, sim::ModuleBank&)> prepare_;
    // Stays null until a command starts the simulated phone; UsageErrors checks that it is still
    // null.
    std::shared_ptr<sim::SimPhone> phone_;
    sim::ModuleBank* bank_ = nullptr;
    std::filesystem::path dir_;
    std::string out_, err_;
};

// The same number is used for each variant, and every run starts a new phone, so phone_ and bank_
// always refer to the latest run.
TEST_F(ToolLink, ProgramAndVerifyEachVariant) {
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.word);
        const std::string object = "+48500600701";
        const ModuleConfig config = changedConfig();
        const std::string file = save(v.file, config, v.variant);
        // The module fills its firmware version and network operator into its replies itself.
        prepare_ = [&](sim::SimPhone&, sim::ModuleBank& bank) { bank.At(object).SetNetworkOperator(2); };
        // The port word SYMULATOR makes the tool use its built-in simulated phone instead of a
        // device.
        ASSERT_EQ(run({"program", file, "--variant", v.word, "--object", object, "--port", "SYMULATOR",
                       "--verify", "--json"}),
                  0)
            << err_;
        // Trx1 verifies ZAP1 and ZAP2 only. VADU-D adds ZAD3 and ZIZO-R adds ZAN3, one message per
        // group, which gives 2 or 3 messages sent.
        const std::string verified = module::isGprs(v.variant)
                                         ? (v.variant == Variant::VaduD ? "ZAP1,ZAP2,ZAD3" : "ZAP1,ZAP2,ZAN3")
                                         : "ZAP1,ZAP2";
        const int sent = module::isGprs(v.variant) ? 3 : 2;
        // The whole JSON line is compared, so key order, spacing and the empty error string on
        // success all matter.
        EXPECT_EQ(out_, "{\"object\": \"" + object + "\", \"variant\": \"" + v.word +
                            "\", \"messagesSent\": " + std::to_string(sent) + ", \"groupsVerified\": \"" +
                            verified + "\", \"ok\": true, \"error\": \"\"}\n");

        // The module holds exactly what the window would have programmed into it.
        ModuleConfig expected = config;
        // The tool writes the --object number into the MaskEdit2 field, so the expected image is
        // built with that field set.
        expected.setText("MaskEdit2", object);
        const module::Image want = module::buildImage(expected, v.variant);
        // Compares only the bytes inside the parts the messages carry. Bytes elsewhere in the held
        // image may differ without failing.
        const module::Image held = bank_->At(object).GetImage();
        for (const layout::Range part : partsOf(v.variant))
            for (int i = part.first; i < part.first + part.count; ++i)
                EXPECT_EQ(held[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
                    << "byte " << i;
        // Programming messages first, then one read request per group; every reply deleted from the
        // phone once taken.
        std::vector<std::string> heads;
        // Five characters are enough to tell the two kinds apart: "ZAP1:" opens a programming
        // message and "ODCZ1" is a whole read request.
        for (const sim::SentSms& s : phone_->Sent())
            heads.push_back(s.text.substr(0, 5));
        const std::vector<std::string> expectedHeads =
            v.variant == Variant::Trx1 ? std::vector<std::string>{"ZAP1:", "ZAP2:", "ODCZ1", "ODCZ2"}
            : v.variant == Variant::VaduD
                ? std::vector<std::string>{"ZAP1:", "ZAP2:", "ZAD3:", "ODCZ1", "ODCZ2", "ODCD3"}
                : std::vector<std::string>{"ZAP1:", "ZAP2:", "ZAN3:", "ODCZ1", "ODCZ2", "ODCN3"};
        EXPECT_EQ(heads, expectedHeads);
        // An empty store means the tool deleted each reply after reading it.
        EXPECT_TRUE(phone_->Stored().empty());
    }
}

// The groups are given in lower case and in reverse order ("zan3,ZAP1"), yet ZAP1 is sent before
// ZAN3. The tool matches the names without regard to case and sends the groups in its own fixed
// order.
TEST_F(ToolLink, ProgramWithoutVerifySendsOnlyThePickedGroups) {
    const std::string file = save("a.gs2", changedConfig(), Variant::ZizoR);
    ASSERT_EQ(run({"program", file, "--variant", "zizo-r", "--object", "+48500600702", "--port", "SYMULATOR",
                   "--groups", "zan3,ZAP1"}),
              0)
        << err_;
    EXPECT_EQ(out_, "+48500600702: 2 messages sent\n");
    // Not a terminal: plain progress lines on standard error.
    EXPECT_NE(err_.find("sending ZAP1 to +48500600702\nsending ZAN3 to +48500600702\n"), std::string::npos)
        << err_;
    // Exactly two messages and no ODCZ requests, because without --verify nothing is read back.
    ASSERT_EQ(phone_->Sent().size(), 2U);
    EXPECT_EQ(phone_->Sent()[0].text.substr(0, 5), "ZAP1:");
    EXPECT_EQ(phone_->Sent()[1].text.substr(0, 5), "ZAN3:");
}

// The module holds something else than was sent: the reply shows it, and the error names the byte
// and the fields it carries.
TEST_F(ToolLink, VerifyCatchesAModuleThatStoredSomethingElse) {
    const std::string object = "+48500600703";
    const std::string file = save("a.gsm", changedConfig(), Variant::Trx1);
    prepare_ = [&](sim::SimPhone& phone, sim::ModuleBank& bank) {
        sim::SimModule* module = &bank.At(object);
        // Between programming and the read request the module loses the first letter of IN1's code.
        phone.OnSent = [module](const sim::SentSms& sms) {
            if (sms.text != "ODCZ1") return;
            module::Image image = module->GetImage();
            // Byte 21 held 'X' from IN1's "X7". In ASCII 'X' is 0x58 and 'Y' is 0x59, which the
            // error below prints in hex as 58 and 59.
            image[21] = 'Y';
            module->SetImage(image);
        };
    };
    EXPECT_EQ(
        run({"program", file, "--variant", "trx1", "--object", object, "--port", "SYMULATOR", "--verify"}),
        1);
    // err_ may begin with progress lines, so only the part from the error line onward is compared.
    EXPECT_EQ(
        err_.substr(err_.find("trx1tool program:")),
        "trx1tool program: +48500600703: ZAP1 not verified: the module holds 59 at byte 21 where 58 was "
        "sent (IN1)\n");
    // Nothing goes to standard output when verification fails.
    EXPECT_EQ(out_, "");
}

TEST_F(ToolLink, VerifyFailures) {
    struct Case {
        const char* name;
        Variant listed; // the variant the command is told
        Variant real;   // the variant of the module behind the number
        sim::Misbehaviour misbehaviour;
        const char* error; // the end of the error line
    };
    // Each case gives the command one variant and puts a module of some variant behind the number,
    // with one kind of misbehaviour. The first case answers ODCN3 because the real module is a
    // ZIZO-R.
    const Case cases[] = {
        {"wrong variant", Variant::VaduD, Variant::ZizoR, sim::Misbehaviour::None,
         "+48500600704: +48500600704 is a ZIZO-R module (it answered ODCN3), not a VADU-D one\n"},
        {"read error", Variant::Trx1, Variant::Trx1, sim::Misbehaviour::ReadError,
         "+48500600704 answered ODCZ1 with a read error (Błąd odczytu danych ! Sprawdź podłączenie TRX1)\n"},
        {"cut reply", Variant::Trx1, Variant::Trx1, sim::Misbehaviour::ShortReply,
         "ZAP1 not verified: the ODCZ1 reply is cut short or holds a character that is not a hex digit\n"},
        {"silent", Variant::Trx1, Variant::Trx1, sim::Misbehaviour::Silent,
         "no ODCZ1 reply from +48500600704 within 1 s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string object = "+48500600704";
        // Only VADU-D and TRX1 appear as listed variants in these cases, so two words are enough.
        const char* word = c.listed == Variant::VaduD ? "vadu-d" : "trx1";
        const std::string file = save("a.cfg", changedConfig(), c.listed);
        prepare_ = [&](sim::SimPhone&, sim::ModuleBank& bank) {
            bank.SetVariant(object, c.real);
            bank.SetMisbehaviour(object, c.misbehaviour);
        };
        // --timeout 1 makes the silent case give up after one second, which is the "within 1 s" in
        // its expected error.
        EXPECT_EQ(run({"program", file, "--variant", word, "--object", object, "--port", "SYMULATOR",
                       "--verify", "--timeout", "1"}),
                  1);
        const std::string error(c.error);
        // Without this check, err_.size() - error.size() would wrap around and substr would throw
        // out_of_range.
        ASSERT_GE(err_.size(), error.size()) << err_;
        EXPECT_EQ(err_.substr(err_.size() - error.size()), error) << err_;
    }
}

TEST_F(ToolLink, APhoneThatRefusesTheMessage) {
    const std::string file = save("a.gsm", changedConfig(), Variant::Trx1);
    prepare_ = [](sim::SimPhone& phone, sim::ModuleBank&) {
        sim::Faults faults;
        // With sendError set, the phone refuses every send, and the tool reports the phone's ERROR
        // answer.
        faults.sendError = 321;
        phone.SetFaults(faults);
    };
    EXPECT_EQ(run({"program", file, "--variant", "trx1", "--object", "+48500600705", "--port", "SYMULATOR"}),
              1);
    EXPECT_NE(err_.find("trx1tool program: +48500600705: cannot send to +48500600705: the phone refused the "
                        "message (ERROR)\n"),
              std::string::npos)
        << err_;
    // The bank holds no numbers, so no message reached any module.
    EXPECT_TRUE(bank_->Numbers().empty());
}

TEST_F(ToolLink, NoPhoneOnThePort) {
    const std::string file = save("a.gsm", changedConfig(), Variant::Trx1);
    // The file "none" is never created in the temporary directory, so connecting fails. Only the
    // prefix is checked, because the system's reason follows the ": ".
    EXPECT_EQ(run({"program", file, "--variant", "trx1", "--object", "+48500600705", "--port", path("none")}),
              1);
    EXPECT_NE(err_.find("trx1tool program: cannot connect to the phone on " + path("none") + ": "),
              std::string::npos)
        << err_;
}

TEST_F(ToolLink, ReadEachVariantIntoAFile) {
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.word);
        const std::string object = "+48500600706";
        ModuleConfig config = changedConfig();
        config.setText("MaskEdit2", object);
        prepare_ = [&](sim::SimPhone&, sim::ModuleBank& bank) {
            // The module starts out holding the image built from config, with the object number
            // already in MaskEdit2.
            bank.At(object).SetImage(module::buildImage(config, v.variant));
        };
        const std::string out = path(v.file);
        ASSERT_EQ(run({"read", "--variant", v.word, "--object", object, "--port", "SYMULATOR", "--out", out}),
                  0)
            << err_;
        EXPECT_EQ(out_, "read " + object + " into " + out + "\n");
        std::ifstream in(out, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        // Programmed back from the file, the module would get every byte it holds now.
        ModuleConfig loaded = ModuleConfig::initial();
        // The file must be complete and must carry the object number among its write-only values.
        const files::LoadResult result = files::loadRecord(bytes, v.variant, loaded);
        EXPECT_FALSE(result.shortFile);
        EXPECT_EQ(result.writtenOnly.objectNumber, object);
        // The object number is set again as programming would set it, so that "again" can be
        // compared with the held image byte for byte.
        loaded.setText("MaskEdit2", object);
        const module::Image again = module::buildImage(loaded, v.variant);
        const module::Image held = module::buildImage(config, v.variant);
        for (const layout::Range part : partsOf(v.variant))
            for (int i = part.first; i < part.first + part.count; ++i)
                EXPECT_EQ(again[static_cast<std::size_t>(i)], held[static_cast<std::size_t>(i)])
                    << "byte " << i;
        EXPECT_TRUE(phone_->Stored().empty());
    }
}

// A read that fails leaves the file as it was.
TEST_F(ToolLink, AFailedReadWritesNothing) {
    const std::string object = "+48500600707";
    // The output file already holds a saved record, and its bytes are kept so they can be compared
    // after the failed read.
    const std::string out = save("kept.gsm", changedConfig(), Variant::Trx1);
    std::ifstream before(out, std::ios::binary);
    const std::vector<char> kept{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
    // The module answers its parameters but not its numbers.
    prepare_ = [&](sim::SimPhone& phone, sim::ModuleBank& bank) {
        sim::SimModule* module = &bank.At(object);
        phone.OnSent = [module](const sim::SentSms& sms) {
            // ODCZ1 is answered normally. After the ODCZ2 request the module switches to non-hex
            // replies, so only the second reply cannot be loaded.
            if (sms.text == "ODCZ2") module->SetMisbehaviour(sim::Misbehaviour::NonHexReply);
        };
    };
    EXPECT_EQ(run({"read", "--variant", "trx1", "--object", object, "--port", "SYMULATOR", "--out", out}), 1);
    EXPECT_NE(err_.find("trx1tool read: the ODCZ2 reply from +48500600707 cannot be loaded: "),
              std::string::npos)
        << err_;
    std::ifstream after(out, std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()),
              kept);
}

TEST_F(ToolLink, StatusOfEachVariantDecodedAsTheTextFormDecodesIt) {
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.word);
        const std::string object = "+48500600708";
        module::StatusCodes codes;
        codes.mains = '0';
        codes.inputs = {'1', '0', 'Z', 'R', '0', '0', '0', '1'};
        codes.signal = "15";
        codes.output2 = '1';
        // Trx1 gets no version text; the other two variants carry their own name and A9.
        codes.version = v.variant == Variant::Trx1    ? ""
                        : v.variant == Variant::VaduD ? "VADU-D A9"
                                                      : "ZIZO-R A9";
        prepare_ = [&](sim::SimPhone&, sim::ModuleBank& bank) { bank.At(object).SetStatus(codes); };
        ASSERT_EQ(run({"status", "--object", object, "--variant", v.word, "--port", "SYMULATOR", "--json"}),
                  0)
            << err_;
        const std::string asked = out_;
        // The second run decodes the reply text given as an argument and starts no phone.
        // Identical JSON shows that asking the module and decoding the text take the same decoding
        // path.
        ASSERT_EQ(run({"status", module::statusReplyText(codes), "--json"}), 0) << err_;
        EXPECT_EQ(asked, out_);
        EXPECT_NE(asked.find("\"signal\": \"15\""), std::string::npos) << asked;
    }
}

TEST_F(ToolLink, UsageErrors) {
    const std::string file = save("a.gsm", changedConfig(), Variant::Trx1);
    // Each case leaves out something the command needs or gives an option or value it rejects.
    // Examples: a program with neither --port nor --gateway, both together, baud 1234, group zad3
    // for a trx1, timeout 0, no file, no variant, a read without --out, a status text together
    // with --object, and a status with no object.
    const std::vector<std::vector<std::string>> cases = {
        {"program", file, "--variant", "trx1", "--object", "+48500600709"},
        {"program", file, "--variant", "trx1", "--object", "+48500600709", "--port", "SYMULATOR", "--gateway",
         "smstools:/x"},
        {"program", file, "--variant", "trx1", "--object", "+48500600709", "--port", "SYMULATOR", "--baud",
         "1234"},
        {"program", file, "--variant", "trx1", "--object", "+48500600709", "--port", "SYMULATOR", "--groups",
         "zad3"},
        {"program", file, "--variant", "trx1", "--object", "+48500600709", "--port", "SYMULATOR", "--timeout",
         "0"},
        {"program", "--variant", "trx1", "--object", "+48500600709", "--port", "SYMULATOR"},
        {"program", file, "--object", "+48500600709", "--port", "SYMULATOR"},
        {"read", "--variant", "trx1", "--object", "+48500600709", "--port", "SYMULATOR"},
        {"status", "KAVLOR : x", "--object", "+48500600709"},
        {"status", "--port", "SYMULATOR"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(run(args), 2);
        EXPECT_NE(err_.find("\nusage: trx1tool " + args[0]), std::string::npos) << err_;
        // A null phone_ shows that the arguments are checked before any simulated phone is
        // started.
        EXPECT_EQ(phone_, nullptr) << "no phone is started for wrong words";
    }
}

// Whatever arrives is kept until taken, whoever sent it; what is taken leaves the phone, and the own-number
// question of a module is left there for the installer.
TEST_F(ToolLink, MessagesWaitForWhoeverAsksForThem) {
    const std::string a = "+48500600731", b = "+48500600732";
    std::vector<std::string> logged;
    tool::PortOptions options;
    options.port = "SYMULATOR";
    // Reusing the fixture's hook sets phone_ and bank_ when the transport starts the simulator in
    // its constructor, as the ASSERT below confirms.
    options.timing = hooks_.timing;
    options.onSimulator = hooks_.simulator;
    options.log = [&logged](const std::string& line) { logged.push_back(line); };
    tool::PhoneTransport transport(options, {{a, "zizo-r"}, {b, "trx1"}});
    ASSERT_NE(bank_, nullptr);

    module::StatusCodes codes;
    codes.signal = "11";
    // B's status is sent without being asked for, before A is asked anything, so it arrives while
    // the transport is waiting for A.
    ASSERT_TRUE(bank_->At(b).Send({sim::Answer::Kind::Text, module::statusReplyText(codes), 0}));
    ASSERT_TRUE(bank_->At(a).AskOwnNumber());
    transport.send(a, "STATUS");
    const auto isStatus = [](const tool::Received& r) {
        return r.text.find(module::kStatusReplyMarker) != std::string::npos;
    };
    // Waits up to 20 s for a status from A. The answer carries "ZIZO-R A7", since A is listed as a
    // zizo-r and its status codes were never set.
    const auto fromA = transport.receive(a, isStatus, tool::Clock::now() + std::chrono::seconds(20));
    ASSERT_TRUE(fromA);
    EXPECT_EQ(fromA->sender, a);
    EXPECT_NE(fromA->text.find("ZIZO-R A7"), std::string::npos) << fromA->text;
    // B's status came first and was kept for B.
    const auto fromB = transport.receive(b, isStatus, tool::Clock::now());
    ASSERT_TRUE(fromB);
    EXPECT_EQ(module::decodeStatus(fromB->text).signal, "11");
    // B's status was handed over once and is no longer kept, so a second request finds nothing.
    EXPECT_FALSE(transport.receive(b, isStatus, tool::Clock::now()));

    // The phone announced A's question before A's status, so it has been routed by now.
    ASSERT_EQ(logged.size(), 1U) << ::testing::PrintToString(logged);
    EXPECT_EQ(logged[0],
              "the module " + a + " asks for its own number (left in the phone; answer it from the window)");
    // Only A's own-number question stays stored, and the single sent message is the STATUS
    // request.
    ASSERT_EQ(phone_->Stored().size(), 1U) << "only the question is left";
    EXPECT_EQ(phone_->Sent().size(), 1U) << "nothing answered the question";
}

TEST(Progress, OneRewrittenLineOnATerminalPlainLinesElsewhere) {
    std::ostringstream terminal, plain, quiet;
    {
        // On a terminal each step starts with carriage return and erase-line, so it overwrites the
        // line before. finish ends the line, and the step after it starts a new line that is ended
        // when p is destroyed.
        tool::Progress p(terminal, true);
        p.step("sending ZAP1");
        p.step("waiting");
        p.finish();
        p.step("done");
    }
    // The stamp is elapsed seconds with one decimal inside brackets, right-aligned with spaces,
    // for example "[  0.0 s] ".
    const std::string stamp = "\\[ *[0-9]+\\.[0-9] s\\] ";
    EXPECT_TRUE(
        std::regex_match(terminal.str(), std::regex("\r\x1B\\[K" + stamp + "sending ZAP1\r\x1B\\[K" + stamp +
                                                    "waiting\n\r\x1B\\[K" + stamp + "done\n")))
        << ::testing::PrintToString(terminal.str());
    {
        tool::Progress p(plain, false);
        p.step("sending ZAP1");
        p.step("waiting");
    }
    EXPECT_EQ(plain.str(), "sending ZAP1\nwaiting\n");
    {
        // The third argument silences everything, even on a terminal.
        tool::Progress p(quiet, true, true);
        p.step("sending ZAP1");
    }
    EXPECT_EQ(quiet.str(), "");
}

// "+48500600700" and "500600700" match because both end in 500600700. Strings with fewer than nine
// digits never match, even when they are equal, as the empty and seven-digit pairs show.
TEST(SameSubscriber, ComparesTheLastNineDigits) {
    EXPECT_TRUE(tool::sameSubscriber("+48500600700", "48500600700"));
    EXPECT_TRUE(tool::sameSubscriber("+48500600700", "500600700"));
    EXPECT_FALSE(tool::sameSubscriber("+48500600700", "+48500600701"));
    EXPECT_FALSE(tool::sameSubscriber("", ""));
    EXPECT_FALSE(tool::sameSubscriber("+4850060", "4850060"));
}

} // namespace
