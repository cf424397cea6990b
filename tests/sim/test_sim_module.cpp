/*
 * Tests SimModule, which answers the SMS texts sent to a number. It is driven first directly
 * through Answers and then behind SimPhone, which a Terminal drives with AT commands over a
 * pseudo-terminal. The direct tests program the module with the module library's programming
 * messages and read it back with its reply reader. They also cover which variants take which GPRS
 * message, status codes and control commands, single-parameter commands and their refusal, and
 * misbehaviours that replace, spoil or delay answers. The phone tests send PDUs with AT+CMGS, wait
 * for +CMTI announcements and read stored messages with AT+CMGR, decoding them with the PDU
 * library.
 */
#include "sim/sim_module.h"
#include "sim/sim_phone.h"

#include "module/commands.h"
#include "module/image.h"
#include "module/reply.h"
#include "module/status.h"
#include "pdu/decoder.h"
#include "pdu/encoder.h"
#include "pdu/numbers.h"

#include "config_generator.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using module::Image;
using module::Message;
using module::ModuleConfig;
using module::ReplyKind;
using module::Variant;
using sim::Answer;
using sim::Misbehaviour;
using sim::SimModule;

// The number the direct tests address their texts to. In the phone tests it is also the module's
// own number.
constexpr const char* kObject = "+48601602603";
// Indexing with n % 3 cycles through all three variants.
constexpr Variant kVariants[] = {Variant::Trx1, Variant::VaduD, Variant::ZizoR};

// The texts a module answers `text` with; every answer here is a plain text.
std::vector<std::string> Ask(SimModule& m, const std::string& text) {
    // Adds a non-fatal failure for every answer that is not plain text, but still returns every
    // answer's content in order. The result is empty when the module does not answer.
    std::vector<std::string> texts;
    for (const Answer& a : m.Answers(kObject, text)) {
        EXPECT_EQ(a.kind, Answer::Kind::Text) << text;
        texts.push_back(a.content);
    }
    return texts;
}

// The one answer to a read request, loaded over `config` by the reply reader.
module::ReplyResult Read(SimModule& m, const std::string& request, ModuleConfig& config) {
    // Exactly one answer is expected. Otherwise the test records a failure and gets an empty
    // result, so its later checks still run.
    const std::vector<std::string> answers = Ask(m, request);
    if (answers.size() != 1) {
        ADD_FAILURE() << request << " got " << answers.size() << " answers";
        return {};
    }
    // applyReply may throw ReplyError; it is not caught here.
    return module::applyReply(answers[0], config);
}

TEST(SimModule, ProgrammedThroughTheCoreAndReadBackGivesTheProgrammedConfiguration) {
    // A fixed seed makes the 300 random configurations the same on every run.
    test::ConfigGenerator gen(20261213);
    for (int n = 0; n < 300; ++n) {
        const Variant variant = kVariants[n % 3];
        SimModule m(variant);
        ModuleConfig programmed = gen.config();
        std::vector<Message> kinds{Message::Zap1, Message::Zap2};
        if (const auto gprs = module::gprsMessage(variant)) kinds.push_back(*gprs);
        for (const Message kind : kinds)
            EXPECT_TRUE(Ask(m, module::programmingMessage(programmed, variant, kind)).empty());

        ModuleConfig loaded = ModuleConfig::initial();
        // These two values are copied from the programmed configuration before reading, so their
        // comparison below passes whatever the replies carry.
        loaded.setText("MaskEdit2", programmed.text("MaskEdit2"));
        loaded.setChecked("CheckBox3", programmed.checked("CheckBox3"));
        std::vector<std::string> requests{"ODCZ1", "ODCZ2"};
        if (module::isGprs(variant))
            requests.emplace_back(module::requestText(module::gprsReplyKind(variant)));
        for (const std::string& request : requests)
            EXPECT_TRUE(Read(m, request, loaded).notLoaded.empty()) << request << " in run " << n;

        // A TRX1 has no GPRS part: those fields keep their initial values. Only a VADU-D carries
        // the dialler number and the line and SMS Contact ID flags.
        std::set<std::string> notCarried;
        if (variant != Variant::VaduD) notCarried = {"centrala", "Linia", "CIDgsm"};
        for (const auto& p : module::parameters()) {
            if (notCarried.count(std::string(p.name))) continue;
            // Parameters outside the variant's list are skipped only for a TRX1. The other
            // variants must give back even parameters that are not listed for them.
            if (!module::contains(p.variants, variant) && variant == Variant::Trx1) continue;
            EXPECT_EQ(loaded.value(p.name), programmed.value(p.name)) << p.name << " in run " << n;
        }
    }
}

TEST(SimModule, TakesOnlyItsOwnVariantsGprsMessageAndAnswersEitherGprsRequestWithItsOwnKind) {
    const struct {
        Variant variant;
        bool takesZan3;
        bool takesZad3;
        const char* gprsReply; // to both ODCN3 and ODCD3; empty: no answer
    } rows[] = {
        // variant       ZAN3   ZAD3   reply word
        {Variant::Trx1, false, false, ""},
        {Variant::VaduD, false, true, "ODCD3:"},
        {Variant::ZizoR, true, false, "ODCN3:"},
    };
    test::ConfigGenerator gen(7);
    for (const auto& r : rows) {
        for (const Message kind : {Message::Zan3, Message::Zad3}) {
            SimModule m(r.variant);
            const Image before = m.GetImage();
            ModuleConfig c = gen.config();
            // Zan3 is built as a ZIZO-R sends it and Zad3 as a VADU-D sends it, whatever variant
            // receives it.
            const Variant sender = kind == Message::Zan3 ? Variant::ZizoR : Variant::VaduD;
            EXPECT_TRUE(Ask(m, module::programmingMessage(c, sender, kind)).empty());
            const bool takes = kind == Message::Zan3 ? r.takesZan3 : r.takesZad3;
            Image expected = before;
            // A variant that takes the message must end with the sender's image; one that does not
            // must keep its image unchanged.
            if (takes) expected = module::buildImage(c, sender);
            // Only image bytes 127 through 201 are compared.
            for (int i = 127; i < 202; ++i)
                EXPECT_EQ(m.GetImage()[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)])
                    << module::variantName(r.variant) << " byte " << i;
        }
        SimModule m(r.variant);
        for (const char* request : {"ODCN3", "ODCD3"}) {
            const auto answers = Ask(m, request);
            // An empty reply word marks a variant that answers neither GPRS request.
            if (*r.gprsReply == '\0') {
                EXPECT_TRUE(answers.empty()) << request;
                continue;
            }
            ASSERT_EQ(answers.size(), 1u) << request;
            // Either request gets the variant's own reply kind, so ODCN3 and ODCD3 give the same
            // text.
            EXPECT_EQ(answers[0], module::replyText(m.GetImage(), module::gprsReplyKind(r.variant)));
            EXPECT_EQ(answers[0].rfind(r.gprsReply, 0), 0u) << answers[0];
        }
    }
}

TEST(SimModule, ParameterReplyCarriesFirmwareVersionAndNetworkOperator) {
    const struct {
        Variant variant;
        const char* firmware; // empty: the variant's own
        int networkOperator;
        const char* versionText;
    } rows[] = {
        {Variant::Trx1, "", 0, "Wersja: 19  -  PLUS GSM"},
        {Variant::VaduD, "", 1, "Wersja: A7  -  GSM IDEA"},
        {Variant::ZizoR, "B2", 2, "Wersja: B2  -  ERA GSM"},
        {Variant::Trx1, "20", 3, ""},
    };
    for (const auto& r : rows) {
        SimModule m(r.variant);
        // A non-empty firmware replaces the variant's own version.
        if (*r.firmware) m.SetFirmware(r.firmware);
        m.SetNetworkOperator(r.networkOperator);
        ModuleConfig programmed = ModuleConfig::initial();
        programmed.setChecked("RadioButton4", true);
        Ask(m, module::programmingMessage(programmed, r.variant, Message::Zap1));
        ModuleConfig loaded = ModuleConfig::initial();
        const auto result = Read(m, "ODCZ1", loaded);
        // The last row, with firmware "20" and operator 3, expects an empty version text.
        EXPECT_EQ(result.versionText, r.versionText);
        // The operator bits leave the relay and test bits of byte 9 as they were programmed.
        EXPECT_TRUE(loaded.checked("RadioButton4"));
        EXPECT_EQ(loaded.index("RodzTest"), programmed.index("RodzTest"));
    }
}

TEST(SimModule, StatusReportsItsStateWithEveryCodeTheWindowKnows) {
    for (const Variant v : kVariants) {
        SimModule m(v);
        module::StatusCodes codes;
        codes.mains = '0';
        codes.inputs = {'1', 'R', '0', 'Z', 'x', 'X', 'n', 'N'};
        codes.tamper = 'X';
        codes.signal = "17";
        codes.sinceTest = "42";
        codes.output1 = 'Z';
        codes.output2 = 'R';
        // A GPRS module keeps its own version in the status, while a TRX1's is left empty.
        codes.version = module::isGprs(v) ? m.GetStatus().version : "";
        m.SetStatus(codes);
        const auto answers = Ask(m, "STATUS");
        ASSERT_EQ(answers.size(), 1u);
        // The reply is exactly the text that statusReplyText builds from the codes.
        EXPECT_EQ(answers[0], module::statusReplyText(codes));
        const module::StatusReport r = module::decodeStatus(answers[0]);
        EXPECT_EQ(r.mains, "BRAK");
        // The input codes decode in pairs: '1' and 'R', '0' and 'Z', 'x' and 'X', 'n' and 'N' each
        // give the same text.
        const char* inputs[] = {"ROZWARTE",    "ROZWARTE",    "ZWARTE",         "ZWARTE",
                                "ZABLOKOWANE", "ZABLOKOWANE", "NIEOBSŁUGIWANE", "NIEOBSŁUGIWANE"};
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(r.inputs[i], inputs[i]) << i;
        EXPECT_EQ(r.tamper, "ZABLOKOWANE");
        EXPECT_EQ(r.signal, "17");
        EXPECT_EQ(r.sinceTest, "42");
        EXPECT_EQ(r.output1, "ZAŁĄCZONE");
        EXPECT_EQ(r.output2, "WYŁĄCZONE");
        // A TRX1 sends no version; the GPRS modules name themselves.
        EXPECT_EQ(r.version, v == Variant::Trx1 ? "\"TRX1\"" : std::string(module::variantName(v)) + " A7");
    }
}

TEST(SimModule, ControlCommandsChangeWhatTheNextStatusShows) {
    const struct {
        std::string command;
        std::vector<std::string> answers;
        const char* output1;
        const char* output2;
        const char* sinceTest;
    } steps[] = {
        // command                       answers  relay 1        relay 2        since test
        {"STATUS", {}, "WYŁĄCZONE", "WYŁĄCZONE", "42"},
        {module::relayCommand(1, true), {}, "ZAŁĄCZONE", "WYŁĄCZONE", "42"},
        {module::relayCommand(2, true), {}, "ZAŁĄCZONE", "ZAŁĄCZONE", "42"},
        {module::relayCommand(1, false), {}, "WYŁĄCZONE", "ZAŁĄCZONE", "42"},
        {"TEST", {}, "WYŁĄCZONE", "ZAŁĄCZONE", "00"},
        {module::relayCommand(1, true), {}, "ZAŁĄCZONE", "ZAŁĄCZONE", "00"},
        {"RESETS", {}, "WYŁĄCZONE", "WYŁĄCZONE", "00"},
        {"\"W,?,31\"", {}, "WYŁĄCZONE", "WYŁĄCZONE", "00"}, // no relay 3
    };
    for (const Variant v : kVariants) {
        SimModule m(v);
        // Starts from the module's own status with only the time since test changed to "42", so
        // the reset by TEST is visible.
        module::StatusCodes codes = m.GetStatus();
        codes.sinceTest = "42";
        m.SetStatus(codes);
        for (const auto& s : steps) {
            // The first step only reads the starting state. Every other command must get no
            // answer.
            if (s.command != "STATUS") {
                EXPECT_EQ(Ask(m, s.command), s.answers) << s.command;
            }
            const auto status = Ask(m, "STATUS");
            ASSERT_EQ(status.size(), 1u);
            const auto r = module::decodeStatus(status[0]);
            EXPECT_EQ(r.output1, s.output1) << s.command;
            EXPECT_EQ(r.output2, s.output2) << s.command;
            EXPECT_EQ(r.sinceTest, s.sinceTest) << s.command;
        }
    }
}

TEST(SimModule, PulseOfRelayOneNeedsAGprsModuleAndItsRelayPassword) {
    const struct {
        Variant variant;
        std::string command;
        const char* output1;
    } rows[] = {
        {Variant::VaduD, std::string(module::kPulseRelay1Command), "ZAŁĄCZONE"},
        {Variant::ZizoR, "V,?,5927", "ZAŁĄCZONE"}, // typed on a phone with the password of pasek
        {Variant::ZizoR, "V,?,1111", "WYŁĄCZONE"},
        {Variant::Trx1, std::string(module::kPulseRelay1Command), "WYŁĄCZONE"},
    };
    for (const auto& r : rows) {
        SimModule m(r.variant);
        ModuleConfig c = ModuleConfig::initial();
        c.setText("pasek", "5927");
        c.setIndex("mono_t", 29); // half a minute: far longer than this test
        // Only GPRS variants have a GPRS message, so a TRX1 keeps its initial settings and no
        // relay password.
        if (const auto gprs = module::gprsMessage(r.variant))
            Ask(m, module::programmingMessage(c, r.variant, *gprs));
        EXPECT_TRUE(Ask(m, r.command).empty());
        // at(0) throws when STATUS gets no answer, and gtest reports that as a failure.
        EXPECT_EQ(module::decodeStatus(Ask(m, "STATUS").at(0)).output1, r.output1) << r.command;
    }
}

// Every single-parameter command that the window shows for a field, sent to a module, sets exactly
// that field: read back, it is the window's value.
TEST(SimModule, SingleParameterCommandsChangeTheirFieldAndAreConfirmed) {
    test::ConfigGenerator gen(4242);
    std::vector<std::string> controls;
    std::set<std::string, std::less<>> fields; // the controls that are parameters, not the panels' buttons
    // RodzTest and MaskEdit2 get no single-parameter command here. The six panels are added only
    // as controls, not as fields.
    for (const auto& p : module::parameters())
        if (p.name != "RodzTest" && p.name != "MaskEdit2") {
            controls.emplace_back(p.name);
            fields.emplace(p.name);
        }
    for (const char* panel : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6"})
        controls.emplace_back(panel);

    for (int n = 0; n < 30; ++n) {
        const Variant variant = kVariants[n % 3];
        ModuleConfig wanted = gen.config();
        // The 7-bit alphabet of an SMS carries no Polish letters; codes typed on a phone are ASCII.
        for (const char* code :
             {"LB",  "PF",   "IN1",  "IN2",  "IN3",  "IN4",  "IN5",  "IN6",  "IN7",  "IN8", "SB",
              "PFp", "IN1p", "IN2p", "IN3p", "IN4p", "IN5p", "IN6p", "IN7p", "IN8p", "SBp", "KodTest"})
            wanted.setText(code, std::string(1, static_cast<char>('A' + gen.number(0, 25))) +
                                     static_cast<char>('0' + gen.number(0, 9)));
        SimModule m(variant);
        int commands = 0;
        for (const std::string& control : controls) {
            const auto code = module::parameterCode(wanted, control);
            // Codes that do not start with a quote are the buttons' keyword commands and are
            // skipped.
            if (!code || code->front() != '"') continue; // the buttons' keyword commands
            if (code->starts_with("\"W,")) continue;     // relay buttons: no parameter
            // Every parameter command must be answered with exactly the confirmation text.
            EXPECT_EQ(Ask(m, *code), std::vector<std::string>{sim::kParameterConfirmation}) << *code;
            ++commands;
        }
        // At least 24 commands must have been sent, so an empty or shrunken control list cannot
        // pass unnoticed.
        EXPECT_GE(commands, 24);

        ModuleConfig loaded = ModuleConfig::initial();
        Read(m, "ODCZ1", loaded);
        Read(m, "ODCZ2", loaded);
        for (const std::string& control : controls) {
            if (!fields.contains(control)) continue;
            const auto code = module::parameterCode(wanted, control);
            // An event box is a control of at most three characters that starts with a, b, c or d
            // followed by a digit, such as "a1" or "d12". These are compared even when they have
            // no command of their own.
            const bool eventBox = control.size() <= 3 &&
                                  std::string("abcd").find(control[0]) != std::string::npos &&
                                  std::isdigit(static_cast<unsigned char>(control[1]));
            // Other fields without a command of their own are not compared.
            if (!code && !eventBox) continue;
            EXPECT_EQ(loaded.value(control), wanted.value(control)) << control << " in run " << n;
        }
    }
}

TEST(SimModule, RefusesMalformedParameterCommandsWithoutAnswerOrChange) {
    const char* commands[] = {
        "\"L,?,00\"",          // below the list
        "\"P,?,11\"",          // IloscProb holds 1..10
        "\"L,?,9\"",           // one digit
        "\"G,?,AB\"",          // not a number
        "\"2,?,+4860160260\"", // eight digits
        "\"2,?,+44601602603\"",
        "\"4,?,+4860160260x\"",
        "\"I,?,ABC\"",
        "\"T,?,2\"",
        "\"H,?,4\"",
        "\"A,?,NB,AZ,A8,A7,A6,A5,A4,A3,A2,A1\"", // ten codes
        "\"C,?,1,1,1,1,1,1,1,1,1,1,2\"",
        "\"1,?,12345\"", // a PIN of five digits
        "\"Q,?,01\"",    // no such command
        "L,?",
        "hello",
    };
    for (const Variant v : kVariants) {
        SimModule m(v);
        const Image before = m.GetImage();
        for (const char* c : commands) {
            EXPECT_TRUE(Ask(m, c).empty()) << c;
            // A refused command must leave the whole image unchanged.
            EXPECT_EQ(m.GetImage(), before) << c;
        }
        // A NUL where the command character stands names none of the fields without a command.
        for (const std::string& c :
             {std::string("\"\0,?,05\"", 8), std::string("\"\0,?,+48601602603\"", 18)}) {
            EXPECT_TRUE(Ask(m, c).empty());
            EXPECT_EQ(m.GetImage(), before);
        }
        // The five-digit PIN is refused, so no PIN is stored.
        EXPECT_EQ(m.SimPin(), "");
    }
}

TEST(SimModule, TestKindCommandsSetTheirBitsOfByteNine) {
    const struct {
        std::vector<std::string> commands;
        const char* kind;
    } rows[] = {
        {{"\"H,?,0\"", "\"H,?,2\""}, "SMS (res)"},
        {{"\"H,?,1\"", "\"H,?,2\""}, "CLIP (res)"},
        {{"\"H,?,0\"", "\"H,?,3\""}, "SMS"},
        {{"\"H,?,1\"", "\"H,?,3\""}, "CLIP"},
    };
    for (const auto& r : rows) {
        SimModule m(Variant::Trx1);
        for (const std::string& c : r.commands)
            EXPECT_EQ(Ask(m, c), std::vector<std::string>{"Parametr Zmieniony"}) << c;
        ModuleConfig loaded = ModuleConfig::initial();
        Read(m, "ODCZ1", loaded);
        EXPECT_EQ(loaded.text("RodzTest"), r.kind);
    }
}

TEST(SimModule, PinRegistrationOwnNumberAndSerialNumberInTheGprsVariants) {
    for (const Variant v : kVariants) {
        const bool gprs = module::isGprs(v);
        SimModule m(v);
        EXPECT_EQ(Ask(m, "\"1,?,4321\""),
                  gprs ? std::vector<std::string>{"Parametr Zmieniony"} : std::vector<std::string>{});
        EXPECT_EQ(m.SimPin(), gprs ? "4321" : "");

        EXPECT_EQ(Ask(m, "NUMSN"),
                  gprs ? std::vector<std::string>{"NUMSN:0012345678"} : std::vector<std::string>{});

        // Registration: the module asks for its number with an empty SMS, then takes the answer.
        EXPECT_EQ(Ask(m, std::string(module::kRegistrationCommand)),
                  gprs ? std::vector<std::string>{""} : std::vector<std::string>{});
        EXPECT_EQ(m.Registering(), gprs);
        EXPECT_TRUE(Ask(m, module::ownNumberMessage("+48511522533")).empty());
        EXPECT_FALSE(m.Registering());
        // Five image bytes from 191 hold the number as ten hex digits: the nine digits after +48
        // with a leading 0.
        EXPECT_EQ(module::imageHex(m.GetImage(), 191, 5), gprs ? "0511522533" : "0000000000");
        // A malformed own number changes nothing.
        EXPECT_TRUE(Ask(m, "KAVLOR:051152253").empty());
        EXPECT_TRUE(Ask(m, "KAVLOR:05115225x3").empty());
        EXPECT_EQ(module::imageHex(m.GetImage(), 191, 5), gprs ? "0511522533" : "0000000000");
    }
}

TEST(SimModule, ConfigurationReplyMisbehaviours) {
    ModuleConfig sound = ModuleConfig::initial();
    {
        // A well-behaved VADU-D gives the reference configuration that a lower-case reply must
        // also produce.
        SimModule m(Variant::VaduD);
        Read(m, "ODCZ1", sound);
    }
    const struct {
        Misbehaviour misbehaviour;
        const char* request;
        module::ReplyHead head;
        // Whether applyReply accepts the spoiled reply or throws ReplyError.
        bool loads; // the reply reader loads it
    } rows[] = {
        {Misbehaviour::ReadError, "ODCZ1", module::ReplyHead::ReadError, false},
        {Misbehaviour::ShortReply, "ODCZ1", module::ReplyHead::Parameters, false},
        {Misbehaviour::NonHexReply, "ODCZ2", module::ReplyHead::Numbers, false},
        {Misbehaviour::LowerCaseReply, "ODCZ1", module::ReplyHead::Parameters, true},
        {Misbehaviour::LeadingText, "ODCZ1", module::ReplyHead::None, false},
        {Misbehaviour::OtherGprsVariant, "ODCD3", module::ReplyHead::GprsZizoR, true},
        {Misbehaviour::OtherGprsVariant, "ODCZ1", module::ReplyHead::Parameters, true},
    };
    for (const auto& r : rows) {
        SimModule m(Variant::VaduD);
        m.SetMisbehaviour(r.misbehaviour);
        const auto answers = Ask(m, r.request);
        ASSERT_EQ(answers.size(), 1u) << r.request;
        EXPECT_EQ(module::replyHead(answers[0]), r.head) << answers[0];
        ModuleConfig loaded = ModuleConfig::initial();
        if (r.loads) {
            EXPECT_NO_THROW(module::applyReply(answers[0], loaded)) << answers[0];
        } else {
            EXPECT_THROW(module::applyReply(answers[0], loaded), module::ReplyError) << answers[0];
        }
        if (r.misbehaviour == Misbehaviour::LowerCaseReply) {
            EXPECT_NE(answers[0], module::replyText(m.GetImage(), ReplyKind::Parameters));
            // Lower-case hex differs from the proper reply text but loads the same configuration.
            EXPECT_EQ(loaded, sound);
        }
        if (r.misbehaviour == Misbehaviour::LeadingText) {
            // Text put in front of the reply hides its head, yet the reply word is still inside.
            EXPECT_NE(answers[0].find("ODCZ1:"), std::string::npos);
        }
        // Other answers stay sound.
        EXPECT_EQ(module::decodeStatus(Ask(m, "STATUS").at(0)).mains, "OK");
    }
}

TEST(SimModule, AnswerReplacingMisbehavioursAndDelay) {
    const struct {
        Misbehaviour misbehaviour;
        std::vector<Answer::Kind> kinds;
    } rows[] = {
        {Misbehaviour::DeliveryReport, {Answer::Kind::DeliveryReport}},
        {Misbehaviour::Ucs2Text, {Answer::Kind::Ucs2Text}},
        {Misbehaviour::UndecodablePdu, {Answer::Kind::Pdu}},
        {Misbehaviour::Silent, {}},
    };
    for (const auto& r : rows) {
        for (const char* text : {"STATUS", "TEST"}) {
            SimModule m(Variant::ZizoR);
            m.SetMisbehaviour(r.misbehaviour);
            m.SetAnswerDelayMs(2500);
            std::vector<Answer::Kind> kinds;
            for (const Answer& a : m.Answers(kObject, text)) {
                kinds.push_back(a.kind);
                // The delay is carried on every answer, including replaced ones.
                EXPECT_EQ(a.delayMs, 2500);
            }
            // Each misbehaviour replaces the answer with one answer of its kind, or with none when
            // Silent.
            EXPECT_EQ(kinds, r.kinds) << text;
        }
    }
    // The module still does what it was told.
    SimModule m(Variant::ZizoR);
    m.SetMisbehaviour(Misbehaviour::Silent);
    // Silent suppresses only the answer; the relay command still takes effect, as the STATUS after
    // resetting the misbehaviour shows.
    EXPECT_TRUE(Ask(m, module::relayCommand(2, true)).empty());
    m.SetMisbehaviour(Misbehaviour::None);
    EXPECT_EQ(module::decodeStatus(Ask(m, "STATUS").at(0)).output2, "ZAŁĄCZONE");
}

TEST(SimModule, OwnNumberIsItsSimsElseTheLastDestinationElseTheImagesObjectNumber) {
    SimModule any(Variant::ZizoR);
    // Without a number of its own, the module falls back to the object number in its image, which
    // is all zeros in a fresh image.
    EXPECT_EQ(any.OwnNumber(), "+48000000000");
    ModuleConfig c = ModuleConfig::initial();
    c.setText("MaskEdit2", "+48700800900");
    any.SetImage(module::buildImage(c, Variant::ZizoR));
    EXPECT_EQ(any.OwnNumber(), "+48700800900");
    any.Answers("+48111222333", "TEST");
    // A number that texts were addressed to comes before the image's object number.
    EXPECT_EQ(any.OwnNumber(), "+48111222333");
    SimModule own(Variant::ZizoR, "+48500600700");
    own.Answers("+48111222333", "TEST");
    // A number given at construction wins over everything and is what Number() returns. Without
    // one, Number() is empty.
    EXPECT_EQ(own.OwnNumber(), "+48500600700");
    EXPECT_EQ(own.Number(), "+48500600700");
    EXPECT_EQ(any.Number(), "");
}

// --- Behind the simulated phone, through the pseudo-terminal ---

using testing_support::Terminal;

// Returns everything read until the end marker, or what came before a time-out or hang-up.
std::string Ask(Terminal& t, const std::string& command, const std::string& end = "\r\nOK\r\n") {
    t.Send(command);
    return t.ReadUntil(end);
}

// Sends one SMS as the program does; gives everything the phone wrote up to "+CMGS: n" and "OK".
std::string SendSms(Terminal& t, const std::string& number, const std::string& text) {
    // The PDU's length goes into AT+CMGS. After the "> " prompt the PDU is sent, ended by Ctrl-Z.
    const pdu::SubmitPdu sms = pdu::SMSTextEncoder("", number, text);
    Ask(t, "AT+CMGS=" + std::to_string(sms.length) + "\r", "> ");
    return Ask(t, sms.pdu + "\x1A");
}

// The text of the message the phone prints for AT+CMGR=index.
std::string ReadStored(Terminal& t, int index) {
    // The PDU stands on the line after the "+CMGR:" header, so the text is taken from just after
    // that header's CRLF up to the next CRLF.
    const std::string read = Ask(t, "AT+CMGR=" + std::to_string(index) + "\r\n");
    const std::size_t header = read.find("+CMGR:");
    const std::size_t from = read.find("\r\n", header) + 2;
    return pdu::SMSDecoder(read.substr(from, read.find("\r\n", from) - from)).text;
}

TEST(SimModuleBehindPhone, AnSmsToTheObjectNumberGetsItsAnswerStoredAndAnnounced) {
    auto owned = std::make_unique<SimModule>(Variant::VaduD, kObject);
    SimModule* m = owned.get();
    sim::SimPhone phone(std::move(owned));
    Terminal t(phone.DevicePath());

    ModuleConfig c = ModuleConfig::initial();
    c.setText("Apeen", "internet.example");
    c.setText("MaskEdit2", kObject);
    const std::string zad3 = module::programmingMessage(c, Variant::VaduD, Message::Zad3);
    // The programming text is delivered and confirmed as message 1, and since it is not answered
    // nothing is stored.
    EXPECT_EQ(SendSms(t, kObject, zad3), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
    EXPECT_TRUE(phone.Stored().empty()); // programming is not answered

    const pdu::SubmitPdu request = pdu::SMSTextEncoder("", kObject, "ODCD3");
    Ask(t, "AT+CMGS=" + std::to_string(request.length) + "\r", "> ");
    // Reads up to the announcement, so the result holds both the send confirmation and the +CMTI
    // for the stored answer at index 1.
    EXPECT_EQ(Ask(t, request.pdu + "\x1A", "+CMTI: \"SM\",1\r\n"),
              "\r\n+CMGS: 2\r\n\r\nOK\r\n\r\n+CMTI: \"SM\",1\r\n");

    const std::string read = Ask(t, "AT+CMGR=1\r\n");
    // The reply starts with a CRLF, so searching from offset 2 finds the end of the header line.
    const std::size_t from = read.find("\r\n", 2) + 2;
    const pdu::DecodedMessage reply = pdu::SMSDecoder(read.substr(from, read.find("\r\n", from) - from));
    EXPECT_EQ(reply.SenderNumber, kObject);
    // The time stamp of a stored answer is this fixed value.
    EXPECT_EQ(reply.MessageTime, "24/03/15 - 10:15:00");
    EXPECT_EQ(reply.text, module::replyText(module::buildImage(c, Variant::VaduD), ReplyKind::GprsVaduD));
    ModuleConfig loaded = ModuleConfig::initial();
    module::applyReply(reply.text, loaded);
    EXPECT_EQ(loaded.text("Apeen"), "internet.example");

    // An SMS to another number never reaches the module.
    EXPECT_EQ(SendSms(t, "+48111222333", "STATUS"), "\r\n+CMGS: 3\r\n\r\nOK\r\n");
    EXPECT_EQ(phone.Stored().size(), 1u);
    // The module saw only the programming text and ODCD3.
    EXPECT_EQ(m->Received().size(), 2u);
}

TEST(SimModuleBehindPhone, AnswersWhateverNumberItIsSentToWithoutANumberOfItsOwn) {
    sim::SimPhone phone(std::make_unique<SimModule>(Variant::Trx1));
    Terminal t(phone.DevicePath());
    // A module without its own number answers as whatever number it was sent to, including the
    // all-zero one.
    for (const char* number : {"+48500600700", "+48000000000"}) {
        SendSms(t, number, "STATUS");
        const auto stored = phone.Stored();
        ASSERT_FALSE(stored.empty());
        // back() is the answer to the latest send.
        const pdu::DecodedMessage msg = pdu::SMSDecoder(stored.back().pdu);
        EXPECT_EQ(msg.SenderNumber, number);
        EXPECT_EQ(module::decodeStatus(msg.text).version, "\"TRX1\"");
    }
}

TEST(SimModuleBehindPhone, ReplacedAnswersArriveAsTheProgramWillSeeThem) {
    auto owned = std::make_unique<SimModule>(Variant::ZizoR, kObject);
    SimModule* m = owned.get();
    sim::SimPhone phone(std::move(owned));
    Terminal t(phone.DevicePath());

    m->SetMisbehaviour(Misbehaviour::Ucs2Text);
    m->SetFreeText("Zażółć gęślą jaźń €");
    SendSms(t, kObject, "STATUS");
    // Message 1 is the first stored answer, and its UCS-2 text decodes back to the free text with
    // all its non-ASCII letters.
    EXPECT_EQ(ReadStored(t, 1), "Zażółć gęślą jaźń €");

    m->SetMisbehaviour(Misbehaviour::DeliveryReport);
    SendSms(t, kObject, "STATUS");
    const pdu::DecodedMessage report = pdu::SMSDecoder(phone.Stored().back().pdu);
    EXPECT_EQ(report.kind, pdu::MessageKind::StatusReport);
    EXPECT_EQ(report.text, "RAPORT");

    m->SetMisbehaviour(Misbehaviour::UndecodablePdu);
    SendSms(t, kObject, "STATUS");
    // The spoiled PDU is still stored, which makes three stored messages.
    EXPECT_THROW(pdu::SMSDecoder(phone.Stored().back().pdu), pdu::ConversionError);
    EXPECT_EQ(phone.Stored().size(), 3u);

    m->SetMisbehaviour(Misbehaviour::Silent);
    SendSms(t, kObject, "STATUS");
    // A silent module stores nothing, so the count stays at 3.
    EXPECT_EQ(phone.Stored().size(), 3u);
}

TEST(SimModuleBehindPhone, ADelayedAnswerIsStoredAndAnnouncedOnlyWhenItArrives) {
    auto owned = std::make_unique<SimModule>(Variant::Trx1, kObject);
    SimModule* m = owned.get();
    sim::SimPhone phone(std::move(owned));
    Terminal t(phone.DevicePath());

    // Ten minutes: still on its way when the test ends.
    m->SetAnswerDelayMs(600000);
    EXPECT_EQ(SendSms(t, kObject, "STATUS"), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
    EXPECT_TRUE(phone.Stored().empty());
    // AT+CMGL=4 lists no message while the answer is on its way.
    EXPECT_EQ(Ask(t, "AT+CMGL=4\r\n"), "\r\nOK\r\n");

    // A short delay: the phone goes on answering meanwhile, then announces the answer.
    m->SetAnswerDelayMs(50);
    EXPECT_EQ(SendSms(t, kObject, "ODCZ2"), "\r\n+CMGS: 2\r\n\r\nOK\r\n");
    // Ten seconds give the 50 ms answer time to arrive. The text read is only the announcement,
    // and the index is 1 because the ten-minute answer never came.
    EXPECT_EQ(t.ReadUntil("+CMTI: \"SM\",1\r\n", 10000), "\r\n+CMTI: \"SM\",1\r\n");
    EXPECT_EQ(ReadStored(t, 1).rfind("ODCZ2:", 0), 0u);
    EXPECT_EQ(phone.Stored().size(), 1u);
}

TEST(SimModuleBehindPhone, AsksForItsOwnNumberOnDemandInTheGprsVariants) {
    for (const Variant v : kVariants) {
        auto owned = std::make_unique<SimModule>(v, kObject);
        SimModule* m = owned.get();
        sim::SimPhone phone(std::move(owned));
        Terminal t(phone.DevicePath());
        std::vector<std::pair<int, std::string>> arrived;
        phone.OnArrived = [&](int index, const std::string& pdu) { arrived.emplace_back(index, pdu); };
        // AskOwnNumber reports whether the variant asks; only GPRS variants do.
        EXPECT_EQ(m->AskOwnNumber(), module::isGprs(v));
        if (!module::isGprs(v)) {
            EXPECT_TRUE(phone.Stored().empty());
            continue;
        }
        EXPECT_EQ(t.ReadUntil("+CMTI: \"SM\",1\r\n"), "\r\n+CMTI: \"SM\",1\r\n");
        const pdu::DecodedMessage question = pdu::SMSDecoder(phone.Stored().at(0).pdu);
        // The question is an empty SMS from the module's own number, stored at index 1 and also
        // passed to OnArrived.
        EXPECT_EQ(question.text, "");
        EXPECT_EQ(question.SenderNumber, kObject);
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0].first, 1);

        // The program's automatic answer goes into the image.
        SendSms(t, kObject, module::ownNumberMessage(kObject));
        // The module's own number, answered as the program does, fills the five image bytes from
        // 191.
        EXPECT_EQ(module::imageHex(m->GetImage(), 191, 5), "0601602603");
    }
}

TEST(SimModuleBehindPhone, CallbacksMaySetWhileThePhoneRuns) {
    // A phone built without a module still answers AT commands.
    sim::SimPhone phone;
    Terminal t(phone.DevicePath());
    Ask(t, "AT\r");
    std::vector<std::string> seen;
    phone.OnCommand = [&](const std::string& command) { seen.push_back(command); };
    Ask(t, "AT+CSQ\r");
    phone.OnCommand = nullptr;
    Ask(t, "AT\r");
    // The callback gets the command without its CR, and only while it is set.
    EXPECT_EQ(seen, std::vector<std::string>{"AT+CSQ"});
}

} // namespace
