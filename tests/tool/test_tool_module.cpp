// trx1tool messages, show, reply and status, run on real files in a temporary directory.
#include "files/record.h"
#include "module/image.h"
#include "module/reply.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using module::ModuleConfig;
using module::Variant;

namespace {

// Runs the tool in-process through tool::runTool with string streams, so each test sees its exact
// output, error text and return code. Files live in a directory created for each test and removed
// after it.
class ToolModule : public ::testing::Test {
protected:
    void SetUp() override {
        // In the system's folder for temporary files ($TMPDIR), each test in a folder of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "trx1tool-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern holds the created path afterwards. A
        // fatal failure here stops the test before its body runs.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes everything in the directory, including files the tool created during the test.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes the record into the test directory and returns its full path, so a call can sit
    // inside a tool argument list. The last saveRecord argument is always false here.
    std::string save(const std::string& name, const ModuleConfig& c, Variant v, bool dtr = false) const {
        const files::Record r = files::saveRecord(c, v, dtr, false);
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(r.data()), r.size());
        return path(name);
    }

    // Gives the whole file as bytes. A file that cannot be opened gives an empty vector, because
    // the stream yields nothing.
    std::vector<std::uint8_t> contents(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Overwrites out_ and err_ on every call, so the assertions always see the latest run only.
    int run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int rc = tool::runTool(args, out, err);
        out_ = out.str();
        err_ = err.str();
        return rc;
    }

    std::filesystem::path dir_;
    std::string out_, err_;
};

// Expected message lines for a configuration saved with initial values, compared whole against the
// tool's output.
const std::string kDefaultZap1 =
    "ZAP1:02003C000008045927001E4E424C5001415A505A0341385038034137503703413650360341355035"
    "0341345034034133503303413250320341315031034F42434203001402140F30300A01";
const std::string kDefaultZap2 =
    "ZAP2:66781858405048000000000048000000000048000000000048000000000048000000000048000000000059275927";
// The body of the variant-specific third message, without a prefix. The test prepends ZAN3: or
// ZAD3: as the variant needs.
const std::string kDefaultGprs =
    "1000000000FFFF33414C504C034800000000001F30696E7465726E657400000000000000000000000000"
    "000000000000000000000000111111FFFFFFFFFFFFFF00000000005927FF2A05FF";

TEST_F(ToolModule, MessagesOfFilesSavedWithInitialValues) {
    const ModuleConfig initial = ModuleConfig::initial();
    ASSERT_EQ(run({"messages", save("a.gsm", initial, Variant::Trx1), "--variant", "trx1"}), 0) << err_;
    EXPECT_EQ(out_, kDefaultZap1 + "\n" + kDefaultZap2 + "\n");

    // With --json each message goes under its name in one object, and the zizo-r variant adds its
    // third message.
    ASSERT_EQ(run({"messages", save("b.gs2", initial, Variant::ZizoR), "--variant", "zizo-r", "--json"}), 0)
        << err_;
    EXPECT_EQ(out_, "{\"ZAP1\": \"" + kDefaultZap1 + "\", \"ZAP2\": \"" + kDefaultZap2 +
                        "\", \"ZAN3\": \"ZAN3:" + kDefaultGprs + "\"}\n");

    std::string zad3 = "ZAD3:" + kDefaultGprs;
    // Offsets count past the five characters of "ZAD3:" at two hex digits per byte. For example, 5
    // + 2 * 19 = 43 is where byte 19 starts. The VADU-D message differs from the shared body only
    // at these three places.
    zad3.replace(5 + 2 * 19, 2, "1B");
    zad3.replace(5 + 2 * 54, 12, "000000000000");
    zad3.replace(5 + 2 * 64, 10, "0601602603");
    // The variant word is also accepted in upper case.
    ASSERT_EQ(run({"messages", save("c.gs1", initial, Variant::VaduD), "--variant", "VADU-D", "--object",
                   "+48601602603"}),
              0)
        << err_;
    EXPECT_EQ(out_, kDefaultZap1 + "\n" + kDefaultZap2 + "\n" + zad3 + "\n");
}

TEST_F(ToolModule, MessagesRefuseWhatHasNoEncoding) {
    ModuleConfig c = ModuleConfig::initial();
    // A number too short to encode makes ZAP2 impossible. The whole command then fails with 1,
    // prints no message at all, and names both the message and the field.
    c.setText("Prog2", "+4812");
    EXPECT_EQ(run({"messages", save("a.gsm", c, Variant::Trx1), "--variant", "trx1"}), 1);
    EXPECT_NE(err_.find("ZAP2"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Prog2"), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
}

TEST_F(ToolModule, ShowJson) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("MaskEdit2", "+48601602603");
    c.setIndex("LimitSms", 4);
    c.setChecked("a3", true);
    ASSERT_EQ(run({"show", save("a.gs1", c, Variant::VaduD), "--variant", "vadu-d", "--json"}), 0) << err_;
    for (const char* part :
         {"{\"MaskEdit2\": \"+48601602603\", \"Prog1\": \"+48000000000\"", "\"LimitSms\": 4,",
          "\"a3\": true,", "\"a4\": false,", "\"test_gprs\": \"30 sek.\",", "\"Box2\": 5,",
          "\"Porta\": \"51   \",", "\"TypTest\": 0,", "\"Xs\": false}"})
        EXPECT_NE(out_.find(part), std::string::npos) << part << "\n" << out_;

    // The same gs1 file shown as trx1: a list value is printed with its item index, and a field
    // the TRX1 file has no place for is reported with its initial value and a note.
    ASSERT_EQ(run({"show", path("a.gs1"), "--variant", "trx1"}), 0);
    EXPECT_NE(out_.find("LimitSms: \"5\" (item 4)\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("IP: \"0.0.0.0\"  [not stored in a TRX1 file: initial value]\n"), std::string::npos);
}

// Replies received on any phone, loaded one after another into one file.
TEST_F(ToolModule, RepliesBuildAConfigurationFile) {
    // The module side: a configuration turned into the image that the replies are built from.
    ModuleConfig module = ModuleConfig::initial();
    module.setIndex("CzasPrzel", 10);
    module.setText("IN5", "Q4");
    module.setText("MaskEditGlowny", "+44123456789");
    module.setText("Apeen", "m2m.plus");
    module.setChecked("Ws", true);
    const module::Image image = module::buildImage(module, Variant::ZizoR);

    ModuleConfig base = ModuleConfig::initial();
    base.setText("MaskEdit2", "+48700800900");
    base.setText("KodTest", "K1");
    // The base is saved with dtr set and then padded to 540 bytes of 0x5A. This lets the test
    // check that loading keeps the file's length and the bytes past the record.
    const std::string out = save("site.gs2", base, Variant::ZizoR, true);
    std::vector<std::uint8_t> longer = contents(out);
    longer.resize(540, 0x5A);
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(longer.data()), longer.size());

    // The same file is both --base and --out, so each reply builds on the previous one. Each reply
    // is wrapped in a leading space and a trailing CR LF, as a phone line may carry them.
    for (const auto kind :
         {module::ReplyKind::Parameters, module::ReplyKind::Numbers, module::ReplyKind::GprsZizoR}) {
        ASSERT_EQ(run({"reply", " " + module::replyText(image, kind) + "\r\n", "--variant", "zizo-r",
                       "--base", out, "--out", out}),
                  0)
            << err_;
    }
    EXPECT_NE(out_.find("loaded ODCN3 into"), std::string::npos) << out_;

    const std::vector<std::uint8_t> bytes = contents(out);
    // Length and trailing byte are unchanged, so the replies rewrote only the record's own fields.
    ASSERT_EQ(bytes.size(), 540u);
    EXPECT_EQ(bytes[539], 0x5A);
    ModuleConfig loaded = ModuleConfig::initial();
    const auto result = files::loadRecord(bytes, Variant::ZizoR, loaded);
    // Replies carry neither of these values. The base's MaskEdit2 comes back as the object number,
    // and its dtr flag is kept.
    EXPECT_EQ(result.writtenOnly.objectNumber, "+48700800900");
    EXPECT_TRUE(result.writtenOnly.dtr);
    EXPECT_EQ(loaded.index("CzasPrzel"), 10);
    EXPECT_EQ(loaded.text("IN5"), "Q4");
    EXPECT_EQ(loaded.text("MaskEditGlowny"), "+44123456789");
    EXPECT_EQ(loaded.text("Apeen"), "m2m.plus");
    EXPECT_TRUE(loaded.checked("Ws"));
    EXPECT_EQ(loaded.text("KodTest"), "00"); // the module's, not the base's
    EXPECT_EQ(loaded.text("Porta"), "51");
}

TEST_F(ToolModule, ReplyVersionAndJson) {
    ModuleConfig c = ModuleConfig::initial();
    std::string text = module::replyText(module::buildImage(c, Variant::Trx1), module::ReplyKind::Parameters);
    // Offsets count past the six characters of "ODCZ1:" at two hex digits per byte, so they change
    // bytes 1 and 9. The expected lines show firmware 19 and the operator text that the tool reads
    // from them.
    text.replace(6 + 2, 2, "19");
    text.replace(6 + 18, 2, "40");
    ASSERT_EQ(run({"reply", text, "--variant", "trx1", "--out", path("r.gsm")}), 0) << err_;
    EXPECT_EQ(out_, "loaded ODCZ1 into " + path("r.gsm") + "\nWersja: 19  -  GSM IDEA\n");
    ASSERT_EQ(run({"reply", text, "--variant", "trx1", "--out", path("r.gsm"), "--json"}), 0) << err_;
    EXPECT_EQ(out_, "{\"reply\": \"ODCZ1\", \"out\": \"" + path("r.gsm") +
                        "\", \"firmware\": \"19\", \"operator\": \"GSM IDEA\", \"notLoaded\": \"\"}\n");
}

TEST_F(ToolModule, BadRepliesWriteNothing) {
    const std::string out = save("keep.gsm", ModuleConfig::initial(), Variant::Trx1);
    const std::vector<std::uint8_t> before = contents(out);
    const std::string zizoReply = module::replyText(
        module::buildImage(ModuleConfig::initial(), Variant::ZizoR), module::ReplyKind::GprsZizoR);
    // Each row must fail with its code and leave the target file unchanged byte for byte. The code
    // is 1 for a reply that cannot be loaded and 2 where --out or --variant is missing.
    const struct {
        std::vector<std::string> args;
        int rc;
    } rows[] = {
        {{"reply", "ODCZ1:0200", "--variant", "trx1", "--out", out}, 1},
        {{"reply", "OXXXX", "--variant", "trx1", "--out", out}, 1},
        {{"reply", "hello", "--variant", "trx1", "--out", out}, 1},
        {{"reply", zizoReply, "--variant", "vadu-d", "--out", out}, 1},
        {{"reply", zizoReply, "--variant", "zizo-r", "--base", path("missing.gs2"), "--out", out}, 1},
        {{"reply", zizoReply, "--variant", "zizo-r"}, 2},
        {{"reply", zizoReply, "--out", out}, 2},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(run(r.args), r.rc) << r.args[1];
        EXPECT_FALSE(err_.empty());
        EXPECT_EQ(contents(out), before);
    }
    // Exactly one entry remains, keep.gsm, so no failed run left a temporary or partial file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
              1);
}

TEST_F(ToolModule, Status) {
    // Builds a 117-character status text: the label, dots as filler, and single fields written at
    // fixed offsets. The JSON below shows which fields these offsets fill, and a dot field reads
    // as bad data.
    std::string text = "KAVLOR :";
    text.resize(117, '.');
    text.replace(13, 1, "0");
    text.replace(20, 1, "R");
    text.replace(81, 2, "17");
    text.replace(97, 1, "Z");
    text.replace(106, 11, "TRX1 ver 20");
    ASSERT_EQ(run({"status", text, "--json"}), 0) << err_;
    EXPECT_EQ(
        out_,
        "{\"mains\": \"BRAK\", \"input1\": \"ROZWARTE\", \"input2\": \"BŁĘDNE DANE\", \"input3\": \"BŁĘDNE "
        "DANE\", \"input4\": \"BŁĘDNE DANE\", \"input5\": \"BŁĘDNE DANE\", \"input6\": \"BŁĘDNE DANE\", "
        "\"input7\": \"BŁĘDNE DANE\", \"input8\": \"BŁĘDNE DANE\", \"tamper\": \"BŁĘDNE DANE\", "
        "\"signal\": \"17\", \"sinceTest\": \"..\", \"output1\": \"ZAŁĄCZONE\", \"output2\": \"BŁĘDNE "
        "DANE\", \"version\": \"TRX1 ver 20\"}\n");
    ASSERT_EQ(run({"status", text}), 0);
    EXPECT_NE(out_.find("Zasilanie AC: BRAK\nWejście 1: ROZWARTE\n"), std::string::npos) << out_;
    // A text without the status form is bad input (1), and no text at all is a usage error (2).
    EXPECT_EQ(run({"status", "STATUS OK"}), 1);
    EXPECT_EQ(run({"status"}), 2);
}

TEST_F(ToolModule, FileErrors) {
    EXPECT_EQ(run({"messages", path("none.gsm"), "--variant", "trx1"}), 1);
    EXPECT_NE(err_.find("none.gsm"), std::string::npos);
    // A directory in place of a file is a read error (1), and an unknown variant word is a usage
    // error (2). An object number one digit short fails with 1.
    EXPECT_EQ(run({"show", dir_.string(), "--variant", "trx1"}), 1);
    EXPECT_EQ(run({"messages", save("a.gsm", ModuleConfig::initial(), Variant::Trx1), "--variant", "gprs"}),
              2);
    EXPECT_EQ(run({"messages", path("a.gsm"), "--variant", "trx1", "--object", "+4860160260"}), 1);
}

} // namespace
