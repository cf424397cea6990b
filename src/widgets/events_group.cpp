/*
 * Builds the event-code group as six framed panels stacked top to bottom: the opening codes, the
 * main and client selection boxes for them, then the same three for closing. Each Panel is a frame
 * with an 11-column grid whose minimum column widths come from one shared Widths array, so fields,
 * labels and boxes line up across all six panels. The heading fills row 0; code panels put labels
 * on row 1 and fields on row 2, box panels put their boxes on row 1.
 */
#include "events_group.h"

#include "controls.h"
#include "keyboard.h"
#include "maskedit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>
#include <string>
#include <vector>

namespace widgets {

namespace {

// Columns of every panel: 0 low battery, 1 mains, 2..9 the inputs as the window numbers them (1..8),
// 10 tamper. The selection boxes are numbered by column + 1.
constexpr int kColumns = 11;
using Widths = std::array<int, kColumns>;

// The input code fields of window columns 1..8 (their names run the other way).
constexpr std::string_view kOpening[] = {"IN8", "IN7", "IN6", "IN5", "IN4", "IN3", "IN2", "IN1"};
// Index i holds window input i + 1, so kOpening[0] is "IN8"; the closing names keep the same
// order.
constexpr std::string_view kClosing[] = {"IN8p", "IN7p", "IN6p", "IN5p", "IN4p", "IN3p", "IN2p", "IN1p"};

const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// What an event column is called in an accessible name, for the opening and the closing side.
QString eventName(int column, bool closing) {
    // Low battery has no closing event, so column 0 gives the same name on both sides.
    if (column == 0) return QStringLiteral("niski poziom napięcia akumulatora");
    if (column == 1) return closing ? QStringLiteral("powrót zasilania") : QStringLiteral("awaria zasilania");
    if (column == 10) return closing ? QStringLiteral("powrót sabotażu") : QStringLiteral("sabotaż");
    // Columns 2..9 are inputs 1..8: column 5 is named after input 4.
    const QString input = QString::number(column - 1);
    return closing ? QStringLiteral("zwarcie wejścia ") + input : QStringLiteral("wejście ") + input;
}

// The variants in which a column is shown: the model's for the column's opening code field.
module::VariantSet columnVariants(int column) {
    // Only the input columns vary; the low battery, mains and tamper columns show in every
    // variant. Column 2 takes the variants of "IN8", the field of window input 1.
    if (column < 2 || column > 9) return module::kAllVariants;
    return module::parameter(kOpening[column - 2]).variants;
}

// Holds only pointers: the frame is a child of the Qt parent, which owns it, so a Panel can be a
// local that ends with the constructor.
class Panel {
public:
    Panel(const char* name, const QString& heading, const Widths& widths, QWidget* parent)
        : frame_(new QFrame(parent)), grid_(new QGridLayout(frame_)) {
        frame_->setObjectName(QString::fromLatin1(name));
        frame_->setFrameShape(QFrame::StyledPanel);
        grid_->setContentsMargins(4, 2, 4, 2);
        grid_->setHorizontalSpacing(2);
        grid_->setVerticalSpacing(1);
        for (int c = 0; c < kColumns; ++c)
            grid_->setColumnMinimumWidth(c, widths[static_cast<std::size_t>(c)]);
        // The twelfth column takes all spare width, so the eleven event columns keep their minimum
        // widths and stay at the left.
        grid_->setColumnStretch(kColumns, 1);
        heading_ = makeText(heading, frame_);
        // The heading spans every column, the stretch one included, so a long heading does not
        // widen column 0.
        grid_->addWidget(heading_, 0, 0, 1, kColumns + 1);
    }

    QFrame* frame() const { return frame_; }
    QLabel* heading() const { return heading_; }

    void add(QWidget* w, int row, int column) {
        // A label of two lines is centred line by line over its field.
        if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Bottom alignment puts one-line labels level with the lower line of two-line ones, just
        // above their fields.
        grid_->addWidget(w, row, column, Qt::AlignHCenter | Qt::AlignBottom);
    }

    // The digits 1..8 over the input columns, each shown with its column.
    void addColumnHeadings(int row) {
        for (int column = 2; column <= 9; ++column) {
            QLabel* digit = makeText(QString::number(column - 1), frame_);
            digit->setProperty(kVariantsProperty, columnVariants(column));
            add(digit, row, column);
        }
    }

    // Selection boxes `prefix`first..11 in their columns.
    void addBoxes(const char* prefix, int first, const QString& heading) {
        // A closing row starts at box 2 and has no low-battery column; box n goes in column n - 1,
        // so "c2" stands under the mains column.
        const bool closing = first == 2;
        for (int n = first; n <= kColumns; ++n) {
            const std::string name = prefix + std::to_string(n);
            QCheckBox* box = makeCheckBox(name, QString(), frame_);
            // The name joins the panel heading and the column's event; box 5 (column 4) ends in ",
            // wejście 3".
            box->setAccessibleName(heading + QStringLiteral(", ") + eventName(n - 1, closing));
            add(box, 1, n - 1);
        }
    }

private:
    QFrame* frame_;
    QGridLayout* grid_;
    QLabel* heading_ = nullptr;
};

MaskEdit* codeField(std::string_view name, const QString& accessibleName, QWidget* parent) {
    MaskEdit* edit = makeMaskEdit(name, parent);
    edit->setAccessibleName(accessibleName);
    return edit;
}

// Marks a code panel: a silver frame and the heading's text in blue.
void styleCodeHeading(Panel& panel) {
    setBackground(panel.frame(), kSilver);
    QPalette blue = panel.heading()->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    panel.heading()->setPalette(blue);
}

} // namespace

EventCodesGroup::EventCodesGroup(QWidget* parent) : QGroupBox(QStringLiteral("Kody zdarzeń"), parent) {
    setObjectName(QStringLiteral("GroupBox8"));

    const QFontMetrics fm = fontMetrics();
    const int field = widthInCharacters(fm, 2, u'W'); // as makeMaskEdit sizes a code field
    auto widest = [&](std::initializer_list<const char*> texts) {
        int w = field;
        for (const char* t : texts)
            w = std::max(w, fm.horizontalAdvance(QString::fromUtf8(t)) + 4);
        return w;
    };
    Widths widths;
    widths.fill(field);
    widths[0] = widest({"Niski poziom", "napięcia akumul."});
    widths[1] = widest({"Awaria zasil.", "Powrót zasil.", "zewnętrznego"});
    widths[10] = widest({"Sabotaż", "Powrót"});

    // Opening codes.
    Panel opening("Panel1", QStringLiteral("Kody rozwarcia wejść"), widths, this);
    styleCodeHeading(opening);
    {
        QWidget* f = opening.frame();
        MaskEdit* lb = codeField("LB", QStringLiteral("Kod niskiego poziomu napięcia akumulatora"), f);
        MaskEdit* pf = codeField("PF", QStringLiteral("Kod awarii zasilania zewnętrznego"), f);
        MaskEdit* sb = codeField("SB", QStringLiteral("Kod rozwarcia wejścia 9 (sabotaż)"), f);
        // The labels take the fields as buddies, so the fields must exist first; the column
        // headings then fill columns 2..9 of the same row.
        opening.add(makeLabel(QStringLiteral("Niski poziom\nnapięcia akumul."), lb, f), 1, 0);
        opening.add(makeLabel(QStringLiteral("Awaria zasil.\nzewnętrznego"), pf, f), 1, 1);
        opening.addColumnHeadings(1);
        opening.add(makeLabel(QStringLiteral("Sabotaż"), sb, f), 1, 10);
        opening.add(lb, 2, 0);
        opening.add(pf, 2, 1);
        // Tab order: low battery, mains, inputs 1 to 8, then tamper, matching the columns left to
        // right.
        std::vector<QWidget*> chain{lb, pf};
        for (int input = 1; input <= 8; ++input) {
            const QString hint = QStringLiteral("Kod rozwarcia wejścia %1").arg(input);
            MaskEdit* in = codeField(kOpening[input - 1], hint, f);
            setHint(in, hint);
            opening.add(in, 2, input + 1);
            chain.push_back(in);
        }
        setHint(sb, QStringLiteral("Kod rozwarcia wejścia 9 (podłaczenie czujnika sabotażu)"));
        opening.add(sb, 2, 10);
        // Left to right, as the fields stand: the tamper field was made first, for its label.
        chain.push_back(sb);
        setTabChain(chain);
    }

    Panel mainOpening("Panel3", QStringLiteral("Wybór zdarzeń dla telefonu głównego"), widths, this);
    // Boxes "b1".."b11", each accessible name prefixed by this panel's heading.
    mainOpening.addBoxes("b", 1, mainOpening.heading()->text());

    Panel clientOpening("Panel4", QStringLiteral("Wybór zdarzeń dla telefonu klienta"), widths, this);
    setBackground(clientOpening.frame(), kFuchsia);
    clientOpening.addBoxes("a", 1, clientOpening.heading()->text());

    // Closing codes: no low-battery column.
    Panel closing("Panel2", QStringLiteral("Kody zwarcia wejść"), widths, this);
    styleCodeHeading(closing);
    {
        QWidget* f = closing.frame();
        // The closing side has no low-battery field, so column 0 of this panel stays empty but
        // keeps its shared width.
        MaskEdit* pfp = codeField("PFp", QStringLiteral("Kod powrotu zasilania zewnętrznego"), f);
        MaskEdit* sbp = codeField("SBp", QStringLiteral("Kod zwarcia wejścia 9 (sabotaż)"), f);
        closing.add(makeLabel(QStringLiteral("Powrót zasil.\nzewnętrznego"), pfp, f), 1, 1);
        closing.addColumnHeadings(1);
        closing.add(makeLabel(QStringLiteral("Powrót"), sbp, f), 1, 10);
        setHint(pfp,
                QStringLiteral("Kod powrotu zasilania zewnętrznego (układ monitoruje stan wejścia \"PF\" i "
                               "przesyła informację o powrocie zasilania)"));
        closing.add(pfp, 2, 1);
        std::vector<QWidget*> chain{pfp};
        for (int input = 1; input <= 8; ++input) {
            const QString hint = QStringLiteral("Kod zwarcia wejścia %1").arg(input);
            MaskEdit* in = codeField(kClosing[input - 1], hint, f);
            setHint(in, hint);
            closing.add(in, 2, input + 1);
            chain.push_back(in);
        }
        setHint(sbp, QStringLiteral("Kod zwarcia wejścia 9 (wejście czujnika sabotażu)"));
        closing.add(sbp, 2, 10);
        chain.push_back(sbp);
        setTabChain(chain);
    }

    Panel mainClosing("Panel5", QStringLiteral("Wybór zdarzeń dla telefonu głównego"), widths, this);
    // Closing selection rows start at box 2, giving "c2".."c11" here and "d2".."d11" below.
    mainClosing.addBoxes("c", 2, mainClosing.heading()->text());

    Panel clientClosing("Panel6", QStringLiteral("Wybór zdarzeń dla telefonu klienta"), widths, this);
    setBackground(clientClosing.frame(), kFuchsia);
    clientClosing.addBoxes("d", 2, clientClosing.heading()->text());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    // The panels go in the order they were made, top to bottom; the Panel objects end here while
    // their frames stay with the group.
    for (const Panel* p : {&opening, &mainOpening, &clientOpening, &closing, &mainClosing, &clientClosing})
        layout->addWidget(p->frame());
}

} // namespace widgets
