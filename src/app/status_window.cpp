#include "status_window.h"

#include "texts.h"

#include "module/status.h"
#include "widgets/controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <string_view>

namespace app {

namespace {

QString t(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The client area of the layout; the window grows where the fonts of a Linux desktop need more room.
constexpr QSize kClientSize(458, 326);
// Where the values start: the fixed labels' column at the window's left edge is this wide.
constexpr int kValueColumn = 232 - 24;

// What each row shows of the decoded reply.
template <std::size_t I> std::string input(const module::StatusReport& r) {
    return r.inputs[I];
}
std::string version(const module::StatusReport& r) {
    return r.version;
}
std::string mains(const module::StatusReport& r) {
    return r.mains;
}
std::string tamper(const module::StatusReport& r) {
    return r.tamper;
}
std::string signalStrength(const module::StatusReport& r) {
    return r.signal;
}
std::string sinceTest(const module::StatusReport& r) {
    return r.sinceTest;
}
std::string output1(const module::StatusReport& r) {
    return r.output1;
}
std::string output2(const module::StatusReport& r) {
    return r.output2;
}

// One row of the decoded fields: the fixed label, the value control and what it shows. `verdict` marks
// the fields whose code the decoder turns into a word that tells whether all is well.
struct Row {
    const char* fixedName;
    const char* caption;
    const char* valueName;
    bool verdict;
    std::string (*value)(const module::StatusReport&);
};

// clang-format off
constexpr Row kRows[] = {
    // fixed     caption                            value      verdict value
    {"Label35", "Wersja urządzenia:",              "Label36", false,   version},
    {"Label5",  "Zasilanie AC:",                   "Label19", true,    mains},
    {"Label6",  "Wejście 1:",                      "Label20", true,    input<0>},
    {"Label7",  "Wejście 2:",                      "Label21", true,    input<1>},
    {"Label8",  "Wejście 3:",                      "Label22", true,    input<2>},
    {"Label9",  "Wejście 4:",                      "Label23", true,    input<3>},
    {"Label10", "Wejście 5:",                      "Label24", true,    input<4>},
    {"Label11", "Wejście 6:",                      "Label25", true,    input<5>},
    {"Label12", "Wejście 7:",                      "Label26", true,    input<6>},
    {"Label13", "Wejście 8:",                      "Label27", true,    input<7>},
    {"Label14", "Sabotaż:",                        "Label28", true,    tamper},
    {"Label16", "Moc sygnału BTS:",                "Label29", false,   signalStrength},
    {"Label15", "Czas od ostatniego testu (kwd):", "Label30", false,   sinceTest},
    {"Label17", "Wyjście 1:",                      "Label31", true,    output1},
    {"Label18", "Wyjście 2:",                      "Label32", true,    output2},
};
// clang-format on

// How a value reads at a glance.
enum class Reading {
    Plain,     // nothing to say: the relays' states, and every value without a verdict
    Good,      // mains present, an input or the tamper closed
    Attention, // mains missing, an input or the tamper open
    Warning,   // an input blocked, a code the window cannot read
    Inactive,  // an input the module does not serve
};

Reading readingOf(const QString& shown) {
    const std::string text = shown.toStdString();
    if (text == "OK" || text == "ZWARTE") return Reading::Good;
    if (text == "BRAK" || text == "ROZWARTE") return Reading::Attention;
    if (text == "ZABLOKOWANE" || text == module::kBadData) return Reading::Warning;
    if (text == "NIEOBSŁUGIWANE") return Reading::Inactive;
    return Reading::Plain;
}

// Colours the value by its reading; the text stays as the decoder gives it. What needs attention is
// bold as well, so that it stands out without colour too.
void showReading(QLabel* value, Reading reading) {
    QPalette palette = value->palette();
    QFont font = value->font();
    switch (reading) {
    case Reading::Plain:
        return;
    case Reading::Good:
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x00));
        break;
    case Reading::Attention:
        palette.setColor(QPalette::WindowText, QColor(0xC8, 0x00, 0x00));
        font.setBold(true);
        break;
    case Reading::Warning:
        palette.setColor(QPalette::WindowText, QColor(0xB4, 0x5A, 0x00));
        font.setBold(true);
        break;
    case Reading::Inactive:
        palette.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
        break;
    }
    value->setPalette(palette);
    value->setFont(font);
}

QLabel* fixedLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A value control, named for an assistive tool after the fixed label beside it; its text is plain,
// whatever a module puts into its reply.
QLabel* valueLabel(QWidget* parent, const char* name, QLabel* fixed, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    label->setAccessibleName(fixed->text());
    label->setAccessibleDescription(text);
    fixed->setBuddy(label);
    return label;
}

} // namespace

TForm2::TForm2(const phone::ReceivedMessage& message, Prompter& prompter, Delete kasuj, ErrorHandler onError,
               QWidget* parent)
    : QDialog(parent), prompter_(prompter), kasuj_(std::move(kasuj)), onError_(std::move(onError)),
      index_(message.index), text_(message.text), time_(message.time) {
    setObjectName(QStringLiteral("Form2"));
    setModal(true);
    // The layout's 8-point font, as in the main window.
    setFont(widgets::layoutFont());
    setWindowTitle(QStringLiteral("Status obiektu nr: ") + message.sender + QStringLiteral("  z dnia: ") +
                   time_);

    auto* top = new QHBoxLayout;
    QLabel* number = fixedLabel(this, "Label3", "Numer obiektu:");
    top->addWidget(number);
    top->addWidget(valueLabel(this, "Label4", number, message.sender));
    top->addStretch(1);
    QLabel* date = fixedLabel(this, "Label33", "Data:");
    top->addWidget(date);
    top->addWidget(valueLabel(this, "Label34", date, time_));
    top->addStretch(1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, kValueColumn);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    const module::StatusReport report = module::decodeStatus(text_.toStdString());
    int row = 0;
    for (const Row& r : kRows) {
        QLabel* fixed = fixedLabel(this, r.fixedName, r.caption);
        const QString shown = t(r.value(report));
        QLabel* value = valueLabel(this, r.valueName, fixed, shown);
        if (r.verdict) showReading(value, readingOf(shown));
        grid->addWidget(fixed, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }

    auto* bottom = new QHBoxLayout;
    QLabel* storage = fixedLabel(this, "Label1", "Indeks w pamięci SIM:");
    bottom->addWidget(storage);
    bottom->addSpacing(6);
    bottom->addWidget(valueLabel(this, "Label2", storage, index_));
    bottom->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button2"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm2::Button2Click);
    bottom->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 16, 12);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(rule);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(bottom);
    // A fixed dialog border: the size the layout needs, at least the dialog's client area. Qt centres
    // a dialog on its parent window when it is shown.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(sizeHint().expandedTo(kClientSize));
}

void TForm2::Button2Click() {
    accept();
}

void TForm2::done(int result) {
    if (closing_) return;
    closing_ = true;
    // A reply read without a storage index is not in the phone's storage under any number: there is
    // nothing to delete, and "AT+CMGD=" without one would only be refused.
    if (!index_.isEmpty() && prompter_.Question(QString::fromUtf8(texts::kDeleteTitle),
                                                QString::fromUtf8(texts::kDeleteQuestion))) {
        try {
            kasuj_(index_);
        } catch (...) {
            onError_(std::current_exception());
        }
    }
    QDialog::done(result);
}

} // namespace app
