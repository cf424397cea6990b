// The smstools and gammu-smsd transports over real spool folders in a temporary directory, with the
// test playing the daemon: what a send leaves in the outgoing folder, which incoming files a
// receive takes, and the texts in both directions.
#include "gateway_spool.h"
#include "gateway_text.h"
#include "run.h"
#include "tool.h"
#include "transport.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tool::Clock;
using tool::Received;

using testing_support::fileText;

// Written and closed at once, as a daemon stores a received message.
void put(const fs::path& p, const std::string& contents) {
    // The stream is closed when it leaves scope, so the whole file is on disk before put returns.
    std::ofstream out(p, std::ios::binary);
    out << contents;
}

// Sorted because directory_iterator gives no defined order.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A filter that accepts any reply from the module.
const auto kAny = [](const Received&) { return true; };

Clock::time_point now() {
    return Clock::now();
}

// ---- smstools ----

struct SmstoolsSpool {
    // Members are initialised in declaration order, so dir exists before both paths are built from
    // it. The constructor creates both folders an smstools spool needs.
    TempDir dir;
    fs::path outgoing = dir.path() / "outgoing";
    fs::path incoming = dir.path() / "incoming";
    SmstoolsSpool() {
        fs::create_directory(outgoing);
        fs::create_directory(incoming);
    }
};

// `length`: the characters smsd counts in the "Length:" header; the text's bytes unless given.
std::string smstoolsReply(const std::string& from, const std::string& text,
                          const std::string& alphabet = "ISO", std::size_t length = std::string::npos) {
    // A received file as smsd writes it: header lines, an empty line, then the text. "Length:"
    // defaults to the text's byte count, and a caller can give a character count for multibyte
    // text.
    return "From: " + from + "\nFrom_TOA: 91 international, ISDN/telephone\nFrom_SMSC: 48601000310\n" +
           "Sent: 26-12-13 07:54:09\nReceived: 26-12-13 07:54:10\nSubject: GSM1\nAlphabet: " + alphabet +
           "\nLength: " + std::to_string(length == std::string::npos ? text.size() : length) + "\n\n" + text;
}

// Each send leaves one file in outgoing. The "+" is dropped from the To header, and "@" is written
// as "¡", the form the module must get. Contents are sorted because file names are not
// predictable.
TEST(SmstoolsGateway, SendLeavesOneWholeFileInOutgoingAndNothingElse) {
    SmstoolsSpool spool;
    auto gateway = tool::openSmstools(spool.dir.path().string());
    EXPECT_EQ(gateway->name(), "smstools:" + spool.dir.path().string());
    gateway->send("+48500600700", "ODCZ1");
    gateway->send("+48500600701", "a@b");
    const std::vector<std::string> files = names(spool.outgoing);
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& f : files)
        contents.push_back(fileText(spool.outgoing / f));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "To: 48500600700\nAlphabet: UTF-8\n\nODCZ1");
    EXPECT_EQ(contents[1], "To: 48500600701\nAlphabet: UTF-8\n\na¡b");
    // Nothing staged is left behind, and nothing lands where the daemon reads.
    EXPECT_EQ(names(spool.dir.path()), (std::vector<std::string>{"incoming", "outgoing", "trx1tool-done"}));
}

// GSM1.old is there before the gateway opens, so it counts as old and is never taken. The
// half-written file is kept open on a raw descriptor with only 20 bytes written. Alongside it are
// another sender's reply, a status reply and smsd's script.
TEST(SmstoolsGateway, TakesOnlyNewWholeRepliesOfTheModuleAndLeavesTheRest) {
    SmstoolsSpool spool;
    put(spool.incoming / "GSM1.old", smstoolsReply("48500600700", "ODCZ1:OLD"));
    auto gateway = tool::openSmstools(spool.dir.path().string());

    // Not yet whole: the daemon still writes it.
    const fs::path writing = spool.incoming / "GSM1.aaaaaa";
    const int fd = ::open(writing.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string whole = smstoolsReply("48500600700", "ODCZ1:0102");
    ASSERT_EQ(::write(fd, whole.data(), 20), 20);
    put(spool.incoming / "GSM1.other", smstoolsReply("48111222333", "ODCZ1:OTHER"));
    put(spool.incoming / "GSM1.status", smstoolsReply("48500600700", "KAVLOR : ZAS:1"));
    put(spool.incoming / "smsd_script.x", "#!/bin/sh\n");

    const auto isRead = [](const Received& r) { return r.text.rfind("ODCZ1:", 0) == 0; };
    // With a deadline of now, nothing qualifies: the matching file is incomplete and the status
    // reply fails isRead, so receive returns empty instead of waiting.
    EXPECT_FALSE(gateway->receive("+48500600700", isRead, now()));

    ASSERT_EQ(::write(fd, whole.data() + 20, whole.size() - 20), static_cast<ssize_t>(whole.size() - 20));
    ::close(fd);
    // Once the file is whole it is taken, and the taken file is moved into trx1tool-done. The time
    // comes from the Sent header, not from Received.
    const auto got = gateway->receive("+48500600700", isRead, now() + std::chrono::seconds(30));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "ODCZ1:0102");
    EXPECT_EQ(got->sender, "48500600700");
    EXPECT_EQ(got->time, "26-12-13 07:54:09");
    EXPECT_EQ(names(spool.dir.path() / "trx1tool-done"), std::vector<std::string>{"GSM1.aaaaaa"});

    // The status reply waited for its own call; the other module's and the old reply stay.
    const auto status = gateway->receive("500600700", kAny, now());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "KAVLOR : ZAS:1");
    EXPECT_FALSE(gateway->receive("+48500600700", kAny, now()));
    EXPECT_EQ(names(spool.incoming), (std::vector<std::string>{"GSM1.old", "GSM1.other", "smsd_script.x"}));
}

// Each file is renamed into incoming so that it appears whole at once. The ISO case gets the
// single byte the module's "@" arrives as. The second case writes UTF-8 bytes under "ISO" with
// Length 3 counting characters, not bytes. The third is UCS2; all must give the expected text.
TEST(SmstoolsGateway, WaitsForTheReplyToArriveAndReadsEachAlphabet) {
    SmstoolsSpool spool;
    auto gateway = tool::openSmstools(spool.dir.path().string());
    const struct {
        std::string contents;
        std::string text;
    } cases[] = {
        {smstoolsReply("48500600700", "a\xA1"
                                      "b"),
         "a@b"},                                                // ISO-8859-15
        {smstoolsReply("48500600700", "a¡b", "ISO", 3), "a@b"}, // incoming_utf8 = yes
        {smstoolsReply("48500600700", std::string("\x00K\x00\xF3", 4), "UCS2"), "Kó"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Renamed in, the way a script or another spool hands a file over.
        const fs::path staged = spool.dir.path() / ("staged" + std::to_string(n));
        put(staged, c.contents);
        fs::rename(staged, spool.incoming / ("GSM1.x" + std::to_string(n++)));
        const auto got = gateway->receive("+48500600700", kAny, now() + std::chrono::seconds(30));
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(got->text, c.text);
    }
}

// A missing spool is an InputError that names the missing outgoing path. An "incoming" that is a
// file is refused too, and an empty spec is a UsageError.
TEST(SmstoolsGateway, RefusesASpoolThatIsNotThere) {
    TempDir dir;
    try {
        tool::openSmstools((dir.path() / "nosuch").string());
        FAIL() << "opened";
    } catch (const tool::InputError& e) {
        EXPECT_NE(std::string(e.what()).find((dir.path() / "nosuch" / "outgoing").string()),
                  std::string::npos)
            << e.what();
    }
    fs::create_directory(dir.path() / "outgoing");
    put(dir.path() / "incoming", "a file, not a folder");
    EXPECT_THROW(tool::openSmstools(dir.path().string()), tool::InputError);
    EXPECT_THROW(tool::openSmstools(""), tool::UsageError);
}

// A file is a message only when its headers end with an empty line and a From header is present.
// It must also hold as much text as a readable Length header says; a Length that is not a number
// does not hold the file back. CRLF line ends and an empty text are accepted.
TEST(SmstoolsGateway, ReadsOnlyWholeMessageFiles) {
    using namespace std::string_literals;
    const struct {
        std::string contents;
        bool message;
    } cases[] = {
        // contents                                                     a message
        {"", false},
        {"From: 48500600700\n", false},                    // headers not ended
        {"#!/bin/sh\nexit 0\n", false},                    // smsd's own script
        {"From: 48500600700\nLength: 10\n\nODCZ1", false}, // text still coming
        {"Sent: 26-12-13 07:54:09\n\nODCZ1", false},       // no sender
        {"From: 48500600700\nLength: x\n\nODCZ1", true},
        {"From: 48500600700\r\nAlphabet: UCS2\r\n\r\n\x00O\x00K"s, true},
        {"From: 48500600700\n\n", true}, // an empty text
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::readSmstoolsFile(c.contents).has_value(), c.message) << c.contents;
    // The UCS2 body of two-byte characters decodes to "OK".
    EXPECT_EQ(tool::readSmstoolsFile("From: 48500600700\r\nAlphabet: UCS2\r\n\r\n\x00O\x00K"s)->text, "OK");
}

// ---- gammu-smsd ----

TEST(GammuGateway, ReadsOnlyTheInboxNamesOfTextMessages) {
    // Only names shaped like IN, date_time, serial, sender, sequence and ".txt" are read. The
    // sender may be a name with underscores between serial and sequence. ".bin" files, outgoing
    // names and an empty sender give no message.
    const struct {
        const char* name;
        const char* sender; // nullptr: no message
    } cases[] = {
        // name                                         sender
        {"IN20261213_075652_00_+48500600700_00.txt", "+48500600700"},
        {"IN20261213_075652_00_TRX_1_ALARM_00.txt", "TRX_1_ALARM"},
        {"IN20261213_075652_00_+48500600700_00.bin", nullptr},
        {"OUTC20261213_075652_000001_+48500600700_x.txt", nullptr},
        {"IN_a_b_c.txt", nullptr},
        {"IN20261213_075652_00__00.txt", nullptr}, // no sender between serial and sequence
        {"IN.txt", nullptr},
        {"IN", nullptr},
    };
    for (const auto& c : cases) {
        // readGammuFile takes the file's name and its contents; the contents here do not decide
        // the outcome.
        const auto message = tool::readGammuFile(c.name, "OK");
        ASSERT_EQ(message.has_value(), c.sender != nullptr) << c.name;
        if (message) {
            EXPECT_EQ(message->sender, c.sender) << c.name;
        }
    }
}

// The spec joins the outbox and inbox paths with a comma, each with a trailing slash, which name()
// leaves out.
struct GammuFolders {
    TempDir dir;
    fs::path outbox = dir.path() / "outbox";
    fs::path inbox = dir.path() / "inbox";
    GammuFolders() {
        fs::create_directory(outbox);
        fs::create_directory(inbox);
    }
    std::string spec() const { return outbox.string() + "/," + inbox.string() + "/"; }
};

// Files start with OUTC, carry the number and end in ".txt". The first holds 16 bytes: a two-byte
// prefix, then two bytes for each of the 7 characters of "ZAP1:00". Because sorted names follow
// the order of sending, files[0] is the first send.
TEST(GammuGateway, SendWritesUnicodeFilesTheDaemonSendsInOrder) {
    GammuFolders g;
    auto gateway = tool::openGammuSmsd(g.spec());
    EXPECT_EQ(gateway->name(), "gammu-smsd:" + g.outbox.string() + "," + g.inbox.string());
    gateway->send("+48500600700", "ZAP1:00");
    gateway->send("+48500600700", "a@b");
    const std::vector<std::string> files = names(g.outbox);
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& f : files) {
        EXPECT_EQ(f.rfind("OUTC", 0), 0u) << f;
        EXPECT_NE(f.find("_+48500600700_"), std::string::npos) << f;
        EXPECT_EQ(f.substr(f.size() - 4), ".txt") << f;
    }
    // Sorted by name is the order of sending.
    EXPECT_EQ(fileText(g.outbox / files[0]), std::string("\xFE\xFF\x00Z\x00"
                                                         "A\x00P\x00"
                                                         "1\x00:\x00"
                                                         "0\x00"
                                                         "0",
                                                         16));
    EXPECT_EQ(tool::utf8FromUtf16(fileText(g.outbox / files[1])), "a¡b");
}

// The OLD file is there before opening and is ignored, as are the other sender's file and the
// ".bin" file. The taken reply's time is the date and time from its name, and "¡" reads back as
// "@".
TEST(GammuGateway, TakesRepliesBySenderInTheFileName) {
    GammuFolders g;
    put(g.inbox / "IN20261213_075000_00_+48500600700_00.txt", tool::utf16FromUtf8("OLD"));
    auto gateway = tool::openGammuSmsd(g.spec());
    put(g.inbox / "IN20261213_075652_00_+48111222333_00.txt", tool::utf16FromUtf8("OTHER"));
    put(g.inbox / "IN20261213_075652_01_+48500600700_00.txt", tool::utf16FromUtf8("KAVLOR : ZAS:1 ¡"));
    put(g.inbox / "IN20261213_075653_00_48500600700_00.bin", "\x01\x02");
    const auto got = gateway->receive("+48500600700", kAny, now() + std::chrono::seconds(30));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->sender, "+48500600700");
    EXPECT_EQ(got->time, "20261213_075652");
    EXPECT_EQ(got->text, "KAVLOR : ZAS:1 @");
    EXPECT_FALSE(gateway->receive("+48500600700", kAny, now()));
    EXPECT_EQ(names(g.inbox / "trx1tool-done"),
              std::vector<std::string>{"IN20261213_075652_01_+48500600700_00.txt"});
    // InboxFormat = standard: the system's character set.
    put(g.inbox / "IN20261213_075700_00_+48500600700_00.txt", "ODCZ1:AB");
    // A file in the system's character set rather than UTF-16 is read as plain text too.
    const auto plain = gateway->receive("+48500600700", kAny, now() + std::chrono::seconds(30));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, "ODCZ1:AB");
}

// A single folder and an empty outbox are usage errors; a named inbox that does not exist is an
// input error.
TEST(GammuGateway, NeedsTwoFoldersThatExist) {
    GammuFolders g;
    EXPECT_THROW(tool::openGammuSmsd(g.outbox.string()), tool::UsageError);
    EXPECT_THROW(tool::openGammuSmsd("," + g.inbox.string()), tool::UsageError);
    EXPECT_THROW(tool::openGammuSmsd(g.outbox.string() + "," + (g.dir.path() / "nosuch").string()),
                 tool::InputError);
}

// ---- the command's words ----

TEST(GatewayCommand, SaysInOneLineWhatIsWrongWithTheGateway) {
    // runTool runs "status" with each gateway option. A gateway whose folder is missing exits 1
    // and names the folder on the last line of standard error. An unknown gateway kind, one gammu
    // folder, or --port or --baud next to a gateway exits 2. Standard output stays empty in every
    // case.
    SmstoolsSpool spool;
    const std::string missing = (spool.dir.path() / "nosuch").string();
    const struct {
        std::vector<std::string> words;
        int status;
        std::string error; // the last line of standard error
    } cases[] = {
        {{"--gateway", "smstools:" + missing},
         1,
         "trx1tool status: the outgoing folder " + missing + "/outgoing does not exist or is not a folder"},
        {{"--gateway", "gammu-smsd:" + missing + "," + missing},
         1,
         "trx1tool status: the outgoing folder " + missing + " does not exist or is not a folder"},
        {{"--gateway", "kannel:" + missing}, 2, ""},
        {{"--gateway", "gammu-smsd:" + missing}, 2, ""},
        {{"--gateway", "smstools:" + spool.dir.path().string(), "--port", "SYMULATOR"}, 2, ""},
        {{"--gateway", "smstools:" + spool.dir.path().string(), "--baud", "9600"}, 2, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"status", "--object", "+48500600700", "--timeout", "1"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        std::ostringstream out, err;
        EXPECT_EQ(tool::runTool(args, out, err), c.status) << c.words[1] << "\n" << err.str();
        EXPECT_EQ(out.str(), "") << c.words[1];
        if (!c.error.empty()) {
            std::string text = err.str();
            // A trailing newline is cut first so that rfind finds the break before the last line,
            // not the one after it.
            if (!text.empty() && text.back() == '\n') text.pop_back();
            EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.error) << text;
        }
    }
    // Nothing was written into a spool that a refused command named.
    EXPECT_TRUE(names(spool.outgoing).empty());
}

} // namespace
