/*
 * Tests connecting to the phone: listing serial ports from a sysfs-like tree, the fixed-rate probe
 * and initialisation, the automatic rate search, and what the window shows and enables after each
 * outcome. Most tests run against a simulated phone whose faults (`silent`, `onlyBaud`,
 * `errorCommands`, `resetCommands`, echo, noise) are set through `Start`. They check the exact
 * bytes the phone received, the history of panel 0 and the enabled state of the controls.
 * `Connect` and `Run` drive the link's handlers, and `view` records what the link shows.
 */
#include "phone_fixture.h"

#include "phone/ports.h"

#include <filesystem>
#include <fstream>

namespace {

using phone::Control;
using testing_support::FastTiming;
using testing_support::PhoneLinkTest;
namespace texts = phone::texts;

// The commands written once the probe is answered, in order: the CNMI query, the GSM character
// set, the preferred CNMI mode, the storage test and the selection of `"SM"`. The tests append
// this to the probe bytes to get the full expected transcript.
const std::string kInitialisation =
    "AT+CNMI?\r\nAT+CSCS=\"GSM\"\r\nAT+CNMI=3,1\r\nAT+CPMS=?\r\nAT+CPMS=\"SM\"\r\n";

// The table pins the mapping from a delay to its slice count: below 20 gives no slice, 20 up to
// 400 gives one, 420 gives two, 1000 gives three, 4000 gives ten and 10000 gives 25.
TEST(Delay, CountsSlicesInStepsOfTwentyOverAOneTwentiethOfItsArgument) {
    const struct {
        int n;
        int slices;
    } cases[] = {{0, 0},   {10, 0},  {20, 1},   {30, 1},    {50, 1},
                 {400, 1}, {420, 2}, {1000, 3}, {4000, 10}, {10000, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(phone::PhoneLink::DelaySlices(c.n), c.slices) << c.n;
}

// Builds a fake tty class tree in the temporary directory. The process id in the name keeps
// concurrent runs apart.
TEST(Ports, ListsTerminalsWithADeviceNaturallySortedWithoutEmptyUartSlots) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("trx1-tty-" + std::to_string(::getpid()));
    // Removes leftovers of an earlier run with the same id so they cannot add entries to the
    // listing.
    fs::remove_all(root);
    // Each port gets a `device` directory. It gets a driver link only when a driver is named, and
    // a `type` file only for a non-negative type.
    const auto port = [&](const std::string& name, const std::string& driver, int type) {
        fs::create_directories(root / name / "device");
        if (!driver.empty())
            fs::create_directory_symlink("/drivers/" + driver, root / name / "device" / "driver");
        if (type >= 0) std::ofstream(root / name / "type") << type << "\n";
    };
    // `ttyS0` has type 0 and is left out of the result as an empty UART slot. `ttyS1`, with type
    // 4, is kept.
    port("ttyS0", "serial8250", 0);
    port("ttyS1", "serial8250", 4);
    port("ttyUSB10", "ftdi_sio", -1);
    port("ttyUSB2", "ftdi_sio", -1);
    port("ttyACM0", "cdc_acm", -1);
    fs::create_directories(root / "tty0"); // a virtual terminal: no device

    const auto ports = phone::SerialPorts(root.string());
    ASSERT_TRUE(ports.has_value());
    // Natural sorting puts `ttyUSB2` before `ttyUSB10`. `tty0` has no `device` directory, so it
    // does not appear.
    EXPECT_EQ(*ports,
              (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
    fs::remove_all(root);
    // With the root gone, the result is an empty optional rather than an empty list.
    EXPECT_FALSE(phone::SerialPorts(root.string()).has_value());

    // A bare name is trimmed and prefixed with `/dev/`, a full path is kept as given, and an empty
    // input stays empty.
    EXPECT_EQ(phone::DevicePathOf(" ttyUSB0 "), "/dev/ttyUSB0");
    EXPECT_EQ(phone::DevicePathOf("/dev/serial/by-id/usb-x"), "/dev/serial/by-id/usb-x");
    EXPECT_EQ(phone::DevicePathOf(""), "");
}

// Entries whose `device` link cannot be resolved must be skipped without an exception, while the
// readable entries are still listed.
TEST(Ports, AnEntryThatCannotBeExaminedIsPassedOverAndTheRestListed) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("trx1-tty-loop-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "ttyUSB0" / "device");
    fs::create_directory_symlink("/drivers/ftdi_sio", root / "ttyUSB0" / "device" / "driver");
    // A device link that leads round in a circle: looking at it fails with ELOOP, as root too.
    fs::create_directories(root / "ttyLoop");
    fs::create_symlink("device", root / "ttyLoop" / "device");
    fs::create_directories(root / "ttyS3");
    // The second broken entry loops through its own `device` link by way of a longer path.
    fs::create_symlink("device/driver", root / "ttyS3" / "device");

    std::optional<std::vector<std::string>> ports;
    EXPECT_NO_THROW(ports = phone::SerialPorts(root.string()));
    ASSERT_TRUE(ports.has_value());
    EXPECT_EQ(*ports, std::vector<std::string>{"/dev/ttyUSB0"});
    fs::remove_all(root);
}

// Discovery on the real tty tree appends the simulator item last. When discovery finds nothing, it
// shows one message and leaves the list as it was.
TEST_F(PhoneLinkTest, PortDiscoveryAddsTheSimulatorAndKeepsTheListWhenThereIsNone) {
    link->SzukajComy("/sys/class/tty");
    ASSERT_FALSE(view.portItems.isEmpty());
    EXPECT_EQ(view.portItems.back(), "SYMULATOR");

    view.portItems = {"/dev/ttyS0"};
    link->SzukajComy("/nonexistent/trx1");
    EXPECT_EQ(view.messages, std::vector<std::string>{"Nie wykryto portów COM"});
    EXPECT_EQ(view.portItems, QStringList{"/dev/ttyS0"});
}

// Baud index 8 selects 19200. The fixed-rate probe turns off flow control with `AT+IFC=0,0`, then
// sends `AT` ended by a bare carriage return.
TEST_F(PhoneLinkTest, FixedRateConnectionWritesExactlyTheProbeAndTheInitialisation) {
    view.choice.baudIndex = 8;
    Connect();
    EXPECT_EQ(phone->Received(), "AT+IFC=0,0\r\nAT\r" + kInitialisation);
    EXPECT_EQ(view.panel0History,
              (std::vector<std::string>{texts::kTrying, texts::kInitialising, texts::kConnected}));
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortOpen);
    EXPECT_EQ(view.Panel(3), "");
    EXPECT_TRUE(view.formEnabled);
    // While connected, the connection controls are disabled and the phone's action buttons are
    // enabled.
    EXPECT_FALSE(view.Enabled(Control::ButtonInit));
    EXPECT_FALSE(view.Enabled(Control::CheckBox2));
    EXPECT_FALSE(view.Enabled(Control::DTR));
    EXPECT_FALSE(view.Enabled(Control::RTS));
    EXPECT_TRUE(view.Enabled(Control::Button31));
    EXPECT_TRUE(view.Enabled(Control::Button34));
    EXPECT_TRUE(view.Enabled(Control::Button35));
    // After a successful connection, no result code is left behind.
    EXPECT_TRUE(link->ResultCode.empty());
    EXPECT_EQ(link->VaComm1.Baudrate(), serial::TVaBaudrate::br19200);
}

// The simulator item in the port list maps to the simulated phone's own device path.
TEST_F(PhoneLinkTest, SimulatorItemConnectsToTheSimulatedPhone) {
    view.choice.port = "SYMULATOR";
    Connect();
    EXPECT_EQ(link->VaComm1.DeviceName(), phone->DevicePath());
}

TEST_F(PhoneLinkTest, AutoSearchFindsAPhoneThatAnswersOnlyAt57600) {
    // The answer time-out stays long enough for the rate that answers, whatever the machine's load;
    // each silent rate costs two of them.
    sim::Faults faults;
    // Only 57600 answers. The search starts at index 12 (115200, as a later test shows), times out
    // there twice, reports no modem for that rate, then moves to index 11.
    faults.onlyBaud = 57600;
    Start({}, faults);
    view.choice.autoBaud = true;
    Connect();
    EXPECT_EQ(view.baudsShown, (std::vector<int>{12, 11}));
    EXPECT_EQ(view.choice.baudIndex, 11);
    const std::vector<std::string> expected{
        texts::kTrying,  texts::kSearching, "Szybkość transmisji 115200", texts::kTimeout,
        texts::kTimeout, texts::kNoModem,   "Szybkość transmisji 57600",  texts::kConnected,
    };
    EXPECT_EQ(view.panel0History, expected);
    // Every probe is a pair of "AT\r\n"; only the pair at 57600 was answered.
    std::string probes;
    // Two probes: one at 115200 and one at 57600. Unlike the fixed-rate probe, these end in CR LF
    // and send no `AT+IFC`.
    for (int i = 0; i < 2; ++i)
        probes += "AT\r\nAT\r\n";
    EXPECT_EQ(phone->Received(), probes + kInitialisation);
    EXPECT_TRUE(view.formEnabled);
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortOpen);
}

TEST_F(PhoneLinkTest, AutoSearchWithNothingAnsweringTriesEveryRateAndEndsAt110) {
    sim::Faults faults;
    faults.silent = true;
    // Short timing keeps thirteen silent rates quick. Every index from 12 down to 0 is shown, and
    // the search ends with the port closed.
    Start({}, faults, FastTiming(20));
    view.choice.autoBaud = true;
    Run([this] { link->ButtonInitClick(); });
    EXPECT_EQ(view.baudsShown, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kNoModem);
    EXPECT_FALSE(link->VaComm1.IsOpen());
    // After a failed search, the connection controls are enabled again for another try.
    for (const Control c : {Control::ButtonInit, Control::CheckBox2, Control::DTR, Control::RTS})
        EXPECT_TRUE(view.Enabled(c));
    EXPECT_TRUE(view.formEnabled);
}

TEST_F(PhoneLinkTest, FixedRateSilentPhoneTimesOutAndClosesThePort) {
    sim::Faults faults;
    faults.silent = true;
    Start({}, faults, FastTiming(20));
    Run([this] { link->ButtonInitClick(); });
    // Only the probe is written; the initialisation never starts.
    EXPECT_EQ(ReceivedAsLongAs("AT+IFC=0,0\r\nAT\r"), "AT+IFC=0,0\r\nAT\r");
    EXPECT_EQ(view.panel0History,
              (std::vector<std::string>{texts::kTrying, texts::kTimeout, texts::kTimeout, texts::kNoModem}));
    EXPECT_EQ(link->ResultCode, "CZAS");
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPortClosed);
    for (const Control c : {Control::ButtonInit, Control::CheckBox2, Control::DTR, Control::RTS})
        EXPECT_TRUE(view.Enabled(c));
    EXPECT_TRUE(view.formEnabled);
}

TEST_F(PhoneLinkTest, FixedRateProbeAnsweredWithErrorLeavesThePortOpenUntilAListIsClicked) {
    sim::Faults faults;
    // The probe is answered with `ERROR`. The link reports a refusal but keeps the port open with
    // the connection controls disabled.
    faults.errorCommands = {"AT"};
    Start({}, faults);
    Run([this] { link->ButtonInitClick(); });
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kRefused);
    EXPECT_TRUE(link->VaComm1.IsOpen());
    EXPECT_FALSE(view.Enabled(Control::ButtonInit));
    EXPECT_FALSE(view.Enabled(Control::CheckBox2));
    EXPECT_TRUE(view.formEnabled);

    // Clicking the port list and then changing it closes the port and restores the controls,
    // without any message.
    Run([this] { link->PortClick(); });
    Run([this] { link->PortChange(); });
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kDisconnected);
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPressConnect);
    EXPECT_TRUE(view.Enabled(Control::ButtonInit));
    EXPECT_TRUE(view.Enabled(Control::CheckBox2));
    EXPECT_TRUE(view.messages.empty());
}

// Each case starts a fresh phone. `AT+CNMI=3,1` is tried first and `AT+CNMI=1,1` on refusal. If
// that is refused too, the mode comes from the `+CNMI` query answer: `+CNMI: 2,1,0,0,0` gives
// `AT+CNMI=2,1`, while `+CNMI:1` gives `AT+CNMI=,1`. The storage commands still follow every
// refusal.
TEST_F(PhoneLinkTest, CnmiFallsBackTwiceThenUsesTheReportedMode) {
    const struct {
        std::vector<std::string> refused;
        std::string cnmiLine;
        std::string commands;
    } cases[] = {
        {{}, "+CNMI: 2,1,0,0,0", "AT+CNMI=3,1\r\n"},
        {{"AT+CNMI=3,1"}, "+CNMI: 2,1,0,0,0", "AT+CNMI=3,1\r\nAT+CNMI=1,1\r\n"},
        {{"AT+CNMI=3,1", "AT+CNMI=1,1"}, "+CNMI: 2,1,0,0,0", "AT+CNMI=3,1\r\nAT+CNMI=1,1\r\nAT+CNMI=2,1\r\n"},
        {{"AT+CNMI=3,1", "AT+CNMI=1,1"}, "+CNMI:1", "AT+CNMI=3,1\r\nAT+CNMI=1,1\r\nAT+CNMI=,1\r\n"},
    };
    for (const auto& c : cases) {
        sim::PhoneOptions options;
        options.cnmiLine = c.cnmiLine;
        sim::Faults faults;
        faults.errorCommands = c.refused;
        Start(options, faults);
        Connect();
        const std::string all = phone->Received();
        EXPECT_EQ(all, "AT+IFC=0,0\r\nAT\rAT+CNMI?\r\nAT+CSCS=\"GSM\"\r\n" + c.commands +
                           "AT+CPMS=?\r\nAT+CPMS=\"SM\"\r\n")
            << c.cnmiLine;
    }
}

TEST_F(PhoneLinkTest, ConnectionCopesWithAnUntidyPhone) {
    struct Case {
        const char* name;
        sim::Faults faults;
        const char* panel0;
    };
    // The cases are default-constructed first so each one's fault fields can be set after its
    // aggregate assignment.
    std::vector<Case> cases(5);
    cases[0] = {"echo", {}, texts::kConnected};
    cases[0].faults.echo = true;
    cases[1] = {"noise", {}, texts::kConnected};
    cases[1].faults.noiseLines = {"+CSQ: 15,99", "^RSSI: 12"};
    cases[2] = {"split", {}, texts::kConnected};
    cases[2].faults.splitBytes = 2;
    cases[2].faults.splitGapMs = 1;
    cases[3] = {"slow", {}, texts::kConnected};
    cases[3].faults.answerDelayMs = 50;
    cases[4] = {"reset", {}, texts::kNoModem}; // a reset instead of the probe's answer
    cases[4].faults.resetCommands = {"AT"};
    // Every case must end with the form enabled and no message shown. Only the reset case ends
    // without a modem.
    for (const Case& c : cases) {
        Start({}, c.faults);
        Run([this] { link->ButtonInitClick(); });
        EXPECT_EQ(view.Panel(0).toStdString(), c.panel0) << c.name;
        EXPECT_TRUE(view.formEnabled) << c.name;
        EXPECT_TRUE(view.messages.empty()) << c.name;
    }
    // This checks the link as left by the last case, the reset, since each `Start` begins anew.
    EXPECT_EQ(link->ResultCode, "RESET");
}

TEST_F(PhoneLinkTest, StorageIsTheFirstOneThePhoneOffers) {
    sim::PhoneOptions options;
    // The phone offers `"ME"` first, so `"ME"` is selected. The test answer line is kept in
    // `InfoLine`.
    options.cpmsTest = "+CPMS: (\"ME\",\"SM\"),(\"ME\",\"SM\"),(\"ME\",\"SM\")";
    Start(options);
    Connect();
    EXPECT_TRUE(phone->Received().ends_with("AT+CPMS=?\r\nAT+CPMS=\"ME\"\r\n"));
    EXPECT_EQ(link->InfoLine, options.cpmsTest);
}

TEST_F(PhoneLinkTest, InitialisationGoesOnPastTimeOuts) {
    // The phone answers the probe, then nothing of the initialisation.
    sim::Faults faults;
    // The phone answers nothing that starts with `AT+C`. Every initialisation command is still
    // written after its time-out. With no storage list received, the selection is written with
    // empty quotes.
    faults.silentCommands = {"AT+C"};
    Start({}, faults, FastTiming(1000));
    Run([this] { link->ButtonInitClick(); });
    const std::string expected =
        "AT+IFC=0,0\r\nAT\rAT+CNMI?\r\nAT+CSCS=\"GSM\"\r\nAT+CNMI=3,1\r\nAT+CPMS=?\r\n"
        "AT+CPMS=\"\"\r\n";
    EXPECT_EQ(ReceivedAsLongAs(expected), expected);
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kConnected);
    EXPECT_TRUE(view.formEnabled);
}

// A bare name is prefixed with `/dev/` before opening, so both spellings give the same message
// naming the full path.
TEST_F(PhoneLinkTest, APortThatCannotBeOpenedIsReportedWithItsPath) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        // The serial component's own text; the window adds what the operator can do about it.
        {"/dev/trx1-no-such-port", "Invalid port number (/dev/trx1-no-such-port)"},
        {"trx1-no-such-port", "Invalid port number (/dev/trx1-no-such-port)"},
    };
    for (const auto& c : cases) {
        view.messages.clear();
        view.choice.port = c.typed;
        Run([this] { link->ButtonInitClick(); });
        EXPECT_EQ(view.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(view.formEnabled);
        EXPECT_TRUE(view.Enabled(Control::ButtonInit));
        EXPECT_TRUE(view.Enabled(Control::CheckBox2)); // ready for the next try at once
    }
    // A port held by another program.
    serial::TVaComm other;
    other.SetDeviceName(phone->DevicePath());
    other.Open();
    view.messages.clear();
    view.choice.port = QString::fromStdString(phone->DevicePath());
    Run([this] { link->ButtonInitClick(); });
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "Can't open device " + phone->DevicePath());
    EXPECT_TRUE(view.formEnabled);
}

// Choosing a different port while connected closes the port first. The new name is taken, the send
// button is disabled and the connect button is enabled.
TEST_F(PhoneLinkTest, ChoosingAnotherPortWhileConnectedDisconnectsFirst) {
    Connect();
    view.choice.port = "/dev/ttyS7";
    Run([this] { link->PortClick(); });
    Run([this] { link->PortChange(); });
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_EQ(link->VaComm1.DeviceName(), "/dev/ttyS7");
    EXPECT_FALSE(view.Enabled(Control::Button35));
    EXPECT_TRUE(view.Enabled(Control::ButtonInit));

    // Typing a path while connected disconnects too, without an error.
    view.choice.port = QString::fromStdString(phone->DevicePath());
    // This only restores the simulator path; the port is already closed, so `Connect` can open it
    // again.
    Run([this] { link->PortChange(); });
    Connect();
    view.choice.port = "/dev/ttyUSB3";
    // A `PortChange` alone, without a click first, also disconnects without an error.
    Run([this] { link->PortChange(); });
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_EQ(view.Panel(0).toStdString(), texts::kDisconnected);
}

TEST_F(PhoneLinkTest, BaudRateListAndAutoBox) {
    Connect();
    // Choosing index 12 in the rate list closes the port and sets 115200. The operator is then
    // asked to press connect again.
    Run([this] { link->ComboBox1Click(); });
    view.choice.baudIndex = 12;
    Run([this] { link->ComboBox1Change(); });
    EXPECT_FALSE(link->VaComm1.IsOpen());
    EXPECT_EQ(link->VaComm1.Baudrate(), serial::TVaBaudrate::br115200);
    EXPECT_EQ(view.Panel(1).toStdString(), texts::kPressConnect);
    EXPECT_TRUE(view.Enabled(Control::CheckBox2));
    // The automatic box disables the rate list while it is checked and enables it again when
    // cleared.
    view.choice.autoBaud = true;
    link->CheckBox2Click();
    EXPECT_FALSE(view.Enabled(Control::ComboBox1));
    view.choice.autoBaud = false;
    link->CheckBox2Click();
    EXPECT_TRUE(view.Enabled(Control::ComboBox1));
}

} // namespace
