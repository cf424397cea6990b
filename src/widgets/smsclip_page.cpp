/*
 * Builds the SMS/CLIP configuration tab: an inner ButtonTabs control holding an inputs page with
 * the event-codes group and an operating-parameters page with four group boxes laid out two by
 * two, above the tab's bottom row with its read and program buttons. Each helper below creates one
 * group box with a grid layout. The row helpers place a label, a control and a unit text into one
 * grid row. The controls are made through the make* helpers under their configuration names, so
 * the window can find and bind them by those names. The tab keeps no state of its own.
 */
#include "button_tabs.h"
#include "combobox.h"
#include "controls.h"
#include "events_group.h"
#include "keyboard.h"
#include "maskedit.h"
#include "pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace widgets {

namespace {

// A grid row: label, drop-down, unit.
ComboBox* addList(QGridLayout* grid, int row, const QString& label, std::string_view name,
                  const QString& unit, QWidget* group) {
    ComboBox* box = makeComboBox(name, group);
    // makeLabel takes the box it names, so the box has to exist first; columns 0 to 2 hold the
    // label, the list and the unit.
    grid->addWidget(makeLabel(label, box, group), row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(makeText(unit, group), row, 2);
    return box;
}

// A grid row of hours and quarter hours: label, hours, "h.", minutes, "min.".
void addHoursAndMinutes(QGridLayout* grid, int row, const QString& label, std::string_view hours,
                        std::string_view minutes, const QString& minutesName, QWidget* group) {
    // Hours go to column 1 and minutes to column 3, and periodicTest relies on these positions
    // when it fetches the two lists back through itemAtPosition.
    ComboBox* h = makeComboBox(hours, group);
    ComboBox* m = makeComboBox(minutes, group);
    // The minutes list gets its own accessible name because the row's label is the buddy of the
    // hours list only.
    m->setAccessibleName(minutesName);
    grid->addWidget(makeLabel(label, h, group), row, 0);
    grid->addWidget(h, row, 1);
    grid->addWidget(makeText(QStringLiteral("h."), group), row, 2);
    grid->addWidget(m, row, 3);
    // The unit names the minutes for a screen reader: a list is announced by the label whose buddy it is.
    QLabel* unit = makeLabel(QStringLiteral("min."), m, group);
    unit->setProperty(kNoMnemonicProperty, true);
    grid->addWidget(unit, row, 4);
}

QGroupBox* periodicTest(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Funkcje testu okresowego"), parent);
    group->setObjectName(QStringLiteral("GroupBox4"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    ComboBox* kind = makeComboBox("RodzTest", group);
    grid->addWidget(makeLabel(QStringLiteral("Rodzaj sygnału:"), kind, group), 0, 0);
    // RodzTest and TypTest span columns 1 to 4, so their lists line up with the whole
    // hours-and-minutes row below.
    grid->addWidget(kind, 0, 1, 1, 4);
    ComboBox* type = makeComboBox("TypTest", group);
    grid->addWidget(makeLabel(QStringLiteral("Typ testu SMS:"), type, group), 1, 0);
    grid->addWidget(type, 1, 1, 1, 4);
    MaskEdit* code = makeMaskEdit("KodTest", group);
    setHint(code, QStringLiteral("Dwuznakowy kod stałego testu okresowego"));
    grid->addWidget(makeLabel(QStringLiteral("Kod testu okresowego:"), code, group), 2, 0);
    grid->addWidget(code, 2, 1);
    addHoursAndMinutes(grid, 3, QStringLiteral("Okres testu:"), "CzasTestGodz", "CzasTestKwad",
                       QStringLiteral("Okres testu, minuty"), group);
    // addHoursAndMinutes returns nothing, so the hours list (column 1) and the minutes list
    // (column 3) are taken back from the grid to give them their hints; moving them to other
    // columns in that helper would make itemAtPosition return another item or null.
    setHint(grid->itemAtPosition(3, 1)->widget(),
            QStringLiteral("Okres testu okresowego (godziny)\r\n\r\nUstawienie 0:00 wyłącza testy okresowe"));
    setHint(grid->itemAtPosition(3, 3)->widget(),
            QStringLiteral("Okres testu okresowego (minuty)\r\n\r\nUstawienie 0:00 wyłącza testy okresowe"));
    QCheckBox* noConfirmation = makeCheckBox("CheckBox3", QStringLiteral("bez potw"), group);
    // CheckBox3 starts disabled; test_commands.cpp shows that a choice the operator makes in
    // RodzTest switches it on or off, while values loaded into RodzTest leave it as it is.
    noConfirmation->setEnabled(false);
    grid->addWidget(noConfirmation, 4, 1, 1, 4);
    // Columns 0 to 4 are taken, so the stretch in column 5 soaks up any extra width and keeps the
    // rows packed to the left.
    grid->setColumnStretch(5, 1);
    return group;
}

QGroupBox* smsFunctions(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Funkcje SMS"), parent);
    group->setObjectName(QStringLiteral("GroupBox5"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    addList(grid, 0, QStringLiteral("Limit SMS:"), "LimitSms", QStringLiteral("szt."), group);
    addList(grid, 1, QStringLiteral("Czas ograniczenia:"), "LimitCzas", QStringLiteral("min."), group);
    addList(grid, 2, QStringLiteral("Czas blokady wejść:"), "CzasBlok", QStringLiteral("min."), group);
    // The embedded newline breaks this label over two lines.
    addList(grid, 3, QStringLiteral("Czas przełączenia\nna numer dodatkowy:"), "CzasPrzel",
            QStringLiteral("s."), group);
    addHoursAndMinutes(grid, 4, QStringLiteral("Opóźn. sygn. zasil."), "CzasZasGodz", "CzasZas",
                       QStringLiteral("Opóźn. sygn. zasil., minuty"), group);
    // As in periodicTest, the hours-and-minutes row fills columns 0 to 4, so column 5 is the one
    // that stretches.
    grid->setColumnStretch(5, 1);
    return group;
}

QGroupBox* clipFunctions(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Funkcje CLIP"), parent);
    group->setObjectName(QStringLiteral("GroupBox7"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    addList(grid, 0, QStringLiteral("Czas trwania CLIP:"), "CzasPol", QStringLiteral("s."), group);
    addList(grid, 1, QStringLiteral("Ilość prób:"), "IloscProb", QStringLiteral("szt."), group);
    addList(grid, 2, QStringLiteral("Okres prób:"), "OkresProb", QStringLiteral("s."), group);
    addList(grid, 3, QStringLiteral("Czas wybierania nr."), "CzasClip", QStringLiteral("s."), group);
    // Only columns 0 to 2 are used here, so the stretch sits in column 3.
    grid->setColumnStretch(3, 1);
    return group;
}

// One relay row: "PkN", "Zw.", "Rozw."; the pair is exclusive only within itself.
void addRelay(QGridLayout* grid, int row, const QString& label, std::string_view closed,
              std::string_view open, QWidget* group) {
    QRadioButton* on = makeRadioButton(closed, QStringLiteral("Zw."), group);
    QRadioButton* off = makeRadioButton(open, QStringLiteral("Rozw."), group);
    setHint(on, QStringLiteral("Przekaźnik załączony (zwarty)"));
    setHint(off, QStringLiteral("Przekaźnik wyłączony (rozwarty)"));
    // The accessible names carry the relay label because the visible captions Zw. and Rozw. repeat
    // on every row.
    on->setAccessibleName(label + QStringLiteral(" zwarty"));
    off->setAccessibleName(label + QStringLiteral(" rozwarty"));
    // Each relay gets its own group, so choosing Zw. for Pk1 does not clear Pk2's buttons.
    exclusiveGroup({on, off}, group);
    grid->addWidget(makeText(label, group), row, 0);
    grid->addWidget(on, row, 1);
    grid->addWidget(off, row, 2);
}

QGroupBox* relays(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Programowanie przekaźników"), parent);
    group->setObjectName(QStringLiteral("GroupBox9"));
    auto* grid = new QGridLayout(group);
    // The relay rows are 1 and 2, which leaves row 0 for the upper half of the two-row failure
    // label; the stretch on row 3 pushes all rows to the top.
    addRelay(grid, 1, QStringLiteral("Pk1"), "RadioButton4", "RadioButton5", group);
    grid->setRowStretch(3, 1);
    addRelay(grid, 2, QStringLiteral("Pk2"), "RadioButton6", "RadioButton7", group);
    QCheckBox* failure = makeCheckBox("CheckBox28", QString(), group);
    QLabel* failureLabel = makeLabel(QStringLiteral("Sygn.\nawar."), failure, group);
    failureLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The label spans rows 0 and 1 and sits at their bottom, right above the check box in row 2,
    // which is Pk2's row.
    grid->addWidget(failureLabel, 0, 3, 2, 1, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(failure, 2, 3, Qt::AlignHCenter);
    // Columns 0 to 3 hold the relays and the failure box, so column 4 stretches.
    grid->setColumnStretch(4, 1);
    return group;
}

QWidget* operation(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    // The test and SMS groups go on top and the CLIP and relay groups below them; the stretch on
    // row 2 keeps all four at the top of the page.
    grid->addWidget(periodicTest(page), 0, 0);
    grid->addWidget(smsFunctions(page), 0, 1);
    grid->addWidget(clipFunctions(page), 1, 0);
    grid->addWidget(relays(page), 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* inputs(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheet10"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new EventCodesGroup(page));
    // The stretch keeps the event-codes group at the top when the page is taller than the group.
    layout->addStretch(1);
    return page;
}

} // namespace

SmsClipPage::SmsClipPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));

    // The inner pages are picked with buttons rather than tabs.
    auto* inner = new ButtonTabs(this);
    inner->setObjectName(QStringLiteral("PageControl2"));
    inner->setDocumentMode(true);
    // The inputs page gets index 0 and the operating-parameters page index 1.
    inner->addTab(inputs(inner), QStringLiteral("   Konfiguracja wejsc   "));
    inner->addTab(operation(inner), QStringLiteral("   Parametry pracy SMS/CLIP   "));
    // The tab opens on the operating-parameters page.
    inner->setCurrentIndex(1);

    // The bottom row is built with this tab as its parent and is added below the inner control.
    const BottomRow bottom =
        makeBottomRow(this, QStringLiteral("Parametry SMS/CLIP"), QStringLiteral("GroupBox11"),
                      QStringLiteral("Button6"), QStringLiteral("Button7"));

    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives all extra height to the inner pages, so the bottom row keeps its own
    // height.
    layout->addWidget(inner, 1);
    layout->addLayout(bottom.layout);
}

} // namespace widgets
