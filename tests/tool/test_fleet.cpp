// trx1tool program --fleet through the built-in simulated phone ("SYMULATOR"): the tool's own phone
// link on a real pseudo-terminal, a bank of simulated modules behind it, real files in a temporary
// folder, and short protocol waits.
#include "files/record.h"
#include "fleet.h"
#include "module/image.h"
#include "module/layout.h"
#include "run.h"
#include "sim/module_bank.h"
#include "sim/sim_phone.h"
#include "transport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using module::ModuleConfig;
using module::Variant;

namespace {

namespace layout = module::layout;

constexpr int kModules = 20;

std::string objectOf(int n) {
    return "+48500600" + std::to_string(700 + n);
}

// Module n's variant as the list gives it: the three in turn.
Variant variantOf(int n) {
    return n % 3 == 1 ? Variant::Trx1 : n % 3 == 2 ? Variant::VaduD : Variant::ZizoR;
}

const char* wordOf(Variant v) {
    return v == Variant::Trx1 ? "trx1" : v == Variant::VaduD ? "vadu-d" : "zizo-r";
}

// The requests a verified module of `v` receives after its programming messages.
std::vector<std::string> groupsOf(Variant v) {
    if (v == Variant::Trx1) return {"ZAP1", "ZAP2"};
    return {"ZAP1", "ZAP2", v == Variant::VaduD ? "ZAD3" : "ZAN3"};
}

std::vector<layout::Range> partsOf(Variant v) {
    std::vector<layout::Range> parts{layout::kParametersPart, layout::kNumbersPart};
    if (module::isGprs(v)) parts.push_back(layout::kGprsPart);
    return parts;
}

class Fleet : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "trx1tool-fleet-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        hooks_.timing.phone.answerTimeoutMs = 2000;
        hooks_.timing.phone.sendGuardMs = 500;
        hooks_.timing.phone.sliceMs = 1;
        hooks_.timing.phone.probeFailPauseMs = 1;
        hooks_.timing.sendAnswer = std::chrono::seconds(20);
        // The phone is kept after the command, so that the test can look at what each module received.
        hooks_.simulator = [this](const std::shared_ptr<sim::SimPhone>& phone, sim::ModuleBank& bank) {
            phone_ = phone;
            bank_ = &bank;
            if (prepare_) prepare_(phone, bank);
        };

        // One configuration file per variant, in a folder beside the list.
        std::filesystem::create_directories(dir_ / "sites");
        for (const Variant v : {Variant::Trx1, Variant::VaduD, Variant::ZizoR}) {
            ModuleConfig c = ModuleConfig::initial();
            c.setText("Prog1", "+48601602603");
            c.setIndex("LimitSms", 4);
            c.setText("IN1", "X7");
            const files::Record r = files::saveRecord(c, v);
            std::ofstream(path(fileOf(v)), std::ios::binary)
                .write(reinterpret_cast<const char*>(r.data()), r.size());
            configs_[v] = c;
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string fileOf(Variant v) {
        return std::string("sites/site.") + (v == Variant::Trx1    ? "gsm"
                                             : v == Variant::VaduD ? "gs1"
                                                                   : "gs2");
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The list: each module its own main number, every third one its own SMS limit.
    void writeList(const std::map<int, std::string>& mainNumbers = {}) const {
        std::ofstream list(path("list.csv"), std::ios::binary);
        list << "object,variant,file,MaskEditGlowny,LimitSms\r\n";
        for (int n = 1; n <= kModules; ++n) {
            const auto changed = mainNumbers.find(n);
            list << objectOf(n) << ',' << wordOf(variantOf(n)) << ',' << fileOf(variantOf(n)) << ','
                 << (changed != mainNumbers.end() ? changed->second : mainNumberOf(n)) << ','
                 << (n % 3 == 0 ? std::to_string(10 + n) : "") << "\r\n";
        }
    }
    static std::string mainNumberOf(int n) { return "+44700800" + std::to_string(900 + n); }

    // What module n must hold: its variant's file, the list's values and its own number.
    ModuleConfig expectedConfig(int n, const std::string& mainNumber = {}) {
        ModuleConfig c = configs_[variantOf(n)];
        c.setText("MaskEditGlowny", mainNumber.empty() ? mainNumberOf(n) : mainNumber);
        if (n % 3 == 0) c.setIndex("LimitSms", 10 + n - 1);
        c.setText("MaskEdit2", objectOf(n));
        return c;
    }

    void expectProgrammed(int n, const std::string& mainNumber = {}) {
        SCOPED_TRACE("module " + std::to_string(n));
        const module::Image want = module::buildImage(expectedConfig(n, mainNumber), variantOf(n));
        const module::Image held = bank_->At(objectOf(n)).GetImage();
        for (const layout::Range part : partsOf(variantOf(n)))
            for (int i = part.first; i < part.first + part.count; ++i)
                ASSERT_EQ(held[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
                    << "byte " << i;
    }

    int run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int rc = tool::runTool(args, out, err, hooks_);
        out_ = out.str();
        err_ = err.str();
        return rc;
    }

    // The report's lines by module: "result,messages_sent,groups_verified,error,note" after the module
    // and its variant.
    std::map<std::string, std::vector<std::string>> report() const {
        std::map<std::string, std::vector<std::string>> rows;
        const auto records = tool::readCsv(read("report.csv"));
        EXPECT_EQ(records.at(0).fields,
                  (std::vector<std::string>{"module", "variant", "result", "messages_sent", "groups_verified",
                                            "error", "note"}));
        for (std::size_t i = 1; i < records.size(); ++i)
            rows[records[i].fields.at(0)] = records[i].fields;
        return rows;
    }

    tool::RunHooks hooks_;
    std::function<void(const std::shared_ptr<sim::SimPhone>&, sim::ModuleBank&)> prepare_;
    std::shared_ptr<sim::SimPhone> phone_;
    sim::ModuleBank* bank_ = nullptr;
    std::map<Variant, ModuleConfig> configs_;
    std::filesystem::path dir_;
    std::string out_, err_;
};

// Twenty modules, one of them silent and one of another variant than the list says: both fail, the
// run goes on past them, every other module holds what was sent, and the exit status says so.
TEST_F(Fleet, TwentyModulesOneSilentOneOfTheWrongVariant) {
    writeList();
    const int silent = 5;
    const int wrong = 11; // listed as VADU-D, a ZIZO-R in fact
    ASSERT_EQ(variantOf(wrong), Variant::VaduD);
    prepare_ = [&](const std::shared_ptr<sim::SimPhone>&, sim::ModuleBank& bank) {
        bank.SetMisbehaviour(objectOf(silent), sim::Misbehaviour::Silent);
        bank.SetVariant(objectOf(wrong), Variant::ZizoR);
    };
    // Only the silent module waits for its time-out; every other wait ends on an answer.
    EXPECT_EQ(run({"program", "--fleet", path("list.csv"), "--port", "SYMULATOR", "--verify", "--timeout",
                   "5", "--report", path("report.csv")}),
              1);
    EXPECT_NE(err_.find("trx1tool program: 2 of 20 modules failed"), std::string::npos) << err_;
    EXPECT_NE(
        out_.find("20 modules: 18 programmed, 0 done earlier, 2 failed; report in " + path("report.csv")),
        std::string::npos)
        << out_;

    const auto rows = report();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kModules));
    for (int n = 1; n <= kModules; ++n) {
        SCOPED_TRACE("module " + std::to_string(n));
        const std::vector<std::string>& row = rows.at(objectOf(n));
        EXPECT_EQ(row[1], wordOf(variantOf(n)));
        const std::vector<std::string> groups = groupsOf(variantOf(n));
        if (n == silent) {
            EXPECT_EQ(row[2], "failed");
            EXPECT_EQ(row[3], std::to_string(groups.size()));
            EXPECT_EQ(row[4], "");
            EXPECT_NE(row[5].find("no ODCZ1 reply from " + objectOf(n)), std::string::npos) << row[5];
        } else if (n == wrong) {
            EXPECT_EQ(row[2], "failed");
            EXPECT_EQ(row[4], "ZAP1 ZAP2");
            EXPECT_NE(row[5].find("is a ZIZO-R module"), std::string::npos) << row[5];
        } else {
            EXPECT_EQ(row[2], "programmed");
            EXPECT_EQ(row[3], std::to_string(groups.size()));
            std::string verified;
            for (const std::string& g : groups)
                verified += (verified.empty() ? "" : " ") + g;
            EXPECT_EQ(row[4], verified);
            EXPECT_EQ(row[5], "");
            expectProgrammed(n);
        }
    }
    // The journal beside the report holds every module's outcome.
    tool::Journal journal(path("report.csv.journal"));
    for (int n = 1; n <= kModules; ++n) {
        const tool::JournalEntry* e = journal.last(objectOf(n));
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e->ok, n != silent && n != wrong) << n;
    }
}

// Stopped half-way (the phone unplugged while module 8 is being programmed) and started again with
// the same list and report: the modules done are not sent a single message again, the others are
// programmed; a module whose value changed in the list is programmed again, and the report says so.
TEST_F(Fleet, StoppedRunResumesWithoutProgrammingAModuleTwice) {
    writeList();

    // Run 1: the phone vanishes once the first message to module 8 has gone out.
    std::mutex lock;
    std::condition_variable changed;
    bool unplug = false;
    std::string journalAtEight;
    std::shared_ptr<sim::SimPhone> first;
    prepare_ = [&](const std::shared_ptr<sim::SimPhone>& phone, sim::ModuleBank&) {
        first = phone;
        phone->OnSent = [&](const sim::SentSms& sms) {
            if (!tool::sameSubscriber(sms.destination, objectOf(8))) return;
            std::lock_guard lk(lock);
            // What the journal held on the disk as module 8 began.
            if (!unplug) journalAtEight = read("report.csv.journal");
            unplug = true;
            changed.notify_all();
        };
    };
    std::thread unplugger([&] {
        std::unique_lock lk(lock);
        changed.wait(lk, [&] { return unplug; });
        lk.unlock();
        first->Vanish();
    });
    const int rc1 = run({"program", "--fleet", path("list.csv"), "--port", "SYMULATOR", "--verify",
                         "--timeout", "30", "--report", path("report.csv")});
    {
        std::lock_guard lk(lock);
        unplug = true; // should the run have ended before module 8
        changed.notify_all();
    }
    unplugger.join();
    EXPECT_EQ(rc1, 1) << err_;
    // Each module was in the journal before the next one began.
    for (int n = 1; n <= 7; ++n)
        EXPECT_NE(journalAtEight.find("\n" + objectOf(n) + "," + wordOf(variantOf(n)) + ","),
                  std::string::npos)
            << n << "\n"
            << journalAtEight;
    std::set<std::string> done;
    for (const auto& [object, row] : report())
        if (row[2] == "programmed") done.insert(object);
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(done.contains(objectOf(n))) << n << "\n" << out_ << err_;
    EXPECT_LT(done.size(), static_cast<std::size_t>(kModules));

    // Run 2, on a new phone: the modules done get nothing, every other one is programmed and verified.
    prepare_ = nullptr;
    ASSERT_EQ(run({"program", "--fleet", path("list.csv"), "--port", "SYMULATOR", "--verify", "--timeout",
                   "30", "--report", path("report.csv"), "--json"}),
              0)
        << err_;
    EXPECT_NE(out_.find("\"programmed\": " + std::to_string(kModules - done.size()) +
                        ", \"doneEarlier\": " + std::to_string(done.size()) + ", \"failed\": 0}\n"),
              std::string::npos)
        << out_;
    const auto rows = report();
    for (int n = 1; n <= kModules; ++n) {
        SCOPED_TRACE("module " + std::to_string(n));
        const std::vector<std::string> received = bank_->At(objectOf(n)).Received();
        if (done.contains(objectOf(n))) {
            EXPECT_TRUE(received.empty()) << received.size() << " messages, the first " << received.front();
            EXPECT_EQ(rows.at(objectOf(n))[2], "done earlier");
        } else {
            EXPECT_EQ(received.size(), 2 * groupsOf(variantOf(n)).size());
            EXPECT_EQ(rows.at(objectOf(n))[2], "programmed");
            // Every module was tried in run 1: those not done failed there.
            EXPECT_EQ(rows.at(objectOf(n))[6], "failed in an earlier run: tried again");
            expectProgrammed(n);
        }
    }

    // Run 3: module 2's main number changed in the list. Only module 2 is sent anything.
    writeList({{2, "+44111222333"}});
    ASSERT_EQ(run({"program", "--fleet", path("list.csv"), "--port", "SYMULATOR", "--verify", "--timeout",
                   "30", "--report", path("report.csv")}),
              0)
        << err_;
    for (int n = 1; n <= kModules; ++n)
        EXPECT_EQ(bank_->At(objectOf(n)).Received().empty(), n != 2) << n;
    expectProgrammed(2, "+44111222333");
    EXPECT_EQ(
        report().at(objectOf(2))[6],
        "what it is sent changed since it was programmed (another file, value or group): programmed again");
    EXPECT_NE(out_.find("20 modules: 1 programmed, 19 done earlier, 0 failed"), std::string::npos) << out_;

    // Run 4: everything done; the phone is not even opened.
    phone_ = nullptr;
    ASSERT_EQ(run({"program", "--fleet", path("list.csv"), "--port", "/nonexistent/phone", "--report",
                   path("report.csv")}),
              0)
        << err_;
    EXPECT_NE(out_.find("20 modules: 0 programmed, 20 done earlier, 0 failed"), std::string::npos) << out_;
}

// A list with a mistake on its last line sends nothing at all, and says every mistake.
TEST_F(Fleet, BadListSendsNothing) {
    writeList();
    std::ofstream(path("list.csv"), std::ios::app | std::ios::binary)
        << "+48500600799,trx1,sites/missing.gsm,+4412,\r\n";
    bool phoneStarted = false;
    prepare_ = [&](const std::shared_ptr<sim::SimPhone>&, sim::ModuleBank&) { phoneStarted = true; };
    EXPECT_EQ(
        run({"program", "--fleet", path("list.csv"), "--port", "SYMULATOR", "--report", path("report.csv")}),
        1);
    EXPECT_FALSE(phoneStarted);
    EXPECT_EQ(err_,
              "trx1tool program: " + path("list.csv") +
                  ": 1 problem, nothing sent\n  line 22, column MaskEditGlowny: \"+4412\" does not fit the "
                  "field's mask \"\\+00000000000\" (0 a digit)\n");
    EXPECT_FALSE(std::filesystem::exists(path("report.csv")));

    // Usage: --fleet takes everything from its list.
    EXPECT_EQ(run({"program", "--fleet", path("list.csv"), "--variant", "trx1", "--port", "SYMULATOR"}), 2);
    EXPECT_NE(err_.find("--fleet takes each module's variant and object number from its list"),
              std::string::npos)
        << err_;
    EXPECT_EQ(run({"program", path("sites/site.gsm"), "--variant", "trx1", "--object", objectOf(1),
                   "--report", path("report.csv"), "--port", "SYMULATOR"}),
              2);
    // A second run on the same list, whatever its report, is refused while the first one works.
    writeList();
    {
        const int fd = ::open(path("list.csv").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_EQ(
            run({"program", "--fleet", path("list.csv"), "--port", "SYMULATOR", "--report", path("r2.csv")}),
            1);
        EXPECT_EQ(err_, "trx1tool program: another trx1tool run is programming the modules of " +
                            path("list.csv") + "\n");
        ::close(fd);
    }
    EXPECT_FALSE(phoneStarted);

    const std::string list = read("list.csv");
    EXPECT_EQ(run({"program", "--fleet", path("list.csv"), "--report", path("sites/../list.csv"), "--port",
                   "SYMULATOR"}),
              2);
    EXPECT_EQ(read("list.csv"), list);
}

} // namespace
