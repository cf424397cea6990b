/*
 * Builds the GPRS tab: four group boxes in a two-by-two grid, GroupBox16 and GroupBox17 on the
 * left and GroupBox18 and GroupBox15 on the right, above a row made by makeBottomRow. Every
 * control comes from the makers in controls.cpp under its model name and so starts with the
 * model's initial value; the code here only adds labels, hints, layout and visibility. Some
 * controls are made only to exist under their names and are disabled or hidden.
 */
#include "combobox.h"
#include "controls.h"
#include "maskedit.h"
#include "pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

namespace widgets {

namespace {

// A grid row "label: control" with the control's hint.
QWidget* addRow(QGridLayout* grid, int row, const QString& label, std::string_view name, const QString& hint,
                QWidget* group) {
    // makeControl picks the widget by the parameter's kind, so a row may hold an edit, a drop-down
    // or a box.
    QWidget* control = makeControl(name, group);
    // An empty hint leaves the control's tool tip unset.
    if (!hint.isEmpty()) setHint(control, hint);
    grid->addWidget(makeLabel(label, control, group), row, 0);
    // Left alignment keeps the control at its size hint at the start of column 1 instead of
    // filling the column.
    grid->addWidget(control, row, 1, Qt::AlignLeft);
    return control;
}

QGroupBox* server(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Dane serwera odbiorczego"), parent);
    group->setObjectName(QStringLiteral("GroupBox16"));
    auto* grid = new QGridLayout(group);
    addRow(grid, 0, QStringLiteral("Adres IP:"), "IP",
           QStringLiteral("Wpisz adres IP stacji odbiorczej VERDA"), group);
    addRow(grid, 1, QStringLiteral("Port:"), "Porta", QStringLiteral("Wpisz port odbiorczy stacji VERDA"),
           group);
    addRow(grid, 2, QStringLiteral("APN:"), "Apeen", QStringLiteral("Wpisz APN dla karty SIM w nadajniku"),
           group);
    auto* technical = makeMaskEdit("techniczny", group);
    // The caption spans both columns and the number field sits under it in column 1, so the long
    // caption does not widen column 0.
    grid->addWidget(makeLabel(QStringLiteral("Numer telefonu technicznego GPRS:"), technical, group), 3, 0, 1,
                    2);
    grid->addWidget(technical, 4, 1);
    return group;
}

QGroupBox* contactId(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Ustawienia Contact ID"), parent);
    group->setObjectName(QStringLiteral("GroupBox17"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    QCheckBox* sms = makeCheckBox("CIDgsm", QStringLiteral("SMS Contact ID"), group);
    setHint(sms, QStringLiteral("Zaznacz aby zezwolić na transmisję sygnałów ContactID w trybie SMS"));
    QCheckBox* gprs = makeCheckBox("CID", QStringLiteral("GPRS Contact ID"), group);
    setHint(gprs, QStringLiteral("Zaznacz aby zezwolić na transmisję sygnałów ContactID w trybie GPRS"));
    QCheckBox* confirmed = makeCheckBox("CIDpot", QStringLiteral("Contact ID z potwierdzeniem"), group);
    setHint(confirmed,
            QStringLiteral("Zaznacz aby nadajnik generował KissOff dla centrali dopiero po otrzymaniu "
                           "potwierdzenia dostarczenia sygnału do stacji VERDA"));
    // Disabled: the operator cannot change it, though it still holds the value written by its
    // maker.
    confirmed->setEnabled(false);
    grid->addWidget(sms, 0, 0);
    grid->addWidget(gprs, 0, 1);
    grid->addWidget(confirmed, 1, 0, 1, 2);
    addRow(grid, 2, QStringLiteral("Kod awarii linii telefonicznej:"), "INT",
           QStringLiteral("Kod awarii zewnętrznej linii telefonicznej"), group);
    addRow(grid, 3, QStringLiteral("Kod powrotu linii telefonicznej:"), "INTp",
           QStringLiteral("Kod powrotu zewnętrznej linii telefonicznej"), group);
    QCheckBox* line = makeCheckBox("Linia", QStringLiteral("Sygnalizacja awarii linii telef."), group);
    setHint(line, QStringLiteral("Zaznacz aby otrzymywać informację o awarii linii telefonicznej"));
    grid->addWidget(line, 4, 0, 1, 2);
    auto* dialler = makeMaskEdit("centrala", group);
    setHint(dialler,
            QStringLiteral("Wpisz numer zaprogramowany w centrali alarmowej dla transmisji ContactID"));
    grid->addWidget(makeLabel(QStringLiteral("Numer telefonu dla dialera DTMF centrali:"), dialler, group), 5,
                    0, 1, 2);
    grid->addWidget(dialler, 6, 1);
    return group;
}

QGroupBox* operation(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Parametry pracy w trybie GPRS"), parent);
    group->setObjectName(QStringLiteral("GroupBox18"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    addRow(grid, 0, QStringLiteral("Okres testów krótkich:"), "test_gprs",
           QStringLiteral(
               "Wybierz częstotliwość wysyłania ramek testu kontroli łączności GPRS (\"testy krótkie\" - "
               "TN)"),
           group);
    // No caption of its own; the bold label made below is its buddy and gives its accessible name.
    QCheckBox* block = makeCheckBox("CheckBox5", QString(), group);
    setHint(block, QStringLiteral(
                       "Zaznacz aby wyłączyć możliwość pracy w trybie GPRS (nadajnik pracuje tylko w SMS)"));
    setBackground(block, Qt::red);
    QLabel* blockLabel = makeLabel(QStringLiteral("Zablokuj tryb GPRS:"), block, group);
    QFont bold = blockLabel->font();
    bold.setBold(true);
    blockLabel->setFont(bold);
    grid->addWidget(blockLabel, 1, 0);
    grid->addWidget(block, 1, 1, Qt::AlignLeft);
    addRow(grid, 2, QStringLiteral("Czas oczekiwania na\npotwierdzenie ramki GPRS:"), "Box2",
           QStringLiteral(
               "W przypadku braku potwierdzenia po tym czasie nadajnik powtórzy ramkę lub wyśle zdarzenie "
               "SMS-em jeśli ilość powtórzeń zaprogramowano \"0\""),
           group);
    addRow(grid, 3, QStringLiteral("Ilość powtórzeń ramki GPRS: "), "Box3",
           QStringLiteral("Ilość powtórzeń ramki GPRS - \"0\" wyłącza powtarzanie"), group);
    // Kept for replies and files, never shown.
    QRadioButton* udp = makeRadioButton("RadioButton8", QStringLiteral("Protokól UDP"), group);
    QRadioButton* tcp = makeRadioButton("RadioButton9", QStringLiteral("Protokól TCP/IP"), group);
    QCheckBox* test =
        makeCheckBox("CheckBox6", QStringLiteral("Wysylaj \"TEST\" po wylogowaniu z GPRS"), group);
    // Makes the pair exclusive with each other only, since makeRadioButton left them
    // non-exclusive; the QButtonGroup is a child of the group box and lives as long as it.
    exclusiveGroup({udp, tcp}, group);
    for (QWidget* w : std::initializer_list<QWidget*>{udp, tcp, test}) {
        // Disabled and hidden, they take no room and get no keyboard focus, while their values
        // stay reachable under their names.
        w->setEnabled(false);
        w->hide();
    }
    return group;
}

QGroupBox* monostable(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Przekaźnik 1 - tryb monostabilny"), parent);
    group->setObjectName(QStringLiteral("GroupBox15"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(2);
    QWidget* time = makeControl("mono_t", group);
    setHint(time, QStringLiteral("Czas na jaki zostanie zwarty przekaźnik 1"));
    grid->addWidget(makeLabel(QStringLiteral("Czas załączenia wyjścia nr 1:"), time, group), 0, 0);
    // Spanning columns 1..8 keeps the field from setting the width of the first box column.
    grid->addWidget(time, 0, 1, 1, 8, Qt::AlignLeft);
    QWidget* password = makeControl("pasek", group);
    grid->addWidget(makeLabel(QStringLiteral("Hasło zabezpieczające"), password, group), 1, 0);
    grid->addWidget(password, 1, 1, 1, 8, Qt::AlignLeft);

    // Columns 1..7 and "Sb.", each shown with its boxes.
    for (int column = 0; column < 8; ++column) {
        // The eighth column is the tamper one, named "Ws" rather than "W8".
        const std::string name = column < 7 ? "W" + std::to_string(column + 1) : std::string("Ws");
        QLabel* heading = makeText(column < 7 ? QString::number(column + 1) : QStringLiteral("Sb."), group);
        // Each heading takes the variants of the 'W' parameter of its column.
        heading->setProperty(kVariantsProperty, module::parameter(name).variants);
        grid->addWidget(heading, 2, column + 1, Qt::AlignHCenter);
    }
    struct Row {
        char prefix;
        const char* label;
        const char* hint;
        const char* accessible;
    };
    // The two rows differ only in the name prefix and texts: 'W' for opening an input, 'X' for
    // closing it.
    const Row rows[] = {
        {'W', "Załączenie przekaźnika rozwarciem wejścia",
         "Zaznaczenie spowoduje załączenie na zaprogramowany czas przekaźnika 1 w momencie rozwarcia danego "
         "wejścia",
         "Załączenie przekaźnika rozwarciem wejścia"},
        {'X', "Załączenie przekaźnika zwarciem wejścia",
         "Zaznaczenie spowoduje załączenie na zaprogramowany czas przekaźnika 1 w momencie zwarcia danego "
         "wejścia",
         "Załączenie przekaźnika zwarciem wejścia"},
    };
    for (int r = 0; r < 2; ++r) {
        const Row& row = rows[r];
        QLabel* label = makeText(QString::fromUtf8(row.label), group);
        label->setWordWrap(true);
        grid->addWidget(label, 3 + r, 0);
        for (int column = 0; column < 8; ++column) {
            // Names run W1..W7 and Ws in the first row, X1..X7 and Xs in the second.
            const std::string name =
                std::string(1, row.prefix) + (column < 7 ? std::to_string(column + 1) : "s");
            QCheckBox* box = makeCheckBox(name, QString(), group);
            setHint(box, QString::fromUtf8(row.hint));
            box->setAccessibleName(
                QString::fromUtf8(row.accessible) +
                (column < 7 ? QStringLiteral(" %1").arg(column + 1) : QStringLiteral(" sabotażu")));
            grid->addWidget(box, 3 + r, column + 1, Qt::AlignHCenter);
        }
    }
    // Column 0 takes the spare width, and with word wrap the long row captions can break rather
    // than push the box columns out.
    grid->setColumnStretch(0, 1);
    return group;
}

} // namespace

GprsPage::GprsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet4"));

    // Made without a parent; the page's layout takes it over when it is added below.
    auto* grid = new QGridLayout;
    grid->addWidget(server(this), 0, 0);
    grid->addWidget(contactId(this), 1, 0);
    grid->addWidget(operation(this), 0, 1);
    grid->addWidget(monostable(this), 1, 1);
    // The empty row 2 takes the spare height, so the groups stay at the top of the grid.
    grid->setRowStretch(2, 1);

    // makeBottomRow receives a caption and three object names and returns a BottomRow whose layout
    // is added last.
    const BottomRow bottom =
        makeBottomRow(this, QStringLiteral("Ustawienia GPRS"), QStringLiteral("GroupBox13"),
                      QStringLiteral("Button8"), QStringLiteral("Button9"));

    auto* layout = new QVBoxLayout(this);
    // The grid gets stretch 1 and the bottom row none, so extra height goes to the grid and the
    // bottom row keeps its size hint.
    layout->addLayout(grid, 1);
    layout->addLayout(bottom.layout);
}

} // namespace widgets
