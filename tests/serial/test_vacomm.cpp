/*
 * Tests the serial component TVaComm against a pseudo-terminal pair. The tests cover opening and
 * closing with their events, settings applied to or refused by an open port, error texts, raw
 * reading and writing, the event thread's receive and transmit-empty events, both hand-over modes,
 * waiting for input, and a device that vanishes. The VaCommTest fixture gives each test a fresh
 * PtyPair and an ErrorLog whose handler is passed to every component it builds, so failures raised
 * on the event side are recorded and can be checked. OpenOnPty applies the pty path and no flow
 * control, and then opens, so any setting that is refused while open must be made before it.
 */
#include "serial/line.h"
#include "serial/vacomm.h"

#include "pty_pair.h"
#include "qt_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace serial;
using testing_support::PtyPair;
using testing_support::PumpFor;
using testing_support::WaitUntil;

namespace {

// Collects what reaches the error handler given to the components of a test.
class ErrorLog {
public:
    // The returned handler captures this, so the ErrorLog must outlive every component it is given
    // to. In the fixture that holds, because components are locals of the test body and are
    // destroyed before the fixture's members.
    ErrorHandler Handler() {
        return [this](std::exception_ptr e) {
            try {
                // Rethrowing recovers the message. Only errors derived from std::exception are
                // recorded, and any other type escapes the handler before onError is reached.
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                messages.emplace_back(ex.what());
            }
            // Runs after the message is stored, so a callback that closes the port (as in the
            // vanished-device test) finds the error already logged.
            if (onError) onError();
        };
    }
    // Messages in the order the handler received them.
    std::vector<std::string> messages;
    // Optional reaction after each recorded error; when empty, errors are only recorded.
    std::function<void()> onError;
};

class VaCommTest : public ::testing::Test {
protected:
    // An application object must exist before any component is built and before WaitUntil or
    // PumpFor process events.
    void SetUp() override { testing_support::EnsureApplication(); }

    // Settings that an open port refuses, such as the device name or the event mask, have to be
    // set before this call.
    void OpenOnPty(TVaComm& comm) {
        comm.SetDeviceName(pty.Path());
        comm.SetFlowControl(TVaFlowControl::fcNone);
        comm.Open();
    }

    // Gives the what() text of an EVaCommError thrown by f, or the marker "(nothing thrown)".
    // Exceptions of other types propagate and fail the test.
    std::string ThrownBy(const std::function<void()>& f) {
        try {
            f();
        } catch (const EVaCommError& e) {
            return e.what();
        }
        return "(nothing thrown)";
    }

    PtyPair pty;
    ErrorLog errors;
};

TEST(VaCommTexts, TemplatesAreFilledWithTheCodeItsDescriptionOrThePath) {
    // Each template takes the number and the system's description of that error code. The
    // event-mask template keeps its leading space.
    EXPECT_EQ(ErrorText(texts::kWrite, 5), "Write error (5), Input/output error");
    EXPECT_EQ(ErrorText(texts::kEventMask, 22), " Error setting EventMask (22), Invalid argument");
    EXPECT_EQ(PortErrorText(texts::kInvalidPort, "/dev/ttyUSB7"), "Invalid port number (/dev/ttyUSB7)");
    EXPECT_EQ(PortErrorText(texts::kCantOpen, "/dev/ttyUSB7"), "Can't open device /dev/ttyUSB7");
    // BaudrateValue turns the enumerator into the plain number of bits per second.
    EXPECT_EQ(BaudrateValue(TVaBaudrate::br14400), 14400);
    EXPECT_EQ(BaudrateValue(TVaBaudrate::br256000), 256000);
}

TEST(VaCommSettings, UpdateCounterHoldsBackNotificationsUntilTheLastEnd) {
    TVaBuffers buffers;
    int notified = 0;
    buffers.OnChange = [&] { ++notified; };
    buffers.SetReadSize(100);
    // 100 differs from the default read size, so this first change fires one notification, taking
    // the count from 0 to 1.
    EXPECT_EQ(notified, 1);
    buffers.SetReadTimeout(5); // plain value, read at each read
    buffers.SetReadSize(100);  // unchanged
    EXPECT_EQ(notified, 1);
    buffers.BeginUpdate();
    buffers.BeginUpdate();
    buffers.SetReadSize(200);
    buffers.SetWriteSize(300);
    buffers.EndUpdate();
    // The inner EndUpdate only lowers the counter from 2 to 1, so nothing fires yet.
    EXPECT_EQ(notified, 1);
    buffers.EndUpdate();
    // The outer EndUpdate brings the counter to zero and fires once for both held-back changes,
    // taking the count from 1 to 2.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(buffers.UpdateCount(), 0);

    TVaBuffers other;
    other.SetReadSize(1);
    other.SetWriteSize(2);
    other.SetReadTimeout(3);
    other.SetWriteTimeout(4);
    buffers.Assign(other);
    EXPECT_EQ(notified, 3); // one notification for the whole copy
    EXPECT_EQ(buffers.WriteTimeout(), 4);

    TVaEventChars chars;
    int charsNotified = 0;
    chars.OnChange = [&] { ++charsNotified; };
    TVaEventChars wanted;
    wanted.SetEventChar('\n');
    wanted.SetXonChar(1);
    chars.Assign(wanted);
    // EventChar and XonChar both changed, yet Assign fires a single notification.
    EXPECT_EQ(charsNotified, 1);
    EXPECT_EQ(chars.EventChar(), '\n');
}

TEST_F(VaCommTest, OpenAndCloseRaiseTheirEventsOnce) {
    int opened = 0;
    int closed = 0;
    {
        TVaComm comm(errors.Handler());
        comm.OnOpen = [&](TVaComm&) { ++opened; };
        comm.OnClose = [&](TVaComm&) { ++closed; };
        OpenOnPty(comm);
        EXPECT_TRUE(comm.IsOpen());
        // With the default event mask, opening starts the event thread.
        EXPECT_TRUE(comm.ThreadRunning());
        // A second Open on an open port throws kPortOpen and raises no second OnOpen.
        EXPECT_EQ(ThrownBy([&] { comm.Open(); }), texts::kPortOpen);
        comm.Close();
        // Closing an already closed port neither throws nor raises OnClose again, so closed stays
        // at 1.
        comm.Close();
        EXPECT_FALSE(comm.IsOpen());
        EXPECT_FALSE(comm.ThreadRunning());
        // Reopening raises OnOpen again, which makes opened 2 at the end.
        comm.Open();
    } // destroyed while open: closed without OnClose
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 1);
}

TEST_F(VaCommTest, LineSettingsTakeEffectAtOnceWhilePortChoiceIsRefused) {
    TVaComm comm(errors.Handler());
    comm.SetBaudrate(TVaBaudrate::br9600);
    OpenOnPty(comm);
    int baud = 0;
    // The speed is read from the master side, which shows that SetBaudrate reached the open line
    // at once.
    ASSERT_EQ(line::Speed(pty.Master(), baud), 0);
    EXPECT_EQ(baud, 9600);
    comm.SetBaudrate(TVaBaudrate::br14400);
    ASSERT_EQ(line::Speed(pty.Master(), baud), 0);
    EXPECT_EQ(baud, 14400);

    EXPECT_EQ(ThrownBy([&] { comm.SetPortNum(3); }), texts::kPortOpen);
    // A refused change leaves the old value, here the default port number 0.
    EXPECT_EQ(comm.PortNum(), 0);
    EXPECT_EQ(ThrownBy([&] { comm.SetDeviceName("/dev/ttyUSB0"); }), texts::kPortOpen);
    EXPECT_EQ(comm.DeviceName(), pty.Path());
    EXPECT_NO_THROW(comm.SetDeviceName(pty.Path())); // the same value is accepted silently
    // Like the device name, a port number equal to the current one is accepted while open.
    EXPECT_NO_THROW(comm.SetPortNum(0));
    // The event mask is refused while open even when it is empty.
    EXPECT_EQ(ThrownBy([&] { comm.SetMonitorEvents({}); }), texts::kPortOpen);
}

TEST_F(VaCommTest, DeviceNameTemplateTakesThePortNumber) {
    TVaComm comm(errors.Handler());
    comm.SetDeviceName("/dev/ttyUSB%d");
    comm.SetPortNum(3);
    // GetDeviceName fills "%d" with the port number, while DeviceName gives the stored text
    // unchanged (see the previous test).
    EXPECT_EQ(comm.GetDeviceName(), "/dev/ttyUSB3");
}

TEST_F(VaCommTest, MissingAndBusyDevicesAreReportedWithTheirPath) {
    TVaComm missing(errors.Handler());
    missing.SetDeviceName("/dev/trx1-no-such-port");
    // A path that does not exist gives the invalid-port text with the path filled in, and the port
    // stays closed.
    EXPECT_EQ(ThrownBy([&] { missing.Open(); }), "Invalid port number (/dev/trx1-no-such-port)");
    EXPECT_FALSE(missing.IsOpen());

    TVaComm first(errors.Handler());
    OpenOnPty(first);
    TVaComm second(errors.Handler());
    second.SetDeviceName(pty.Path());
    // The first component holds the terminal, so the second opening fails.
    const std::string text = ThrownBy([&] { second.Open(); });
    // rfind at position 0 checks only the prefix, so whatever follows the path in the message may
    // vary.
    EXPECT_EQ(text.rfind("Can't open device " + pty.Path(), 0), 0u) << text;
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(VaCommTest, ClosingGivesUpExclusiveUseForTheNextOpening) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to open the terminal as another user";
    // Exclusive use binds only those without privileges, so an ordinary user tries the reopening.
    chmod(pty.Path().c_str(), 0666);
    TVaComm comm(errors.Handler());
    OpenOnPty(comm);
    comm.Close();
    // The child only calls open and _exit, so none of the parent's test state runs or is flushed
    // in it. Exit code 2 means setuid failed, and 1 means open failed.
    const pid_t child = fork();
    if (child == 0) {
        if (setuid(65534) != 0) _exit(2);
        const int fd = ::open(pty.Path().c_str(), O_RDWR | O_NOCTTY);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Passes only when the child ended normally with status 0, that is when the reopening
    // succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(VaCommTest, ControlLinesAreNoOpsOnAPseudoTerminalAndRefusedInHandshakeMode) {
    TVaComm comm(errors.Handler());
    // On a closed port SetDTR neither throws nor changes anything.
    EXPECT_NO_THROW(comm.SetDTR(true)); // closed: nothing happens
    OpenOnPty(comm);
    EXPECT_NO_THROW(comm.SetDTR(true));
    EXPECT_NO_THROW(comm.SetRTS(false));
    comm.Close();

    TVaComm handshake(errors.Handler());
    handshake.SetDTRControl(TVaDTRControl::dtrHandshake);
    handshake.SetRTSControl(TVaRTSControl::rtsHandshake);
    // With handshake control a manual DTR or RTS change is refused even while the port is closed.
    EXPECT_EQ(ThrownBy([&] { handshake.SetDTR(true); }), texts::kManualDtr);
    EXPECT_EQ(ThrownBy([&] { handshake.SetRTS(true); }), texts::kManualRts);
}

TEST_F(VaCommTest, ReadTextIsEmptyWithNothingReceivedAndWhileClosed) {
    TVaComm comm(errors.Handler());
    // A closed port reads as empty text with an empty input queue.
    EXPECT_EQ(comm.ReadText(), "");
    EXPECT_EQ(comm.InQueue(), 0);
    OpenOnPty(comm);
    EXPECT_EQ(comm.ReadText(), "");
    // An open port with nothing received reads empty and reports no line errors.
    EXPECT_EQ(comm.ReadErrors().Errors, 0);
}

TEST_F(VaCommTest, WrittenBytesArriveUnchanged) {
    TVaComm comm(errors.Handler());
    OpenOnPty(comm);
    // The bytes include CR, LF, Ctrl-Z and a NUL. The NUL is appended as its own std::string
    // because a char literal would end at it.
    const std::string bytes = std::string("AT+CMGS=17\r\n") + "0011000B91\x1A" + std::string(1, '\0') + "\r";
    EXPECT_TRUE(comm.WriteText(bytes));
    // Reads exactly as many bytes from the master, which proves the line passes every byte
    // untranslated.
    EXPECT_EQ(pty.Receive(bytes.size()), bytes);
}

TEST_F(VaCommTest, RxCharCarriesTheCountAndLaterBytesRaiseAnotherEvent) {
    TVaComm comm(errors.Handler());
    std::vector<int> counts;
    std::string received;
    // The first event is for "first\r\n" with count 7. The handler then sends "second" and sleeps,
    // so those 6 bytes arrive before it reads, and it reads only its 7 bytes. The 6 left in the
    // queue raise a second event with count 6.
    comm.OnRxChar = [&](TVaComm& c, int count) {
        counts.push_back(count);
        if (counts.size() == 1) {
            // Bytes arriving while the handler runs are announced by a further event afterwards.
            pty.Send("second");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::string chunk(static_cast<std::size_t>(count), '\0');
        // Read may return fewer bytes than asked, so the chunk is cut to what actually came.
        chunk.resize(static_cast<std::size_t>(c.Read(chunk.data(), count)));
        received += chunk;
    };
    OpenOnPty(comm);
    pty.Send("first\r\n");
    // 13 is 7 plus 6, the bytes of both sends.
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 13; }));
    EXPECT_EQ(received, "first\r\nsecond");
    EXPECT_EQ(counts, (std::vector<int>{7, 6}));
}

TEST_F(VaCommTest, NoEventMaskMeansNoThreadAndNoEvents) {
    TVaComm comm(errors.Handler());
    // An empty mask must be set before opening, because it is refused while open.
    comm.SetMonitorEvents({});
    int events = 0;
    comm.OnRxChar = [&](TVaComm&, int) { ++events; };
    OpenOnPty(comm);
    EXPECT_FALSE(comm.ThreadRunning());
    pty.Send("OK\r\n");
    std::string text;
    // Without events the test polls, and ReadText gives only what is queued at each call, so the
    // text is collected across calls.
    ASSERT_TRUE(WaitUntil([&] {
        text += comm.ReadText();
        return text == "OK\r\n";
    }));
    EXPECT_EQ(events, 0);
}

TEST_F(VaCommTest, AnErrorInAHandlerGoesToTheApplicationHandlerAndEventsGoOn) {
    TVaComm comm(errors.Handler());
    int calls = 0;
    comm.OnRxChar = [&](TVaComm& c, int) {
        ++calls;
        // The byte is read before the throw, so the second call comes from "b" alone.
        c.ReadText();
        if (calls == 1) throw std::runtime_error("handler failed");
    };
    OpenOnPty(comm);
    pty.Send("a");
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
    pty.Send("b");
    ASSERT_TRUE(WaitUntil([&] { return calls == 2; }));
    // Only the first call threw, so exactly one message reaches the application handler, and the
    // port stays open.
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "handler failed");
    EXPECT_TRUE(comm.IsOpen());
}

TEST_F(VaCommTest, TransmitBufferEmptyFollowsAWrite) {
    TVaComm comm(errors.Handler());
    int empty = 0;
    comm.OnTxEmpty = [&](TVaComm&) { ++empty; };
    OpenOnPty(comm);
    comm.WriteText("AT\r");
    // OnTxEmpty follows the write once the output has drained. WaitUntil needs the count to be
    // exactly 1.
    ASSERT_TRUE(WaitUntil([&] { return empty == 1; }));
}

TEST_F(VaCommTest, BothHandOverModesDeliverTheBytes) {
    for (const TVaSyncEvents mode : {TVaSyncEvents::seByMethod, TVaSyncEvents::seByMessage}) {
        TVaComm comm(errors.Handler());
        // The hand-over mode is set before opening. Each pass uses a fresh component and the same
        // pty.
        comm.SetSyncEvents(mode);
        std::string received;
        comm.OnRxChar = [&](TVaComm& c, int) { received += c.ReadText(); };
        OpenOnPty(comm);
        pty.Send("OK\r\n");
        EXPECT_TRUE(WaitUntil([&] { return received == "OK\r\n"; }));
    }
}

TEST_F(VaCommTest, WaitForInputSeesBytesWithoutProcessingEvents) {
    TVaComm comm(errors.Handler());
    int events = 0;
    comm.OnRxChar = [&](TVaComm&, int) { ++events; };
    OpenOnPty(comm);
    // The bytes are sent 30 ms later, so WaitForInput has to see them arrive while it waits, not
    // find them already there.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pty.Send("\r\n> ");
    });
    const bool prompt = comm.WaitForInput(
        comm.InQueue(), [](std::string_view s) { return s.find("> ") != s.npos; }, 5000);
    later.join();
    EXPECT_TRUE(prompt);
    // No OnRxChar ran during the wait, even though a handler is set.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(comm.InQueue(), 4); // still waiting to be read by the receive path
    // A predicate that never matches makes the wait end after 10 ms with false.
    EXPECT_FALSE(comm.WaitForInput(
        0, [](std::string_view s) { return s.find("never") != s.npos; }, 10));
    // Only what lies beyond `from` counts.
    EXPECT_FALSE(comm.WaitForInput(
        4, [](std::string_view s) { return s.find("> ") != s.npos; }, 10));
}

TEST_F(VaCommTest, AVanishedDeviceIsReportedOnceClosedAndLeavesNoThread) {
    TVaComm comm(errors.Handler());
    int closed = 0;
    comm.OnClose = [&](TVaComm&) { ++closed; };
    std::string received;
    comm.OnRxChar = [&](TVaComm& c, int) { received += c.ReadText(); };
    errors.onError = [&] { comm.Close(); }; // as the application's handler does
    OpenOnPty(comm);
    pty.Send("last words\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    pty.Vanish();
    ASSERT_TRUE(WaitUntil([&] { return !comm.IsOpen(); }));
    // Pumping after the close lets any late event still queued run, so the counts below are final
    // and prove nothing was reported twice.
    PumpFor(50);
    EXPECT_EQ(received, "last words\r\n");
    ASSERT_EQ(errors.messages.size(), 1u);
    // Code 5 is the EIO that reading the vanished device gives.
    EXPECT_EQ(errors.messages[0], "Read error (5), Input/output error");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(comm.ThreadRunning());
}

TEST_F(VaCommTest, AVanishedDeviceIsClosedEvenWithoutAnApplicationHandler) {
    TVaComm comm(errors.Handler());
    OpenOnPty(comm);
    pty.Vanish();
    ASSERT_TRUE(WaitUntil([&] { return !comm.IsOpen(); }));
    // Without onError the component still closes itself, and the failure is recorded once.
    EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(VaCommTest, WritingToAVanishedDeviceRaisesAWriteError) {
    TVaComm comm(errors.Handler());
    // With no event thread nothing reads the line, so the failure appears only as an exception
    // from the write itself.
    comm.SetMonitorEvents({});
    OpenOnPty(comm);
    pty.Vanish();
    EXPECT_EQ(ThrownBy([&] { comm.WriteText("AT\r"); }), "Write error (5), Input/output error");
}

TEST_F(VaCommTest, ClosingWhileBytesStreamInNeverDeadlocks) {
    std::atomic<bool> flooding{true};
    // Keeps the master busy for the whole test. The poll times out every 5 ms so the loop can
    // notice that flooding has ended.
    std::thread flood([&] {
        const std::string line = "+CSQ: 15,99\r\n";
        while (flooding) {
            pollfd p{pty.Master(), POLLOUT, 0};
            if (::poll(&p, 1, 5) > 0) {
                // Short or failed writes are ignored, because only the steady stream matters.
                [[maybe_unused]] const auto n = ::write(pty.Master(), line.data(), line.size());
            }
        }
    });
    TVaComm comm(errors.Handler());
    int events = 0;
    for (int round = 0; round < 20; ++round) {
        // Closing from inside the handler, with the event thread busy reading.
        comm.OnRxChar = [&](TVaComm& c, int) {
            ++events;
            c.ReadText();
            // Even rounds close here; odd rounds leave the port open for the outside Close.
            if (round % 2 == 0) c.Close();
        };
        OpenOnPty(comm);
        const int before = events;
        // Ends when the handler has closed the port or when more than 3 further events have run,
        // so odd rounds reach the outside Close while data still streams.
        ASSERT_TRUE(WaitUntil([&] { return !comm.IsOpen() || events > before + 3; }));
        // In even rounds the port is usually already closed, and then this second Close does
        // nothing.
        comm.Close(); // and from outside it
        // Whichever way the port was closed, the event thread must have stopped.
        EXPECT_FALSE(comm.ThreadRunning());
    }
    flooding = false;
    flood.join();
    EXPECT_GT(events, 0);
}

} // namespace
