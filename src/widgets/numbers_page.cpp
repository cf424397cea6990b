/*
 * Builds the widgets of the numbers page, the empty extra GPRS page and the object group, then
 * adds the pages to the page control. The numbers page stacks its two groups of number rows above
 * a bottom row. That row holds an object slot on the left and the read/program buttons on the
 * right. A slot records, in a dynamic property, the widget that comes after it, and nextAfterSlot
 * reads that widget back.
 */
#include "controls.h"
#include "maskedit.h"
#include "page_control.h"
#include "pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace widgets {

namespace {
// The dynamic property in which a slot keeps the widget that follows it.
constexpr char kNextProperty[] = "trx1NextAfterSlot";
}

QWidget* makeObjectSlot(QWidget* parent, QWidget* next) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(QString::fromLatin1(kObjectSlotName));
    slot->setProperty(kNextProperty, QVariant::fromValue(static_cast<QObject*>(next)));
    auto* layout = new QVBoxLayout(slot);
    // Zero margins, so whatever is later put into the slot fills it edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

QWidget* nextAfterSlot(const QWidget* slot) {
    // Gives nullptr when the property is unset or does not hold a widget.
    return qobject_cast<QWidget*>(slot->property(kNextProperty).value<QObject*>());
}

BottomRow makeBottomRow(QWidget* page, const QString& caption, const QString& groupName,
                        const QString& readName, const QString& programName) {
    auto* buttons = new QGroupBox(caption, page);
    buttons->setObjectName(groupName);
    auto* read = new QPushButton(QStringLiteral("Odczytaj"), buttons);
    read->setObjectName(readName);
    auto* program = new QPushButton(QStringLiteral("Programuj"), buttons);
    program->setObjectName(programName);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addWidget(read);
    buttonRow->addWidget(program);
    setBoldCaption(buttons);

    auto* bottom = new QHBoxLayout;
    // The slot's next widget is the read button, so nextAfterSlot on this slot gives "Odczytaj".
    bottom->addWidget(makeObjectSlot(page, read), 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(buttons, 0, Qt::AlignBottom);
    // Both the slot and the button group sit at the bottom of the row. The stretch between them
    // pushes the buttons to the right edge.
    return {bottom, read, program};
}

namespace {

// A row "label: number field" in a grid.
void addNumber(QGridLayout* grid, int row, const QString& label, std::string_view name, QWidget* group) {
    // The edit is made before its label so that the label can take it as its buddy.
    MaskEdit* edit = makeMaskEdit(name, group);
    grid->addWidget(makeLabel(label, edit, group), row, 0);
    grid->addWidget(edit, row, 1);
}

} // namespace

NumbersPage::NumbersPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));

    auto* programming = new QGroupBox(QStringLiteral("Dodatkowe telefony programujące"), this);
    programming->setObjectName(QStringLiteral("GroupBox6"));
    setHint(
        programming,
        QStringLiteral(
            "Telefony programujące są to telefony, których numery mają dostęp do nadajników abonenckich"));
    auto* programmingGrid = new QGridLayout(programming);
    addNumber(programmingGrid, 0, QStringLiteral("Pierwszy:"), "Prog1", programming);
    addNumber(programmingGrid, 1, QStringLiteral("Drugi:"), "Prog2", programming);
    // Extra width goes to an empty third column, so the labels and fields keep their width.
    programmingGrid->setColumnStretch(2, 1);

    auto* receiving = new QGroupBox(QStringLiteral("Telefony odbiorcze"), this);
    receiving->setObjectName(QStringLiteral("GroupBox3"));
    setHint(receiving,
            QStringLiteral("Telefony odbiorcze są to numery telefonów, do których nadajnik abonencki "
                           "przekazuje informacje"));
    auto* receivingGrid = new QGridLayout(receiving);
    addNumber(receivingGrid, 0, QStringLiteral("Tel. główny SMS:"), "MaskEditGlowny", receiving);
    addNumber(receivingGrid, 1, QStringLiteral("Tel. CLIP:"), "MaskEditClip", receiving);
    addNumber(receivingGrid, 2, QStringLiteral("Tel. dodat. SMS:"), "MaskEditZapas", receiving);
    addNumber(receivingGrid, 3, QStringLiteral("Tel. klienta:"), "MaskEditKlient", receiving);
    // Finds the label that addNumber put in column 0 of row 3. This depends on addNumber placing
    // its label at (row, 0).
    auto* clientLabel = qobject_cast<QLabel*>(receivingGrid->itemAtPosition(3, 0)->widget());
    setBackground(clientLabel, QColor(0xFF, 0x00, 0xFF));
    // White text on the magenta background, set through the label's own palette so that other
    // labels keep theirs.
    QPalette white = clientLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    clientLabel->setPalette(white);
    receivingGrid->setColumnStretch(2, 1);

    const BottomRow bottom = makeBottomRow(this, QStringLiteral("Numery"), QStringLiteral("GroupBox12"),
                                           QStringLiteral("Button34"), QStringLiteral("Button31"));
    setHint(bottom.read, QStringLiteral("Odczyt zaznaczonych ustawień modułu abonenckiego TRX1"));
    setHint(bottom.program, QStringLiteral("Programowanie zaznaczonych ustawień modułu abonenckiego TRX1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(programming);
    layout->addWidget(receiving);
    layout->addStretch(1);
    layout->addLayout(bottom.layout);
}

ExtraGprsPage::ExtraGprsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet5"));
    auto* empty = new QGroupBox(this);
    empty->setObjectName(QStringLiteral("GroupBox14"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(empty);
}

ObjectGroup::ObjectGroup(QWidget* parent) : QGroupBox(QStringLiteral("Dane obiektu"), parent) {
    setObjectName(QStringLiteral("GroupBox2"));
    setHint(this,
            QStringLiteral("Numer programowanego obiektu; sprawdzenie statusu obiektu; wyzwolenie sygnału "
                           "testu okresowego;"));
    // The object number field sits to the right of its two-line label in a horizontal row.
    MaskEdit* number = makeMaskEdit("MaskEdit2", this);
    setHint(number, QStringLiteral("Wstaw numer telefonu obiektu"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(makeLabel(QStringLiteral("Numer tel.\nobiektu:"), number, this));
    layout->addWidget(number);
    setBoldCaption(this);
}

void ObjectGroup::paintEvent(QPaintEvent* event) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    {
        // The painter is scoped so that it ends before QGroupBox::paintEvent opens its own painter
        // on the same widget.
        QPainter painter(this);
        painter.fillRect(frame, QColor(Qt::gray));
    }
    QGroupBox::paintEvent(event);
}

void addConfigurationPages(QTabWidget* pages) {
    // Made where the page control keeps its pages, so that they are measured in the window's font once.
    QWidget* holder = pageHolder(pages);
    // addPage numbers the pages 0, 1, 2 and 3 in this order. setPageShown later uses those numbers
    // to put a hidden page back in its place.
    addPage(pages, new NumbersPage(holder), QString::fromUtf8(kNumbersCaption));
    addPage(pages, new SmsClipPage(holder), QString::fromUtf8(kSmsClipCaption));
    addPage(pages, new GprsPage(holder), QString::fromUtf8(kGprsCaption));
    auto* extra = new ExtraGprsPage(holder);
    addPage(pages, extra, QString::fromUtf8(kExtraGprsCaption));
    // Added first and then hidden, so that it already has place 3. Showing it again puts it after
    // the three other pages.
    setPageShown(pages, extra, false);
}

} // namespace widgets
