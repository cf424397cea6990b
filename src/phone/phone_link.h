// The phone link: connecting to the programming phone and initialising it, the command-and-wait
// primitive NaPort, the cooperative pause Delay, sending SMS (Wysylaj), the dispatcher of every
// received line (VaComm1RxChar, Odbior) and the entry point of received messages (OdbiorPdu).
// It owns the serial component VaComm1, the answer timer Timer2, the send guard Timer1 and the
// phone-dialogue state; it reaches the main window only through LinkView.
//
// Everything runs on the user-interface thread. The waits (Delay, NaPort, modal boxes) keep the
// event loop running, so the dispatcher may be entered again while an earlier line is handled.
#pragma once

#include "timing.h"
#include "view.h"

#include "serial/error_handler.h"
#include "serial/vacomm.h"

#include <QTimer>

#include <deque>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace phone {

// Ends an operation that waits for the phone once the port has been closed under it (the device
// vanished, or an error reached the application's handler). The cause has been reported already,
// so the application's handler shows nothing for it.
class LinkClosed : public std::runtime_error {
public:
    LinkClosed() : std::runtime_error("the serial port was closed") {}
};

// An operation refused because of what the operator gave it (an incomplete object number, a file
// that cannot be written): the text says what to correct, in Polish, and the line is not at fault.
class OperatorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one SMS needs, gathered by the window when the operator starts a send and handed down whole:
// nothing below the window reaches back into it for a part of it.
struct SmsRequest {
    std::string number; // the object number, "+48" and nine digits
    std::string text;   // the module command text
    bool deliveryReport = false;
};

// The texts of the status bar and the message boxes written by the phone link.
namespace texts {
inline constexpr const char* kTrying = "Próba połączenia...";
inline constexpr const char* kSearching = "Próba ustalenia szybkości transmisji...";
inline constexpr const char* kRate = "Szybkość transmisji ";
inline constexpr const char* kNoModem = "Nie wykryto modemu GSM !!!";
inline constexpr const char* kInitialising = "Inicjalizacja... !";
inline constexpr const char* kPortOpen = "COM otwarty";
inline constexpr const char* kPortClosed = "COM zamknięty";
inline constexpr const char* kRefused = "ERROR... ";
inline constexpr const char* kConnected = "Połączony... wpisz numer obiektu i wybierz funkcję!";
inline constexpr const char* kDisconnected = "Rozłączony...!";
inline constexpr const char* kPressConnect = "Naciśnij \"Połącz\" ...";
inline constexpr const char* kTimeout = "Upłynął czas oczekiwania na odpowiedź...";
inline constexpr const char* kNoPorts = "Nie wykryto portów COM";
inline constexpr const char* kSending = "Wysyłanie danych...";
inline constexpr const char* kNotConnected = "Nie połączono z modułem... wciśnij \"Połącz\"";
inline constexpr const char* kSent = "Dane wysłano !!!";
inline constexpr const char* kSendFailed = "Nie można wysłać wiadomości !!!";
inline constexpr const char* kRing = "Polączenie przychodzące !!!";
inline constexpr const char* kNoMessages = "Nie ma nowych wiadomości";
inline constexpr const char* kMessageFrom = "Wiadomość z :";
inline constexpr const char* kNewSms = "Nowy SMS";
inline constexpr const char* kStatusReply = "Status obiektu";
inline constexpr const char* kConfirmed = "Potwierdzono zmianę parametru z: ";
inline constexpr const char* kParametersFrom = "Ustawienia parametrów z obiektu: ";
inline constexpr const char* kNumbersFrom = "Ustawienia numerów z obiektu: ";
inline constexpr const char* kZizoRFrom = "Ustawienia ZIZO-R z obiektu: ";
inline constexpr const char* kVaduDFrom = "Ustawienia VADU-D z obiektu: ";
inline constexpr const char* kZizoRTitle = "Ustawienia ZIZO-R:";
inline constexpr const char* kVaduDTitle = "Ustawienia VADU-D:";
inline constexpr const char* kZizoRQuestion =
    "Uwaga !!! Dane z urządzenia typu ZIZO-R !!! \r\n\n              Przestawić program?";
inline constexpr const char* kVaduDQuestion =
    "Uwaga !!! Dane z urządzenia typu VADU-D !!! \r\n\n              Przestawić program?";
inline constexpr const char* kOwnNumberRequest = "Obiekt przysłał zapytanie o numer własny (GPRS)";
// A stored message the decoder cannot read; %1 is its storage index.
inline constexpr const char* kUndecodable =
    "Nie można odczytać wiadomości nr %1 zapisanej w telefonie: jej treść (PDU) jest uszkodzona "
    "lub ma nieznany format.";
inline constexpr const char* kUndecodableUnstored =
    "Nie można odczytać raportu doręczenia przysłanego przez telefon: jego treść (PDU) jest uszkodzona "
    "lub ma nieznany format.";
// Sender and time of a message that could not be decoded.
inline constexpr const char* kUnknown = "?";
// The line beneath a failed open's message that tells the operator what to do.
inline constexpr const char* kNoDevice = "Nie ma takiego urządzenia: sprawdź kabel i nazwę urządzenia.";
inline constexpr const char* kNoPermission =
    "Brak uprawnień do portu: dodaj użytkownika do grupy dialout (sudo usermod -aG dialout $USER) i zaloguj "
    "się ponownie.";
inline constexpr const char* kInUse = "Port jest zajęty przez inny program: zamknij go i połącz ponownie.";
} // namespace texts

// The items of ComboBox1; the index is the serial component's baud-rate ordinal.
inline constexpr const char* kBaudTexts[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",  "9600",
                                             "14400", "19200", "38400", "56000", "57600", "115200"};
inline constexpr int kBaudCount = 13;

class PhoneLink {
public:
    // `onError` is the application's error handler: it receives what escapes the link's timers and
    // the serial component's events (without one, standard error does).
    explicit PhoneLink(LinkView& view, Timing timing = {}, serial::ErrorHandler onError = {});
    ~PhoneLink();
    PhoneLink(const PhoneLink&) = delete;
    PhoneLink& operator=(const PhoneLink&) = delete;

    // Phone-dialogue state.
    std::string RxLine;     // characters since the last CR (LF dropped)
    std::string InfoLine;   // the last information line of interest
    std::string ResultCode; // "", "OK", "ERROR", "RESET" or "CZAS"
    std::string ServiceCentre;
    // The message in hand.
    std::string MessageIndex;
    std::string SenderNumber;
    std::string MessageTime;
    std::string MessageText;
    bool PduExpected = false; // the next line is a PDU
    bool ReadPending = false; // listed messages wait to be read

    serial::TVaComm VaComm1;
    QTimer Timer1; // send guard
    QTimer Timer2; // answer timer

    // Gives the device path of the built-in simulated phone, starting it on first use; set by the
    // application. Without it the "SYMULATOR" item is taken as a device name.
    std::function<std::string()> StartSimulator;

    // The number of slices Delay(n) waits.
    static int DelaySlices(int n);

    // Connecting.
    void SzukajComy(const std::string& sysClassTty = "/sys/class/tty");
    void Delay(int n);
    void NaPort(std::string_view command);
    void ButtonInitClick();
    void Init_komorki();
    void PortClick();
    void PortChange();
    void ComboBox1Click();
    void ComboBox1Change();
    void CheckBox2Click();
    void VaComm1Open();
    void VaComm1Close();
    void Timer2Timer();

    // Receiving.
    void VaComm1RxChar();
    // Assembles received characters, however they are split or joined, into lines and hands each
    // whole line to Odbior in order. VaComm1RxChar feeds it what the port has received.
    void Receive(std::string_view bytes);
    void Odbior(const std::string& line);
    void Kasuj_sms(const std::string& index);
    void Button35Click();
    // The one entry point of every PDU line: decodes it and routes the message.
    void OdbiorPdu(const std::string& line);

    // Sending.
    void Wysylaj(const SmsRequest& sms);
    void Timer1Timer();

    // Whether an error means that the line can no longer be trusted: a serial-port error, the port
    // closed under a waiting operation, or an error nobody foresaw. An operator's error (a file, a
    // field, a text that cannot be encoded) leaves the line as it is.
    static bool LineAtFault(std::exception_ptr error);
    // What the application's error handler does with the link after an error ended an operation: the
    // main window enabled again and, when the line is at fault, the port closed and every control of
    // the connection group back in the disconnected state, ready for the next "Połącz".
    void AfterError(bool lineAtFault);

    const Timing& timing() const { return timing_; }

private:
    void setPanel(int index, const char* text);
    void setPanel(int index, const std::string& text);
    void setLines(const ConnectionChoice& choice);
    std::string devicePath(const QString& portText);
    void slice();
    // Writes to the phone; a write that does not go whole ends the operation with a write error.
    void write(std::string_view bytes);
    [[noreturn]] void writeFailed(int error);
    void disconnected();
    void fetchListed();
    // Writes AT+CMGR for the message at `index` and remembers whose answer is to come.
    void read(const std::string& index);
    void resetDispatcher();

    LinkView& view_;
    Timing timing_;
    serial::ErrorHandler onError_;
    bool connecting_ = false; // ButtonInitClick in progress
    // A PDU was cut short: the phone may still sit at its "> " prompt. The next write starts with
    // ESC, which makes it drop the message and take commands again.
    bool escapePending_ = false;
    // Characters read but not yet assembled, shared by nested dispatches so that lines keep their order.
    std::string rxPending_;
    std::size_t rxHead_ = 0;
    // Reading every message of a listing, one after another.
    std::deque<std::string> listed_;
    std::string listedReading_; // index whose AT+CMGR awaits its final result
    // The indices of the AT+CMGR commands written whose message has not arrived yet, oldest first. A
    // phone answers them in order; indications that come quickly one after another have each written
    // its read before the first message arrives, so MessageIndex alone would name the last of them.
    std::deque<std::string> reads_;
    bool listedStarted_ = false;
    int routing_ = 0; // depth of OdbiorPdu calls in progress
    // Whether the PDU line to come belongs to a stored message ("+CMGR:") or to a report the phone
    // passed on without storing it ("+CDS:").
    bool pduStored_ = true;
};

} // namespace phone
