/*
 * Builds the connection tab: four group boxes (connection settings, relay outputs, transmitter
 * controls, free-text SMS) and an object slot, laid out in one grid. Small helpers make each
 * control with its object name, and with a tooltip where given, so the main window can look
 * controls up by name. The constructor only builds widgets and connects no signals; the main
 * window wires them to the phone link.
 */
#include "tab_polaczenie.h"

#include "phone/phone_link.h"
#include "widgets/pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Every caption and hint is UTF-8 source text with Polish letters, so it goes through fromUtf8
// rather than Latin-1.
QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Object names are plain ASCII and use Latin-1; the tooltip is set only when a hint is given. It
// returns the same pointer so creation and naming fit in one expression.
template <class W> W* named(W* widget, const char* name, const char* hint = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    if (hint) widget->setToolTip(t(hint));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
    return named(new QPushButton(t(caption), parent), name, hint);
}

// A buddy lets the label's underlined letter move the focus to its field; the bold labels in the
// relay group have no buddy.
QLabel* label(QWidget* parent, const char* text, QWidget* buddy = nullptr, bool bold = false) {
    auto* l = new QLabel(t(text), parent);
    if (buddy) l->setBuddy(buddy);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Only the text colour changes; the box keeps its style's own drawing.
QCheckBox* redCheckBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = named(new QCheckBox(t(caption), parent), name);
    // Through the palette: a style sheet would route the box's every measurement and drawing through
    // Qt's style sheet engine.
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    box->setPalette(palette);
    return box;
}

} // namespace

QString TabPolaczenie::Caption() {
    return QStringLiteral("Polaczenie       ");
}

TabPolaczenie::TabPolaczenie(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet1"));

    // ---- connection ----
    GroupBox1 = named(new QGroupBox(t("Ustawienia parametrów polączenia z telefonem programującym"), this),
                      "GroupBox1");
    // Editable so a port path not in the list can be typed in.
    Port = named(new QComboBox(GroupBox1), "Port",
                 "Numer poru COM komputera do którego podłączony jest telefon programujący (zmiana powoduje "
                 "rozłączenie aktywnego połączenia)");
    Port->setEditable(true);
    // NoInsert keeps a typed path as the current text without adding it to the list.
    Port->setInsertPolicy(QComboBox::NoInsert);
    // The analogue of COM1..COM24 until start-up lists the ports that exist.
    for (int i = 0; i < 24; ++i)
        Port->addItem(QStringLiteral("/dev/ttyS%1").arg(i));
    // Starts on /dev/ttyS0, the first generated entry.
    Port->setCurrentIndex(0);
    // The width is fixed at 14 characters, enough for the longest generated entry, "/dev/ttyS23"
    // (11 characters), whatever the list later holds.
    Port->setMinimumContentsLength(14);
    Port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    ComboBox1 =
        named(new QComboBox(GroupBox1), "ComboBox1",
              "Ustal szybkość transmisji (zależna od modelu telefonu GSM - zmiana powoduje rozłączenie "
              "aktywnego połączenia)");
    // The list's order matters: the main window reads the selected index, not its text, as the
    // rate choice.
    for (const char* rate : phone::kBaudTexts)
        ComboBox1->addItem(QString::fromLatin1(rate));
    // Selects the seventh entry of kBaudTexts; the list must have at least seven entries.
    ComboBox1->setCurrentIndex(6);

    CheckBox2 = redCheckBox(GroupBox1, "CheckBox2", "AUTO");
    CheckBox2->setToolTip(
        t("Szybkość transmisji z komórką GSM - w przypadku gdy nie znasz prędkości zaznacz AUTO "
          "(niektóre modele telefonów GSM wymagają ustawienia jednej konkretnej szybkości "
          "transmisji)"));
    DTR = redCheckBox(GroupBox1, "DTR", "DTR");
    RTS = redCheckBox(GroupBox1, "RTS", "RTS");
    ButtonInit = button(GroupBox1, "ButtonInit", "Połącz",
                        "Inicjuje połączenie pomiędzy komputerem i telefonem programującym");
    ButtonInit->setDefault(true);
    Button35 = button(GroupBox1, "Button35", "SMS", "Odczyt wiadomosci w telefonie (na karcie SIM)");
    // Disabled until the main window enables it through SetControlEnabled.
    Button35->setEnabled(false);

    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(label(GroupBox1, "Numer portu COM:", Port), 0, 0);
    // The port field spans columns 1 and 2, over the rate box and AUTO beneath it.
    g1->addWidget(Port, 0, 1, 1, 2);
    g1->addWidget(label(GroupBox1, "Prędkosc transmisji:", ComboBox1), 1, 0);
    g1->addWidget(ComboBox1, 1, 1);
    g1->addWidget(CheckBox2, 1, 2);
    auto* lines = new QHBoxLayout;
    lines->addWidget(DTR);
    lines->addWidget(RTS);
    lines->addStretch();
    g1->addLayout(lines, 2, 0, 1, 3);
    auto* actions = new QHBoxLayout;
    actions->addWidget(ButtonInit);
    actions->addWidget(Button35);
    actions->addStretch();
    g1->addLayout(actions, 3, 0, 1, 3);

    // ---- relay outputs ----
    GroupBox10 = named(new QGroupBox(t("Wyjścia przekaźnikowe"), this), "GroupBox10");
    Button27 = button(GroupBox10, "Button27", "Zalącz", "Zmiana stanu przekaźnika 1");
    Button4 = button(GroupBox10, "Button4", "Wylącz", "Zmiana stanu przekaźnika 1");
    Button1 = button(GroupBox10, "Button1", "Zalącz");
    Button5 = button(GroupBox10, "Button5", "Wylącz", "Zmiana stanu przekaźnika 2");
    auto* g10 = new QGridLayout(GroupBox10);
    g10->addWidget(label(GroupBox10, "Wyjscie 1", nullptr, true), 0, 0);
    g10->addWidget(Button27, 0, 1);
    g10->addWidget(Button4, 0, 2);
    g10->addWidget(label(GroupBox10, "Wyjscie 2", nullptr, true), 1, 0);
    g10->addWidget(Button1, 1, 1);
    g10->addWidget(Button5, 1, 2);

    // ---- transmitter controls ----
    GroupBox19 = named(new QGroupBox(t("Kontrola nadajnika"), this), "GroupBox19");
    Button22 = button(
        GroupBox19, "Button22", "Status",
        "Zapytanie o status obiektu - informacja o stanie: zasilania, wejść, wyjść, czasie od ostatniego "
        "testu (kwadranse)");
    ButtonTest = button(GroupBox19, "ButtonTest", "Test",
                        "Wyzwolenie sygnału testowego z obiektu (resetuje czas testu okresowego)");
    Resetuj = button(GroupBox19, "Resetuj", "Reset", "Reset nadajnika");
    Button11 = button(GroupBox19, "Button11", "Pobudź wyj. 1",
                      "Wysłanie komendy załączenia przekaźnika 1 na zaprogramowany czas");
    Button10 = button(GroupBox19, "Button10", "Odczyt S/No.",
                      "Odczyt numeru seryjnego (funkcja działa tylko w nadajnikach GPRS)");
    Button2 = button(GroupBox19, "Button2", "Zmień PIN",
                     "Zdalna zmiana kodu PIN karty SIM (funkcja działa w nadajnikach GPRS od wersji A7)");
    Button3 = button(GroupBox19, "Button3", "Wyślij NUM");
    Button12 = button(GroupBox19, "Button12", "Rejestracja",
                      "Wymusza tryb automatycznej rejestracji numeru własnego");
    auto* g19 = new QGridLayout(GroupBox19);
    QPushButton* const controls[] = {Button22, ButtonTest, Resetuj, Button11,
                                     Button10, Button2,    Button3, Button12};
    // Two columns filled row by row: for example, i = 5 (Button2) lands in row 2, column 1, so
    // eight buttons take four rows.
    for (int i = 0; i < 8; ++i)
        g19->addWidget(controls[i], i / 2, i % 2);

    // ---- free-text SMS ----
    GroupBox20 = named(new QGroupBox(t("Wyślij dowolny SMS"), this), "GroupBox20");
    TRESC = named(new QLineEdit(GroupBox20), "TRESC");
    // 160 characters is the length of a single SMS.
    TRESC->setMaxLength(160);
    TRESC->setAccessibleName(t("Treść SMS"));
    SMS = button(GroupBox20, "SMS", "Wyślij");
    Raport = named(new QCheckBox(t("Włącz raport dostarczenia"), GroupBox20), "Raport");
    // Hidden but still read when a message is built, so its unchecked default decides the
    // delivery-report flag.
    Raport->setVisible(false);
    auto* g20 = new QGridLayout(GroupBox20);
    g20->addWidget(TRESC, 0, 0);
    g20->addWidget(SMS, 0, 1);
    g20->addWidget(Raport, 1, 0, 1, 2);

    // The object group comes into the slot in the lower left.
    auto* grid = new QGridLayout(this);
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox10, 1, 0, Qt::AlignTop);
    // The transmitter group spans rows 1 and 2, while the relay group sits only in row 1.
    grid->addWidget(GroupBox19, 1, 1, 2, 1, Qt::AlignTop);
    // The slot holds the main window's object group while this tab is shown.
    grid->addWidget(widgets::makeObjectSlot(this, TRESC), 3, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(GroupBox20, 3, 1, Qt::AlignBottom);
    // Row 2 takes all spare height, keeping rows 1 and 3 at their natural size so the SMS group
    // and slot stay at the bottom.
    grid->setRowStretch(2, 1);
    // Equal stretch splits spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

} // namespace app
