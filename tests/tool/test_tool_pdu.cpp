/*
 * Tests the encode-pdu and decode-pdu commands by calling the tool's entry point in-process, with
 * string streams for output and errors. Each table row holds a full argument list and the exact
 * expected text. Good rows must also leave standard error empty, and bad rows must leave standard
 * output empty. Exit status 1 marks input the command cannot handle, and 2 marks usage mistakes,
 * whose message is followed by the command's usage line.
 */
#include "run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Collects both streams, so each case can compare them whole.
Result run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = tool::runTool(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(ToolPdu, EncodeAndDecode) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // The --report PDU differs from the plain one only in its first pair, 31 in place of 11, and
    // the plain PDU also appears without --json. The decode row with a leading space and trailing
    // CR LF gives the same fields, so a pasted phone line is accepted.
    const Case cases[] = {
        {{"encode-pdu", "+48000000000", "abc", "--json"},
         "{\"pdu\": \"0011000B918400000000F00000A80361F118\", \"length\": 17}\n"},
        {{"encode-pdu", "+48000000000", "abc", "--report", "--json"},
         "{\"pdu\": \"0031000B918400000000F00000A80361F118\", \"length\": 17}\n"},
        {{"encode-pdu", "+48000000000", "abc"}, "pdu: 0011000B918400000000F00000A80361F118\nlength: 17\n"},
        {{"decode-pdu", "00040B918400000000F00000213090415000000361F118", "--json"},
         "{\"kind\": \"deliver\", \"text\": \"abc\", \"sender\": \"+48000000000\", \"time\": \"12/03/09 - "
         "14:05:00\"}\n"},
        {{"decode-pdu", " 00040B918400000000F00000213090415000000361F118\r\n"},
         "kind: deliver\nsender: +48000000000\ntime: 12/03/09 - 14:05:00\ntext: abc\n"},
        {{"decode-pdu", "00062A0B918400000000F0213090415000002130904150010000", "--json"},
         "{\"kind\": \"status-report\", \"text\": \"RAPORT\", \"sender\": \"+48000000000\", \"time\": "
         "\"12/03/09 - 14:05:00 : 12/03/09 - 14:05:10\"}\n"},
        // A control character in the text is escaped, never written raw into the JSON.
        {{"decode-pdu", "00040B918400000000F0000021309041500000021108", "--json"},
         "{\"kind\": \"deliver\", \"text\": \"\\u0011\\u0010\", \"sender\": \"+48000000000\", \"time\": "
         "\"12/03/09 - 14:05:00\"}\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(ToolPdu, BadInputAndUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // A PDU cut short reports an empty value in its message. A non-hex digit is quoted in the
    // message.
    const Case cases[] = {
        {{"decode-pdu", "0G"}, 1, "trx1tool decode-pdu: malformed PDU: 'G' is not a valid integer value\n"},
        {{"decode-pdu", ""}, 1, "trx1tool decode-pdu: empty PDU\n"},
        {{"decode-pdu", "0004"}, 1, "trx1tool decode-pdu: malformed PDU: '' is not a valid integer value\n"},
        {{"encode-pdu", "", "abc"}, 1, "trx1tool encode-pdu: Brak numeru odbiorcy SMS\n"},
        {{"decode-pdu"},
         2,
         "trx1tool decode-pdu: missing argument\nusage: trx1tool decode-pdu HEX [--json]\n"},
        {{"encode-pdu", "+48000000000"},
         2,
         "trx1tool encode-pdu: missing argument\nusage: trx1tool encode-pdu NUMBER TEXT [--report] "
         "[--json]\n"},
        {{"encode-pdu", "1", "2", "3"},
         2,
         "trx1tool encode-pdu: too many arguments\nusage: trx1tool encode-pdu NUMBER TEXT [--report] "
         "[--json]\n"},
        {{"decode-pdu", "00", "--fast"},
         2,
         "trx1tool decode-pdu: unknown option --fast\nusage: trx1tool decode-pdu HEX [--json]\n"},
        {{"frobnicate"}, 2, "trx1tool: unknown command 'frobnicate' (see trx1tool --help)\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // No arguments is a usage error whose text lists the commands. --help succeeds and prints to
    // standard output.
    const Result none = run({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("encode-pdu"), std::string::npos);
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("decode-pdu HEX"), std::string::npos);
}
