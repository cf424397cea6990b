/*
 * Tests how the link turns lines from a simulated phone into state: the fields Odbior sets, panel
 * texts, message windows, and the AT+CMGR, AT+CMGL and AT+CMGD commands it writes. Most tests
 * connect, make the phone store or send something, and then use WaitUntil to wait for the view or
 * link fields. Replies arrive asynchronously, so a check made too early could see a read that is
 * only half done. The first test is the exception: it calls Odbior directly with one line at a
 * time and involves no phone traffic.
 */
#include "phone_fixture.h"

#include "sim/sms.h"

namespace {

using testing_support::PhoneLinkTest;
using testing_support::WaitUntil;
namespace texts = phone::texts;

// The table fixes how a single line is classified. ERROR anywhere beats OK, in either order. OK
// inside other text still counts, and "+CMS ERROR" counts as ERROR. "+CPMS:" is kept only in its
// bracketed form. "+CPIN:" and "+CREG:" keep only their value. "+CMGL:" takes the index up to the
// first comma, so "12,1,,25" gives "12", and marks a read as pending.
TEST_F(PhoneLinkTest, OdbiorTestsEachLineInItsFixedOrder) {
    // Apart from line, each field is the value that field must hold after Odbior handles that line
    // alone; an empty string or false means untouched.
    struct Case {
        std::string line;
        std::string resultCode;
        std::string infoLine;
        bool pduExpected;
        std::string messageIndex;
        bool readPending;
        std::string panel0;
    };
    const Case cases[] = {
        // line                              result    info                   pdu    index  pending panel0
        {"OK", "OK", "", false, "", false, ""},
        {"ERROR", "ERROR", "", false, "", false, ""},
        {"+CMS ERROR: 321", "ERROR", "", false, "", false, ""},
        {"OK ERROR", "ERROR", "", false, "", false, ""},
        {"ERROR OK", "ERROR", "", false, "", false, ""},
        {"Command interpreter restarted", "RESET", "", false, "", false, ""},
        {"Command OK", "OK", "", false, "", false, ""},
        {"", "", "", false, "", false, ""},
        {"+CNMI: 2,1,0,0,0", "", "+CNMI: 2,1,0,0,0", false, "", false, ""},
        {"+CPMS: (\"SM\",\"ME\")", "", "+CPMS: (\"SM\",\"ME\")", false, "", false, ""},
        {"+CPMS: 1,30,1,30", "", "", false, "", false, ""},
        {"+CPIN: READY", "", "READY", false, "", false, ""},
        {"+CPIN:", "", "", false, "", false, ""},
        {"+CREG: 0, 5", "", "5", false, "", false, ""},
        {"+CREG: 0,1", "", "", false, "", false, ""}, // position 11 is past its end
        {"+CMGS: 12", "", "", false, "", false, texts::kSent},
        {"+CMGR: 0,,23", "", "", true, "", false, ""},
        {"+CDS: 25", "", "", true, "", false, ""},
        {"+CMGL: 3,1,,25", "", "", false, "3", true, ""},
        {"+CMGL: 12,1,,25", "", "", false, "12", true, ""},
        {"+CSQ: 20,99", "", "", false, "", false, ""},
        {"AT+CNMI?", "", "", false, "", false, ""},
    };
    // Every checked field is reset before each row, so a value left by an earlier row cannot make
    // a later row pass.
    for (const Case& c : cases) {
        link->ResultCode.clear();
        link->InfoLine.clear();
        link->PduExpected = false;
        link->MessageIndex.clear();
        link->ReadPending = false;
        // Panel 0 is cleared so that only a "+CMGS:" line can fill it, with kSent.
        view.panels[0].clear();
        link->Odbior(c.line);
        EXPECT_EQ(link->ResultCode, c.resultCode) << c.line;
        EXPECT_EQ(link->InfoLine, c.infoLine) << c.line;
        EXPECT_EQ(link->PduExpected, c.pduExpected) << c.line;
        EXPECT_EQ(link->MessageIndex, c.messageIndex) << c.line;
        EXPECT_EQ(link->ReadPending, c.readPending) << c.line;
        EXPECT_EQ(view.Panel(0).toStdString(), c.panel0) << c.line;
    }
    // Checked after the loop, so none of the table's lines raised an information; RING then raises
    // exactly one.
    EXPECT_TRUE(view.informations.empty());
    link->Odbior("RING");
    EXPECT_EQ(view.informations, std::vector<std::string>{"Polączenie przychodzące !!!"});
}

// The first read ends mid-line, so the fragment waits in RxLine. The second read completes the
// "+CPMS:" line, carries three empty lines and leaves an unterminated "OK" behind. InfoLine then
// holds the joined line while ResultCode is still empty, so neither the empty lines nor the bare
// OK were handled. Only the closing "\r\n" turns OK into the result code and empties RxLine.
TEST_F(PhoneLinkTest, LinesAreAssembledAcrossReadsAndEmptyLinesChangeNothing) {
    Connect();
    phone->SendRaw("\r\n+CPMS: (\"M");
    ASSERT_TRUE(WaitUntil([&] { return link->RxLine == "+CPMS: (\"M"; }));
    phone->SendRaw("T\",\"SM\")\r\n\r\n\r\n\r\nOK");
    ASSERT_TRUE(WaitUntil([&] { return link->RxLine == "OK"; }));
    EXPECT_EQ(link->InfoLine, "+CPMS: (\"MT\",\"SM\")");
    EXPECT_EQ(link->ResultCode, "");
    phone->SendRaw("\r\n");
    ASSERT_TRUE(WaitUntil([&] { return link->ResultCode == "OK"; }));
    EXPECT_EQ(link->RxLine, "");
}

// StoreMessage has the phone announce the message, and the link answers with exactly one AT+CMGR
// for that index and writes nothing else. The window gets sender, text and the phone's timestamp
// in the form 24/03/15 - 10:15:00. Panel 0 ends by naming the sender, showing kNewSms, then
// clearing.
TEST_F(PhoneLinkTest, NewMessageIndicationFetchesAndShowsTheMessage) {
    Connect();
    const int index = phone->StoreMessage("+48111222333", "Alarm wejscie 3");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 1; }));
    EXPECT_EQ(Written(), "AT+CMGR=" + std::to_string(index) + "\r\n");
    EXPECT_EQ(view.windows[0].sender, "+48111222333");
    EXPECT_EQ(view.windows[0].text, "Alarm wejscie 3");
    EXPECT_EQ(view.windows[0].time, "24/03/15 - 10:15:00");
    EXPECT_EQ(link->MessageIndex, std::to_string(index));
    EXPECT_EQ(link->SenderNumber, "+48111222333");
    EXPECT_EQ(link->MessageText, "Alarm wejscie 3");
    const std::vector<std::string> tail(view.panel0History.end() - 3, view.panel0History.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Wiadomość z :+48111222333", texts::kNewSms, ""}));
    // The read's closing OK comes after the window, so it is awaited separately; by then the PDU
    // line has been consumed and PduExpected is clear.
    ASSERT_TRUE(WaitUntil([&] { return link->ResultCode == "OK"; }));
    EXPECT_FALSE(link->PduExpected);
}

// The index is taken whole after the comma, so "12" is read as twelve, not as its first digit.
TEST_F(PhoneLinkTest, IndicationWithATwoDigitIndexReadsThatIndex) {
    Connect();
    phone->SendLine("+CMTI: \"SM\",12");
    ASSERT_TRUE(WaitForWritten("\r\n"));
    EXPECT_EQ(Written(), "AT+CMGR=12\r\n");
    EXPECT_EQ(link->MessageIndex, "12");
}

// The third argument false stores without an announcement; the only command written is the delete.
// Deleting "2" leaves index 1 in place and clears panel 0 and MessageIndex, with the phone's OK
// already in ResultCode when Run returns.
TEST_F(PhoneLinkTest, KasujSmsDeletesTheMessageAndClearsTheIndex) {
    Connect();
    phone->StoreMessage("+48111222333", "x", false);
    phone->StoreMessage("+48111222333", "y", false);
    link->MessageIndex = "2";
    view.panels[0] = "Nowy SMS";
    Run([this] { link->Kasuj_sms("2"); });
    EXPECT_EQ(Written(), "AT+CMGD=2\r\n");
    ASSERT_EQ(phone->Stored().size(), 1u);
    EXPECT_EQ(phone->Stored()[0].index, 1);
    EXPECT_EQ(view.Panel(0), "");
    EXPECT_EQ(link->MessageIndex, "");
    EXPECT_EQ(link->ResultCode, "OK");
}

// AT+CMGL=4 asks for every stored message; with none, panel 0 shows kNoMessages and no read
// follows.
TEST_F(PhoneLinkTest, SmsButtonWithNothingStoredSaysSo) {
    Connect();
    Run([this] { link->Button35Click(); });
    EXPECT_EQ(Written(), "AT+CMGL=4\r\n");
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kNoMessages);
    EXPECT_TRUE(view.windows.empty());
}

// One AT+CMGR is written per listed index, in listed order. ReadPending clears after the last
// read, and MessageIndex is left at the last index read.
TEST_F(PhoneLinkTest, SmsButtonReadsEveryListedMessageInTurn) {
    Connect();
    phone->StoreMessage("+48111222333", "pierwsza", false);
    phone->StoreMessage("+48111222444", "druga", false);
    phone->StoreMessage("+48111222555", "trzecia", false);
    Run([this] { link->Button35Click(); });
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 3 && link->ResultCode == "OK"; }));
    EXPECT_EQ(Written(), "AT+CMGL=4\r\nAT+CMGR=1\r\nAT+CMGR=2\r\nAT+CMGR=3\r\n");
    EXPECT_EQ(view.windows[0].text, "pierwsza");
    EXPECT_EQ(view.windows[1].text, "druga");
    EXPECT_EQ(view.windows[2].text, "trzecia");
    EXPECT_EQ(view.windows[2].sender, "+48111222555");
    EXPECT_FALSE(link->ReadPending);
    EXPECT_EQ(link->MessageIndex, "3");
}

// whileWindowOpen runs while the first window is open, so the second message's indication and read
// happen inside it. Both reads are written once each and in order, and no half line or awaited-PDU
// flag is left afterwards.
TEST_F(PhoneLinkTest, LinesArrivingWhileAMessageWindowIsOpenAreKeptApart) {
    Connect();
    // While the first message's window is open, a second message arrives and is shown on top.
    view.whileWindowOpen = [&] {
        phone->StoreMessage("+48111222444", "druga");
        ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 2; }));
    };
    phone->StoreMessage("+48111222333", "pierwsza");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 2 && link->ResultCode == "OK"; }));
    EXPECT_EQ(view.windows[0].text, "pierwsza");
    EXPECT_EQ(view.windows[1].text, "druga");
    EXPECT_EQ(view.windows[1].sender, "+48111222444");
    EXPECT_EQ(Written(), "AT+CMGR=1\r\nAT+CMGR=2\r\n");
    EXPECT_FALSE(link->PduExpected);
    EXPECT_EQ(link->RxLine, "");
    EXPECT_TRUE(view.messages.empty());
}

// With reportsStored the phone keeps the status report and announces it by index, so the link
// fetches it with AT+CMGR=1 while the send is still being handled.
TEST_F(PhoneLinkTest, StatusReportIndicationIsReadWhileTheDispatcherWaits) {
    sim::PhoneOptions options;
    options.reportsStored = true;
    Start(options);
    Connect();
    view.report = true;
    view.objectNumber = "+48500600700";
    Run([this] { link->Wysylaj("STATUS"); });
    // "+CDSI:" is read through NaPort inside the dispatcher, which needs the nested "OK".
    ASSERT_TRUE(WaitUntil([&] {
        return std::any_of(view.windows.begin(), view.windows.end(),
                           [](const auto& w) { return w.text == "RAPORT"; });
    }));
    // A search rather than equality, since the send's own commands come before the read.
    EXPECT_NE(phone->Received().find("AT+CMGR=1\r\n"), std::string::npos);
    EXPECT_FALSE(view.Shown(texts::kTimeout));
    EXPECT_TRUE(view.messages.empty());
}

// An unstored report arrives as "+CDS:" with its TPDU length, followed by the PDU on the next
// line. The link decodes it directly and shows "RAPORT" with the report's recipient as sender.
TEST_F(PhoneLinkTest, StatusReportLineIsFollowedByItsPdu) {
    Connect();
    const std::string report = sim::StatusReportPdu("", 5, "+48500600700", "240315101500", "240315101501");
    phone->SendRaw("\r\n+CDS: " + std::to_string(sim::TpduLength(report)) + "\r\n" + report + "\r\n");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 1; }));
    EXPECT_EQ(view.windows[0].text, "RAPORT");
    EXPECT_EQ(view.windows[0].sender, "+48500600700");
}

TEST_F(PhoneLinkTest, AnUndecodablePduIsReportedAndLeavesNothingToGlueTo) {
    Connect();
    // The damaged PDU and, in the same read, further lines: the message is reported with its index,
    // the connection stays, and no state survives to catch later lines.
    phone->StorePdu("0004ZZ");
    // The window carries index 1 and its text names "nr 1 ". Panel 1 still reports the port open
    // and panel 0 has been cleared.
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 1 && link->ResultCode == "OK"; }));
    EXPECT_EQ(view.windows[0].index, "1");
    EXPECT_NE(view.windows[0].text.find("nr 1 "), std::string::npos);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(link->PduExpected);
    EXPECT_EQ(link->RxLine, "");
    EXPECT_TRUE(link->VaComm1.IsOpen());
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortOpen);
    EXPECT_EQ(view.Panel(0), "");

    // The next message is read on its own.
    Run([this] { link->Kasuj_sms("1"); });
    // Once the damaged message is deleted, a good one is read normally and becomes the message in
    // hand.
    const int good = phone->StoreMessage("+48111222333", "dobra");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 2; }));
    EXPECT_EQ(view.windows[1].text, "dobra");
    EXPECT_EQ(link->MessageIndex, std::to_string(good));
}

} // namespace
