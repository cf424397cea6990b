// Received messages routed by their text: which window gets which text and index, what panel 0
// shows on the way, and what is deleted from the phone.
#include "phone_fixture.h"

#include "sim/sms.h"

#include <algorithm>

namespace {

using testing_support::FastTiming;
using testing_support::PhoneLinkTest;
using testing_support::ScriptedView;
using testing_support::WaitUntil;
namespace texts = phone::texts;

// The sender of every message stored here; expected panel texts and window senders are built from
// it.
constexpr const char* kSender = "+48601602603";

// Adds a restart before each table row and a probe of the phone's storage, so panel and window
// records can be compared whole for each row.
class RoutingTest : public PhoneLinkTest {
protected:
    // A fresh phone and link, connected, with nothing recorded yet.
    void Fresh() {
        // Start replaces the phone and link, so storage is empty and indices restart; later checks
        // rely on this to expect index "1".
        Start();
        Connect();
        // Cleared after Connect, so the connection's own panel texts and windows stay out of the
        // comparisons.
        view.windows.clear();
        view.questions.clear();
        view.panel0History.clear();
    }
    // Stores `text` from the module, lets the phone announce it, and waits until panel 0 has gone
    // through `panelCount` texts and the read has its final result.
    int Receive(const std::string& text, std::size_t panelCount) {
        // Cleared so that an OK left by an earlier command cannot end the wait before this read
        // has its own OK.
        link->ResultCode.clear();
        const int index = phone->StoreMessage(kSender, text);
        // EXPECT rather than ASSERT, so a timeout is reported with the text and the index is still
        // returned. The wait uses at least, because more panel texts may already have followed.
        EXPECT_TRUE(WaitUntil([&] {
            return view.panel0History.size() >= panelCount && link->ResultCode == "OK";
        })) << text;
        return index;
    }
    bool Kept(int index) const {
        // Takes a snapshot of storage on each call, so it reflects deletions the link has already
        // made.
        const std::vector<sim::StoredSms> stored = phone->Stored();
        return std::any_of(stored.begin(), stored.end(),
                           [&](const sim::StoredSms& s) { return s.index == index; });
    }
};

// For each received text, the table fixes the window reached, the text handed to it, the full
// sequence of panel 0 texts and whether the link deletes it. A KAVLOR status goes to the status
// window. ODCZ1 and ODCZ2 go to the reply window, each with its own panel text. The confirmation
// opens no window, is deleted, and clears panel 0 twice. Any other text is a new SMS. When a
// keyword follows other text, the window gets the text from the keyword on, so "Stan: KAVLOR : 1"
// hands on "KAVLOR : 1".
TEST_F(RoutingTest, EachKindOfMessageGoesWhereItsTextSays) {
    const std::string from = std::string(texts::kMessageFrom) + kSender;
    const std::string sender = kSender;
    struct Case {
        std::string text;
        std::string kind; // the window it reaches, "" for none
        // What the window receives as its text; empty when no window opens.
        std::string handed;
        // Every text panel 0 shows for this message, in order.
        std::vector<std::string> panels;
        bool deleted;
    };
    // "ODCZ1: Parametr Zmieniony" holds both a reply keyword and the confirmation, and is treated
    // as a confirmation: it opens no window and is deleted.
    const Case cases[] = {
        // text                  window     handed on              panel 0 on the way            deleted
        {"KAVLOR : 1 WE1:R", "status", "KAVLOR : 1 WE1:R", {from, texts::kStatusReply, ""}, false},
        {"Parametr Zmieniony", "", "", {from, texts::kConfirmed + sender, "", ""}, true},
        {"ODCZ1:0102", "reply", "ODCZ1:0102", {from, texts::kParametersFrom + sender, ""}, false},
        {"ODCZ2:0102", "reply", "ODCZ2:0102", {from, texts::kNumbersFrom + sender, ""}, false},
        {"RAPORT", "message", "RAPORT", {from, texts::kNewSms, ""}, false},
        {"Alarm wejscie 3", "message", "Alarm wejscie 3", {from, texts::kNewSms, ""}, false},
        // A reply after other text is handed on from its keyword; the earlier test wins.
        {"Odp: ODCZ1:0102", "reply", "ODCZ1:0102", {from, texts::kParametersFrom + sender, ""}, false},
        {"ODCZ1: Parametr Zmieniony", "", "", {from, texts::kConfirmed + sender, "", ""}, true},
        {"Stan: KAVLOR : 1", "status", "KAVLOR : 1", {from, texts::kStatusReply, ""}, false},
    };
    for (const Case& c : cases) {
        Fresh();
        // Waits for as many panel texts as the row lists; the next check then forbids any more.
        const int index = Receive(c.text, c.panels.size());
        EXPECT_EQ(view.panel0History, c.panels) << c.text;
        if (c.kind.empty()) {
            EXPECT_TRUE(view.windows.empty()) << c.text;
        } else {
            ASSERT_EQ(view.windows.size(), 1u) << c.text;
            EXPECT_EQ(view.windows[0].kind, c.kind) << c.text;
            EXPECT_EQ(view.windows[0].text, c.handed) << c.text;
            EXPECT_EQ(view.windows[0].index, std::to_string(index)) << c.text;
            EXPECT_EQ(view.windows[0].sender, kSender) << c.text;
            EXPECT_EQ(view.windows[0].time, "24/03/15 - 10:15:00") << c.text;
        }
        // Deletion comes after the read, so this command is awaited rather than looked for at
        // once.
        const std::string del = "AT+CMGD=" + std::to_string(index) + "\r\n";
        if (c.deleted) {
            ASSERT_TRUE(WaitForWritten(del)) << c.text;
            ASSERT_TRUE(WaitUntil([&] { return !Kept(index); })) << c.text;
        } else {
            // A kept message must see no delete command at all, for any index.
            EXPECT_EQ(Written().find("AT+CMGD"), std::string::npos) << c.text;
            EXPECT_TRUE(Kept(index)) << c.text;
        }
        // None of these texts leads to a question, and none closes the port.
        EXPECT_TRUE(view.questions.empty()) << c.text;
        EXPECT_TRUE(link->VaComm1.IsOpen()) << c.text;
    }
}

// An ODCN3 reply comes from a ZIZO-R device and an ODCD3 reply from a VADU-D. When the current
// variant matches, no question is asked and the reply is read. Otherwise the view is asked once
// and gives the scripted answer. Yes switches the variant and reads the reply; no keeps the
// variant and reads nothing. For example, "ODCN3:0102" under Trx1 with a yes asks the ZIZO-R
// question and ends in ZizoR. The reply is never deleted from the phone.
TEST_F(RoutingTest, AGprsReplyOfAnotherVariantAsksBeforeSwitching) {
    using module::Variant;
    // The expected question text is compared exactly, padding included.
    const std::string fourteen(14, ' ');
    const ScriptedView::Question zizo{"Ustawienia ZIZO-R:",
                                      "Uwaga !!! Dane z urządzenia typu ZIZO-R !!! \r\n\n" + fourteen +
                                          "Przestawić program?"};
    const ScriptedView::Question vadu{"Ustawienia VADU-D:",
                                      "Uwaga !!! Dane z urządzenia typu VADU-D !!! \r\n\n" + fourteen +
                                          "Przestawić program?"};
    struct Case {
        std::string text;
        Variant current;
        // The answers the view gives, in order; empty when no question is expected.
        std::deque<bool> answers;
        std::vector<ScriptedView::Question> asked;
        Variant after;
        bool read;
    };
    const Case cases[] = {
        // text         in               answers   asked     then             read
        {"ODCN3:0102", Variant::ZizoR, {}, {}, Variant::ZizoR, true},
        {"ODCD3:0102", Variant::VaduD, {}, {}, Variant::VaduD, true},
        {"ODCN3:0102", Variant::Trx1, {true}, {zizo}, Variant::ZizoR, true},
        {"ODCN3:0102", Variant::VaduD, {false}, {zizo}, Variant::VaduD, false},
        {"ODCD3:0102", Variant::ZizoR, {true}, {vadu}, Variant::VaduD, true},
        {"ODCD3:0102", Variant::Trx1, {false}, {vadu}, Variant::Trx1, false},
        {"Odp ODCD3:0102", Variant::Trx1, {true}, {vadu}, Variant::VaduD, true},
    };
    for (const Case& c : cases) {
        Fresh();
        view.variant = c.current;
        view.answers = c.answers;
        // The panel text naming the reply depends on which keyword the text holds.
        const bool zizoReply = c.text.find("ODCN3") != std::string::npos;
        const std::string named = (zizoReply ? texts::kZizoRFrom : texts::kVaduDFrom) + std::string(kSender);
        // A declined reply never reaches the empty panel text that ends a read, so two texts are
        // awaited instead of three.
        const int index = Receive(c.text, c.read ? 3 : 2);
        EXPECT_EQ(view.variant, c.after) << c.text;
        ASSERT_EQ(view.questions.size(), c.asked.size()) << c.text;
        for (std::size_t i = 0; i < c.asked.size(); ++i) {
            EXPECT_EQ(view.questions[i].title, c.asked[i].title);
            EXPECT_EQ(view.questions[i].text, c.asked[i].text);
        }
        if (c.read) {
            ASSERT_EQ(view.windows.size(), 1u) << c.text;
            EXPECT_EQ(view.windows[0].kind, "reply");
            // The window gets the text from "ODC" on, so "Odp ODCD3:0102" hands on "ODCD3:0102".
            EXPECT_EQ(view.windows[0].text, c.text.substr(c.text.find("ODC")));
            EXPECT_EQ(view.windows[0].index, std::to_string(index));
            EXPECT_EQ(view.panel0History.back(), "") << c.text;
        } else {
            // Declined: nothing is read, the status bar keeps naming the reply, the phone keeps it.
            EXPECT_TRUE(view.windows.empty()) << c.text;
            EXPECT_EQ(view.panel0History.back(), named) << c.text;
        }
        // The second panel text names the reply whether the operator agreed or not.
        EXPECT_EQ(view.panel0History.at(1), named) << c.text;
        EXPECT_EQ(Written().find("AT+CMGD"), std::string::npos) << c.text;
        EXPECT_TRUE(Kept(index)) << c.text;
    }
}

// An empty text is taken as the module's own-number question. The window shows a fixed question,
// MessageText becomes kOwnNumberRequest, and the link answers by SMS to objectNumber without being
// asked. The number goes out in local form, so +48500600700 is sent as KAVLOR:0500600700. Panel 0
// names the sender, shows kNewSms, clears, then shows kSending, while panel 3 shows the sent text
// after a space.
TEST_F(RoutingTest, TheOwnNumberQuestionIsShownThenAnswered) {
    Fresh();
    view.objectNumber = "+48500600700";
    const int index = Receive("", 3);
    // The first window; the module's echo of the answer may follow it.
    ASSERT_GE(view.windows.size(), 1u);
    EXPECT_EQ(view.windows[0].kind, "message");
    EXPECT_EQ(view.windows[0].text, "Obiekt przysłał zapytanie o numer własny (GPRS)");
    EXPECT_EQ(view.windows[0].index, std::to_string(index));
    EXPECT_EQ(link->MessageText, texts::kOwnNumberRequest);
    ASSERT_TRUE(WaitUntil([&] { return phone->Sent().size() == 1; }));
    EXPECT_EQ(phone->Sent()[0].text, "KAVLOR:0500600700");
    EXPECT_EQ(phone->Sent()[0].destination, "+48500600700");
    // Only the first four panel texts are compared; the ones after the send depend on its timing.
    const std::vector<std::string> panels(view.panel0History.begin(), view.panel0History.begin() + 4);
    EXPECT_EQ(panels, (std::vector<std::string>{std::string(texts::kMessageFrom) + kSender, texts::kNewSms,
                                                "", texts::kSending}));
    EXPECT_EQ(view.Panel(3), " KAVLOR:0500600700");
    EXPECT_TRUE(Kept(index)); // deleted only when the operator agrees in the window
}

// The first window's hook replaces itself before anything else, so the hook that runs for the
// second window deletes that window's message. When the second window closes, MessageIndex is
// empty because that delete cleared it. The first window still deletes by its own recorded index
// "1". Storage ends empty, and the two deletes come in reverse order of the reads.
TEST_F(RoutingTest, AWindowKeepsTheIndexItsMessageWasReadWith) {
    Fresh();
    // While the first message's window is open a second one arrives, is shown and deleted; the
    // first window then deletes its own message, not the one in hand.
    view.whileWindowOpen = [&] {
        view.whileWindowOpen = [&] { Run([&] { link->Kasuj_sms(view.windows.back().index); }); };
        phone->StoreMessage(kSender, "druga");
        ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 2; }));
        EXPECT_EQ(link->MessageIndex, "");
        Run([&] { link->Kasuj_sms(view.windows[0].index); });
    };
    phone->StoreMessage(kSender, "pierwsza");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 2 && phone->Stored().empty(); }));
    EXPECT_EQ(view.windows[0].text, "pierwsza");
    EXPECT_EQ(view.windows[0].index, "1");
    EXPECT_EQ(view.windows[1].text, "druga");
    EXPECT_EQ(view.windows[1].index, "2");
    const auto commands = phone->Commands();
    // Only the tail is compared, since connecting writes earlier commands.
    const std::vector<std::string> tail(commands.end() - 4, commands.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"AT+CMGR=1", "AT+CMGR=2", "AT+CMGD=2", "AT+CMGD=1"}));
}

// A report delivered directly as "+CDS:" has no storage index, so its window gets an empty index
// even though MessageIndex still holds "7". The time field joins the report's two timestamps with
// " : ".
TEST_F(RoutingTest, AReportThePhoneDidNotStoreOffersNothingToDelete) {
    Fresh();
    link->MessageIndex = "7"; // left from an earlier message
    const std::string report = sim::StatusReportPdu("", 5, "+48500600700", "240315101500", "240315101501");
    phone->SendRaw("\r\n+CDS: " + std::to_string(sim::TpduLength(report)) + "\r\n" + report + "\r\n");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 1; }));
    EXPECT_EQ(view.windows[0].text, "RAPORT");
    EXPECT_EQ(view.windows[0].index, "");
    EXPECT_EQ(view.windows[0].time, "24/03/15 - 10:15:00 : 24/03/15 - 10:15:01");
    // Deleting by an empty index writes nothing and keeps the message in hand.
    Run([&] { link->Kasuj_sms(""); });
    // Kasuj_sms with an empty index writes nothing and leaves MessageIndex at "7".
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(link->MessageIndex, "7");
}

// The damaged PDU opens a message window with sender "?" and a fixed text naming its index. The
// port stays open and no awaited-PDU flag is left, so the next message is read as usual. In the
// listing part, "dobra", the damaged PDU and "trzecia" are all read, one window each in that
// order, so a damaged message does not stop the reads after it.
TEST_F(RoutingTest, AnUndecodableMessageIsReportedAndTheNextOneIsRead) {
    Fresh();
    // The operator deletes the damaged message from its window.
    view.whileWindowOpen = [&] { Run([&] { link->Kasuj_sms(view.windows.back().index); }); };
    // StorePdu returns the index the damaged message was stored at, which the window must carry.
    const int bad = phone->StorePdu("0004ZZ");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 1 && phone->Stored().empty(); }));
    EXPECT_EQ(view.windows[0].kind, "message");
    EXPECT_EQ(view.windows[0].index, std::to_string(bad));
    EXPECT_EQ(view.windows[0].text, "Nie można odczytać wiadomości nr " + std::to_string(bad) +
                                        " zapisanej w telefonie: jej treść (PDU) jest uszkodzona lub ma "
                                        "nieznany format.");
    EXPECT_EQ(view.windows[0].sender, "?");
    EXPECT_TRUE(link->VaComm1.IsOpen());
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(link->PduExpected);

    const int good = phone->StoreMessage(kSender, "dobra");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 2; }));
    EXPECT_EQ(view.windows[1].text, "dobra");
    EXPECT_EQ(view.windows[1].index, std::to_string(good));

    // Not deleted, a damaged message is reported again by "SMS", and what follows it is read.
    phone->StorePdu("0004ZZ", false);
    // Stored without an announcement, so these are read only through the listing.
    phone->StoreMessage(kSender, "trzecia", false);
    Run([this] { link->Button35Click(); });
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 5 && link->ResultCode == "OK"; }));
    EXPECT_EQ(view.windows[2].text, "dobra");
    EXPECT_NE(view.windows[3].text.find("Nie można odczytać wiadomości nr"), std::string::npos);
    EXPECT_EQ(view.windows[4].text, "trzecia");
    EXPECT_TRUE(link->VaComm1.IsOpen());
    EXPECT_TRUE(view.messages.empty());
}

// The third Start argument supplies the timings; with promptTimeoutMs at 1 the send gives up
// waiting for the prompt almost at once. The NaPort command first leaves ResultCode at OK, so
// finding it empty after Wysylaj shows the failed send cleared it. The phone then answers nothing,
// and only the guard, which re-enables the form, reports kSendFailed.
TEST_F(RoutingTest, ASendThePhoneNeverAnswersIsReportedAsFailed) {
    Start({}, {}, [] {
        phone::Timing t = FastTiming();
        t.promptTimeoutMs = 1; // the silent phone shows no prompt either
        return t;
    }());
    Connect();
    Run([this] { link->NaPort("AT\r\n"); });
    ASSERT_EQ(link->ResultCode, "OK"); // an earlier command went well
    sim::Faults faults;
    faults.silent = true;
    phone->SetFaults(faults);
    Run([this] { link->Wysylaj("TEST"); });
    EXPECT_EQ(link->ResultCode, "");
    ASSERT_TRUE(WaitUntil([&] { return view.formEnabled; })); // the guard
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kSendFailed);
}

} // namespace
