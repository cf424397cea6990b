// The fleet's module list, its preparation from real files in a temporary folder, and its journal.
#include "fleet.h"

#include "files/record.h"
#include "module/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using module::ModuleConfig;
using module::Variant;
using tool::FleetListError;
using tool::FleetRow;
using tool::parseFleetList;

namespace {

// The problems of a list that must not be read, as "line:column:message" lines.
std::string problemsOf(std::string_view list) {
    try {
        parseFleetList(list);
    } catch (const FleetListError& e) {
        std::string out;
        for (const auto& p : e.problems())
            out += std::to_string(p.line) + ":" + p.column + ":" + p.message + "\n";
        return out;
    }
    return "read without a problem";
}

// The list mixes header case and spacing, CRLF and LF line ends, a blank line, quoted fields
// holding a comma, doubled quotes and a newline, and several ways of writing a number. Each row
// must come back with its source line, its variant and its object in the "+48" and nine digits
// form; "gsm" reads as Trx1.
TEST(FleetList, ColumnsInAnyOrderQuotedFieldsAndNumberForms) {
    const std::string list = "\xEF\xBB\xBF"
                             "file, Variant ,OBJECT\r\n"
                             "a.gsm,trx1,+48500600701\r\n"
                             "\r\n"
                             "\"dir with, comma/b.gs2\",ZIZO-R,48 500 600 702\r\n"
                             "\"say \"\"hi\"\".gs1\",vadu-d,500-600-703\n"
                             "\"two\nlines.gsm\",gsm,0048500600704";
    const std::vector<FleetRow> rows = parseFleetList(list);
    ASSERT_EQ(rows.size(), 4u);
    const struct {
        int line;
        const char* object;
        Variant variant;
        const char* file;
    } expected[] = {
        // line  object           variant          file
        {2, "+48500600701", Variant::Trx1, "a.gsm"},
        {4, "+48500600702", Variant::ZizoR, "dir with, comma/b.gs2"},
        {5, "+48500600703", Variant::VaduD, "say \"hi\".gs1"},
        {6, "+48500600704", Variant::Trx1, "two\nlines.gsm"},
    };
    // The ASSERT on the size above guarantees that rows and expected have the same length here. No
    // column beyond object, variant and file, so every row's overrides must be empty.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].line, expected[i].line) << i;
        EXPECT_EQ(rows[i].object, expected[i].object) << i;
        EXPECT_EQ(rows[i].variant, expected[i].variant) << i;
        EXPECT_EQ(rows[i].file, expected[i].file) << i;
        EXPECT_TRUE(rows[i].overrides.empty()) << i;
    }
}

// A header split by semicolons makes the semicolon the separator for the whole list. "Apeen" names
// a control, so its cell becomes the row's single override, and the quoted semicolon stays inside
// the value.
TEST(FleetList, SemicolonListsAsPolishSpreadsheetsWriteThem) {
    const auto rows = parseFleetList("object;variant;file;Apeen\n+48500600701;zizo-r;a.gs2;\"m2m;plus\"\n");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].overrides.size(), 1u);
    EXPECT_EQ(rows[0].overrides[0].value, "m2m;plus");
}

// One override of each kind of control, applied as the window would hold it.
TEST(FleetList, OverridesOfEveryKindOfControl) {
    // Each case holds a control, the cell written for it, and the expected value as index, text
    // and checked. Only the fields that matter for the control's kind are compared below.
    const struct {
        const char* control;
        const char* cell;
        module::Value expected; // index, text, checked
    } cases[] = {
        // control          cell                 expected value
        {"LimitSms", "15", {14, "15", false}},                           // drop-down list, item text
        {"test_gprs", "60", {3, "60 sek.", false}},                      // editable drop-down, leading number
        {"Box2", "12 sek.", {7, "12 sek.", false}},                      // editable drop-down, item text
        {"RodzTest", "CLIP (res)", {1, "CLIP (res)", false}},            // drop-down list, text with spaces
        {"MaskEditGlowny", "+44123456789", {-1, "+44123456789", false}}, // masked phone number
        {"Porta", "8080", {-1, "8080 ", false}},                         // optional places filled with spaces
        {"IN8", "ĄB", {-1, "ĄB", false}},                                // any character, Polish too
        {"Apeen", "m2m.plus", {-1, "m2m.plus", false}},                  // plain text
        {"IP", "10.0.0.254", {-1, "10.0.0.254", false}},                 // address
        {"CheckBox3", "1", {-1, "", true}},                              // check box
        {"CheckBox5", "tak", {-1, "", true}},                            // check box, Polish
        {"b1", "0", {-1, "", false}},                                    // check box, initially checked
    };
    // Each case builds a one-row list with one extra column and applies its overrides to a default
    // ModuleConfig. For example, cell "15" on LimitSms gives item index 14, and "8080" on Porta is
    // padded to "8080 " because the mask's fifth place is optional.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const std::string list =
            std::string("object,variant,file,") + c.control + "\n+48500600701,zizo-r,a.gs2," + c.cell + "\n";
        const auto rows = parseFleetList(list);
        ASSERT_EQ(rows.size(), 1u);
        ModuleConfig config;
        for (const auto& o : rows[0].overrides)
            tool::applyOverride(config, module::parameter(o.control), o.value);
        const module::Parameter& p = module::parameter(c.control);
        const module::Value& v = config.value(c.control);
        // Check boxes are compared only on checked and text fields only on text; index is compared
        // only for drop-downs, since a free field keeps -1.
        if (module::isCheckable(p.kind)) {
            EXPECT_EQ(v.checked, c.expected.checked);
        } else {
            EXPECT_EQ(v.text, c.expected.text);
            if (module::isDropDown(p.kind)) {
                EXPECT_EQ(v.index, c.expected.index);
            }
        }
    }

    // A radio button: 1 checks it, 0 checks its partner; the pair is never both or neither.
    for (const auto& [cell, four, five] : {std::tuple{"1", true, false}, std::tuple{"0", false, true}}) {
        // RadioButton4 is preset to the opposite of the expected state, so the test fails unless
        // the override really sets it. A "0" must check the partner RadioButton5 rather than leave
        // both unchecked.
        const auto rows = parseFleetList(
            std::string("object,variant,file,RadioButton4\n+48500600701,trx1,a,") + cell + "\n");
        ModuleConfig config;
        config.setChecked("RadioButton4", !four);
        tool::applyOverride(config, module::parameter("RadioButton4"), rows[0].overrides.at(0).value);
        EXPECT_EQ(config.checked("RadioButton4"), four) << cell;
        EXPECT_EQ(config.checked("RadioButton5"), five) << cell;
    }
}

TEST(FleetList, EveryProblemOfEveryRowNamedByLineAndColumn) {
    // 31 characters, one more than the 30 that Apeen takes, so the case hits the length limit
    // exactly.
    const std::string longText(31, 'x');
    const struct {
        std::string list;
        std::string problems;
    } cases[] = {
        {"", "0::the list is empty (its first line names the columns object,variant,file)\n"},
        {"object,variant,file\n",
         "0::the list names no module (after its header line, one line per module)\n"},
        {"object,file\n+48500600701,a\n", "1:variant:the column is missing from the header\n"},
        {"object,variant,file,LimitSMS,MaskEdit2,object\n",
         "1:LimitSMS:unknown column: neither object, variant, file nor the name of a control\n"
         "1:MaskEdit2:the module's number goes in the column object\n"
         "1:object:the column appears twice\n"},
        {"object,variant,file\n+48500600701,trx2,a\n",
         "2:variant:unknown variant \"trx2\" (trx1, vadu-d or zizo-r)\n"},
        {"object,variant,file\n+4850060070,trx1,a\n,trx1,b\n",
         "2:object:\"+4850060070\" is no object number (+48 and nine digits)\n3:object:no object number\n"},
        {"object,variant,file\n+48500600701,trx1,a\n48500600701,trx1,b\n",
         "3:object:module +48500600701 is already on line 2\n"},
        {"object,variant,file\n+48500600701,trx1,\n+48500600702,trx1,a,extra\n",
         "2:file:no configuration file\n3::4 fields, but the header names 3 columns\n"},
        {"object,variant,file\n+48500600701,trx1,a\"b\n",
         "2::a quote inside a field that does not begin with one\n"},
        {"object,variant,file\n+48500600701,trx1,\"a\"b\n", "2::text after the closing quote of a field\n"},
        {"object,variant,file\n+48500600701,trx1,\"a\n\n", "2::a quoted field is never closed\n"},
        // Values the controls do not take; a typo on line 90 is as fatal as one on line 2.
        {"object,variant,file,LimitSms,MaskEditGlowny,IP,Apeen,CheckBox3,Porta\n"
         "+48500600701,zizo-r,a,100,+4412345678,1.2.3.256,\"" +
             longText + "\",maybe,80a\n",
         "2:LimitSms:\"100\" is no item of the list (\"1\", \"2\", \"3\" … \"99\")\n"
         "2:MaskEditGlowny:\"+4412345678\" does not fit the field's mask \"\\+00000000000\" (0 a digit)\n"
         "2:IP:\"1.2.3.256\" is no address of four numbers 0..255\n"
         "2:Apeen:\"" +
             longText +
             "\" is longer than 30 characters\n"
             "2:CheckBox3:\"maybe\" is neither 1 nor 0\n"
             "2:Porta:\"80a\" does not fit the field's mask \"99999\" (9 a digit or a space)\n"},
        {"object,variant,file,Apeen\n+48500600701,zizo-r,a,\"\xE6\x97\xA5\"\n",
         "2:Apeen:\"\xE6\x97\xA5\" holds a character the module cannot take\n"},
        {"object,variant,file,Porta,IN1\n+48500600701,trx1,a,8080,\n+48500600702,vadu-d,b,,Q8\n",
         "2:Porta:a TRX1 module has no such field\n3:IN1:a VADU-D module has no such field\n"},
        {"object,variant,file,RadioButton4,RadioButton5\n+48500600701,trx1,a,1,1\n",
         "2:RadioButton4:RadioButton4 and RadioButton5 are one pair: exactly one of them is checked\n"},
    };
    // problemsOf flattens the error, so order and wording of every problem are checked together.
    for (const auto& c : cases)
        EXPECT_EQ(problemsOf(c.list), c.problems) << c.list;

    // The message names the list, the count and each problem on a line of its own.
    std::string list = "object,variant,file\n";
    for (int n = 1; n <= 95; ++n)
        list += "+48500600" + std::to_string(700 + n) + (n == 3 || n == 89 ? ",trx9" : ",trx1") + ",a\n";
    try {
        parseFleetList(list, "fleet.csv");
        FAIL() << "read";
    } catch (const FleetListError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "fleet.csv: 2 problems, nothing sent\n"
                  "  line 4, column variant: unknown variant \"trx9\" (trx1, vadu-d or zizo-r)\n"
                  "  line 90, column variant: unknown variant \"trx9\" (trx1, vadu-d or zizo-r)");
    }
}

// Each test gets its own folder. mkdtemp replaces the trailing XXXXXX in the buffer in place, so
// pattern holds the created path afterwards. TearDown removes the folder and everything written
// into it.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "trx1-fleet-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The parent folders are created first so that nested names such as "configs/site.gs2" can be
    // saved. The file holds the record bytes that saveRecord builds from the config and variant.
    void save(const std::string& name, const ModuleConfig& c, Variant v) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        const files::Record r = files::saveRecord(c, v);
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(r.data()), r.size());
    }
    // write stores raw text, used to forge damaged files. read returns the file's bytes whole, in
    // binary mode so nothing is translated.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

using FleetPrepare = TempFolder;

// Files relative to the list's folder, overrides over the file, the object number in every message.
TEST_F(FleetPrepare, FilesLoadedOverridesAppliedMessagesBuilt) {
    // Both rows below name the same saved file by a path relative to dir_, the folder passed to
    // prepareFleet as the list's folder.
    ModuleConfig site = ModuleConfig::initial();
    site.setIndex("LimitSms", 3);
    site.setText("MaskEditGlowny", "+48111222333");
    save("configs/site.gs2", site, Variant::ZizoR);
    const auto rows = parseFleetList("object,variant,file,MaskEditGlowny,Apeen\n"
                                     "+48500600701,zizo-r,configs/site.gs2,,\n"
                                     "+48500600702,zizo-r,configs/site.gs2,+48999888777,m2m.plus\n");
    // prepareFleet takes the rows, the folder relative paths start from, the list's name for
    // messages, the settings (default here) and a vector it appends warnings to.
    std::vector<std::string> warnings;
    const auto jobs = tool::prepareFleet(rows, dir_.string(), "list.csv", {}, warnings);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(warnings.empty());

    // Each job is the file's config with MaskEdit2 set to the row's object. Empty override cells,
    // as on the first row, leave the file's values standing, so the first job keeps MaskEditGlowny
    // from the file.
    ModuleConfig first = site;
    first.setText("MaskEdit2", "+48500600701");
    EXPECT_EQ(jobs[0].job.config, first);
    ModuleConfig second = site;
    second.setText("MaskEdit2", "+48500600702");
    second.setText("MaskEditGlowny", "+48999888777");
    second.setText("Apeen", "m2m.plus");
    EXPECT_EQ(jobs[1].job.config, second);
    EXPECT_EQ(jobs[1].job.object, "+48500600702");
    EXPECT_EQ(jobs[1].job.variant, Variant::ZizoR);
    // With default settings, a ZIZO-R job is given the messages Zap1, Zap2 and Zan3 in this order.
    EXPECT_EQ(tool::jobMessages(jobs[1].job),
              (std::vector{module::Message::Zap1, module::Message::Zap2, module::Message::Zan3}));

    // The fingerprint follows what is sent: another object or value changes it, nothing else does.
    EXPECT_NE(jobs[0].fingerprint, jobs[1].fingerprint);
    // Preparing the same rows from the same file again must reproduce the fingerprint. Changing
    // one value in the file must change it.
    const auto again = tool::prepareFleet(rows, dir_.string(), "list.csv", {}, warnings);
    EXPECT_EQ(again[1].fingerprint, jobs[1].fingerprint);
    site.setIndex("LimitSms", 4);
    save("configs/site.gs2", site, Variant::ZizoR);
    const auto changed = tool::prepareFleet(rows, dir_.string(), "list.csv", {}, warnings);
    EXPECT_NE(changed[0].fingerprint, jobs[0].fingerprint);
}

// What cannot be sent is found for every row before anything is: a missing file, a value in a file
// that has no encoding, a module that takes none of the groups picked.
TEST_F(FleetPrepare, EveryRowThatCannotBeSentFoundFirst) {
    // bad.gsm holds a Prog1 value that prepareFleet cannot encode. short.gsm is a record cut 8
    // bytes short; it draws only a warning, further down.
    save("good.gsm", ModuleConfig::initial(), Variant::Trx1);
    ModuleConfig bad = ModuleConfig::initial();
    bad.setText("Prog1", "+4812");
    save("bad.gsm", bad, Variant::Trx1);
    write("short.gsm", read("good.gsm").substr(0, files::kRecordSize - 8)); // an older version's file
    const auto rows = parseFleetList("object,variant,file\n"
                                     "+48500600701,trx1,good.gsm\n"
                                     "+48500600702,trx1,missing.gsm\n"
                                     "+48500600703,trx1,bad.gsm\n"
                                     "+48500600704,trx1," +
                                     path("good.gsm") + "\n");
    std::vector<std::string> warnings;
    try {
        tool::prepareFleet(rows, dir_.string(), "list.csv", {}, warnings);
        FAIL() << "prepared";
    } catch (const FleetListError& e) {
        ASSERT_EQ(e.problems().size(), 2u) << e.what();
        EXPECT_EQ(e.problems()[0].line, 3);
        EXPECT_EQ(e.problems()[0].column, "file");
        EXPECT_EQ(e.problems()[0].message, "cannot read " + path("missing.gsm") + ": no such file");
        EXPECT_EQ(e.problems()[1].line, 4);
        EXPECT_NE(e.problems()[1].message.find("bad.gsm: "), std::string::npos) << e.problems()[1].message;
        EXPECT_NE(e.problems()[1].message.find("Prog1"), std::string::npos) << e.problems()[1].message;
    }

    // A TRX1 module takes neither ZAN3 nor ZAD3, so picking only those makes its row a problem
    // instead of an empty job.
    tool::FleetSettings zan3;
    zan3.groups = {module::Message::Zan3, module::Message::Zad3};
    try {
        tool::prepareFleet({rows[0]}, dir_.string(), "list.csv", zan3, warnings);
        FAIL() << "prepared";
    } catch (const FleetListError& e) {
        ASSERT_EQ(e.problems().size(), 1u);
        EXPECT_EQ(e.problems()[0].message, "a TRX1 module takes none of the messages picked (ZAN3,ZAD3)");
    }

    // Each module is sent the messages picked that its variant takes.
    save("site.gs2", ModuleConfig::initial(), Variant::ZizoR);
    // Each job keeps only the picked groups its variant takes, in the order picked: TRX1 drops
    // Zan3, and ZIZO-R keeps both.
    tool::FleetSettings picked;
    picked.groups = {module::Message::Zap2, module::Message::Zan3};
    const auto mixed = tool::prepareFleet(
        parseFleetList("object,variant,file\n+48500600701,trx1,good.gsm\n+48500600702,zizo-r,site.gs2\n"),
        dir_.string(), "list.csv", picked, warnings);
    EXPECT_EQ(mixed.at(0).job.groups, std::vector{module::Message::Zap2});
    EXPECT_EQ(mixed.at(1).job.groups, (std::vector{module::Message::Zap2, module::Message::Zan3}));

    // A short file still yields a job but adds exactly one warning. It starts with the program
    // prefix and the file's path and ends with the list's name and the row's line.
    const auto shortRows = parseFleetList("object,variant,file\n+48500600705,trx1,short.gsm\n");
    EXPECT_EQ(tool::prepareFleet(shortRows, dir_.string(), "list.csv", {}, warnings).size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("trx1tool program: warning: " + path("short.gsm") + " is shorter"))
        << warnings[0];
    EXPECT_TRUE(warnings[0].ends_with(" (list.csv line 2)")) << warnings[0];
}

using FleetJournal = TempFolder;

// Journal keeps one line per record and last() returns the most recent entry for an object, or
// nullptr. Object 701 is recorded twice, and the later fingerprint wins on reopening. The journal
// is locked while its object lives, so a second Journal on the same file throws InputError until
// the first goes out of scope.
TEST_F(FleetJournal, EntriesKeptAcrossRunsTornLineDroppedOneRunAtATime) {
    const std::string file = path("report.csv.journal");
    {
        tool::Journal journal(file);
        EXPECT_EQ(journal.last("+48500600701"), nullptr);
        journal.record({"+48500600701", "trx1", "00aa", true, 3, {"ZAP1", "ZAP2"}, ""});
        journal.record({"+48500600702", "zizo-r", "00bb", false, 1, {}, "no answer,\nin time"});
        journal.record({"+48500600701", "trx1", "00cc", true, 2, {}, ""});

        // A second run on the same journal is refused while this one holds it.
        try {
            tool::Journal second(file);
            FAIL() << "opened twice";
        } catch (const tool::InputError& e) {
            EXPECT_NE(std::string(e.what()).find("another trx1tool run is using the journal"),
                      std::string::npos);
        }
    }
    // Killed while writing its next line.
    std::ofstream(file, std::ios::app) << "+48500600703,trx1,00dd,o";

    // Reopening after a torn final line: complete lines are read back, the newline inside an error
    // comes back as a space, and the object of the unfinished line has no entry.
    tool::Journal journal(file);
    const tool::JournalEntry* first = journal.last("+48500600701");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fingerprint, "00cc");
    EXPECT_EQ(first->messagesSent, 2);
    const tool::JournalEntry* second = journal.last("+48500600702");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->ok);
    EXPECT_EQ(second->variant, "zizo-r");
    EXPECT_EQ(second->error, "no answer, in time");
    EXPECT_EQ(journal.last("+48500600703"), nullptr);

    // The torn line is gone, so the next entry is a line of its own.
    journal.record({"+48500600703", "trx1", "00ee", true, 2, {"ZAP1"}, ""});
    // The error is written quoted because it holds a comma, and the new entry starts on a line of
    // its own rather than being glued to the torn text.
    const std::string text = read("report.csv.journal");
    EXPECT_TRUE(text.ends_with("\"no answer, in time\"\n+48500600701,trx1,00cc,ok,2,,\n"
                               "+48500600703,trx1,00ee,ok,2,ZAP1,\n"))
        << text;
}

TEST_F(FleetJournal, DamagedJournalStopsTheRun) {
    write("j", "# trx1tool fleet journal\n+48500600701,trx1,00aa,perhaps,3,,\n");
    try {
        tool::Journal journal(path("j"));
        FAIL() << "opened";
    } catch (const tool::InputError& e) {
        EXPECT_EQ(std::string(e.what()), "the journal " + path("j") +
                                             " is damaged at line 2; move it away to start the fleet afresh");
    }
}

} // namespace
