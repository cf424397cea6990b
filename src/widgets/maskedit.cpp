#include "maskedit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace widgets {

namespace {

// Characters that QLineEdit's mask language reads as places or commands: as literals they need a "\".
bool specialInQt(QChar c) {
    return QStringLiteral("AaNnXx90DdHhBb#><![]{}\\").contains(c);
}

// The Qt place for a place of the model's language, or QChar() when `c` is a literal there.
QChar qtPlace(QChar c) {
    switch (c.unicode()) {
    case u'0':
        return u'9'; // required digit
    case u'9':
        return u'0'; // optional digit
    case u'#':
        return u'#'; // optional digit or sign
    case u'L':
        return u'A'; // required letter
    case u'l':
        return u'a'; // optional letter
    case u'A':
        return u'N'; // required letter or digit
    case u'a':
        return u'n'; // optional letter or digit
    case u'C':
        return u'X'; // required character of any kind
    case u'c':
        return u'x'; // optional character of any kind
    default:
        return {};
    }
}

} // namespace

EditMask parseEditMask(const QString& mask) {
    EditMask result;
    qsizetype i = 0;
    QString qt;
    for (; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u';') break;
        if (c == u'\\') {
            if (++i == mask.size()) throw std::invalid_argument("edit mask ends with '\\'");
            const QChar literal = mask[i];
            if (specialInQt(literal)) qt += u'\\';
            qt += literal;
            result.literals += literal;
            result.places += QChar();
        } else if (c == u'>' || c == u'<') {
            // Case conversion: "<>" switches it off, as "!" does in Qt.
            if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
                qt += u'!';
                ++i;
            } else {
                qt += c;
            }
        } else if (const QChar place = qtPlace(c); !place.isNull()) {
            qt += place;
            result.literals += QChar();
            result.places += c;
        } else {
            if (specialInQt(c)) qt += u'\\';
            qt += c;
            result.literals += c;
            result.places += QChar();
        }
    }
    if (result.literals.isEmpty()) throw std::invalid_argument("edit mask without places");
    const QStringList fields = mask.mid(i).split(u';');
    // fields[0] is empty (the text before the first separator is the mask itself).
    if (fields.size() > 1 && !fields[1].isEmpty()) result.keepLiterals = fields[1] != u"0";
    if (fields.size() > 2 && !fields[2].isEmpty()) result.blank = fields[2][0];
    result.qtMask = qt + u';' + result.blank;
    return result;
}

bool EditMask::accepts(qsizetype i, QChar c) const {
    if (i < 0 || i >= places.size() || places[i].isNull()) return false;
    switch (places[i].unicode()) {
    case u'0':
    case u'9':
        return c.isDigit();
    case u'#':
        return c.isDigit() || c == u'+' || c == u'-';
    case u'L':
    case u'l':
        return c.isLetter();
    case u'A':
    case u'a':
        return c.isLetterOrNumber();
    default:
        return c.isPrint();
    }
}

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::setEditMask(const QString& mask) {
    parsed_ = parseEditMask(mask);
    mask_ = mask;
    setInputMask(parsed_.qtMask);
}

QString MaskEdit::maskedText() const {
    if (mask_.isEmpty()) return text();
    // displayText() holds one character per place; QLineEdit::text() would drop the unfilled ones.
    const QString shown = displayText();
    QString out;
    for (qsizetype i = 0; i < parsed_.literals.size(); ++i) {
        const QChar literal = parsed_.literals[i];
        if (!literal.isNull()) {
            if (parsed_.keepLiterals) out += literal;
            continue;
        }
        const QChar c = i < shown.size() ? shown[i] : parsed_.blank;
        out += c == parsed_.blank ? QChar(u' ') : c;
    }
    return out;
}

void MaskEdit::setMaskedText(const QString& text) {
    if (mask_.isEmpty()) {
        setText(text);
        return;
    }
    // Walk the places ourselves so that a space means "unfilled" in every mask, and a text without the
    // literals (keepLiterals off) lines up with the places.
    QString placed;
    qsizetype from = 0;
    for (qsizetype i = 0; i < parsed_.literals.size(); ++i) {
        const QChar literal = parsed_.literals[i];
        if (!literal.isNull()) {
            placed += literal;
            if (from < text.size() && text[from] == literal) ++from;
            continue;
        }
        // A character the place does not take leaves it unfilled rather than moving the rest.
        const QChar c = from < text.size() ? text[from++] : QChar(u' ');
        placed += parsed_.accepts(i, c) && c != u' ' ? c : parsed_.blank;
    }
    setText(placed);
}

QString MaskEdit::leadingLiterals() const {
    QString literals;
    for (qsizetype i = 0; i < parsed_.literals.size() && !parsed_.literals[i].isNull(); ++i)
        literals += parsed_.literals[i];
    return literals;
}

bool MaskEdit::atStart() const {
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    return at <= leadingLiterals().size();
}

bool MaskEdit::placeWhole(const QString& text) {
    const QString lead = leadingLiterals();
    if (mask_.isEmpty() || lead.isEmpty() || !atStart()) return false;
    QString t = text.trimmed();
    // A number written the way people write them: blanks, dashes, dots, brackets between digits.
    const bool digitsOnly = std::all_of(parsed_.places.begin(), parsed_.places.end(),
                                        [](QChar p) { return p.isNull() || p == u'0' || p == u'9'; });
    if (digitsOnly) t.remove(QRegularExpression(QStringLiteral("[\\s\\-./()]")));
    // "00" is how "+" is dialled.
    if (lead.startsWith(u'+') && t.startsWith(QStringLiteral("00"))) t = u'+' + t.mid(2);
    const qsizetype places =
        std::count_if(parsed_.places.begin(), parsed_.places.end(), [](QChar p) { return !p.isNull(); });
    QString rest;
    if (t.startsWith(lead)) {
        rest = t.mid(lead.size());
    } else if (lead.startsWith(u'+') && lead.size() > 1 && t.startsWith(lead.mid(1)) &&
               t.size() == lead.size() - 1 + places) {
        rest = t.mid(lead.size() - 1); // the country code without its "+", and the whole number after it
    } else {
        return false;
    }
    setMaskedText(lead + rest);
    setCursorPosition(static_cast<int>(std::min<qsizetype>(lead.size() + rest.size(), displayText().size())));
    return true;
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        typedLiterals_ = 0;
        if (!isReadOnly() && placeWhole(QGuiApplication::clipboard()->text())) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const QString lead = leadingLiterals();
    if (!isReadOnly() && typed.size() == 1 && !lead.isEmpty() && atStart()) {
        // "+48..." typed at the start: the country code the field already shows is passed over.
        if (typedLiterals_ == 0 && typed[0] == lead[0] && !parsed_.accepts(lead.size(), typed[0])) {
            typedLiterals_ = lead.size() > 1 ? 1 : 0;
            event->accept();
            return;
        }
        if (typedLiterals_ > 0 && typedLiterals_ < lead.size()) {
            if (typed[0] == lead[typedLiterals_]) {
                if (++typedLiterals_ == lead.size()) typedLiterals_ = 0;
                event->accept();
                return;
            }
            // Another country code: what was passed over is the operator's number after all.
            const QString passed = lead.mid(1, typedLiterals_ - 1);
            typedLiterals_ = 0;
            if (!passed.isEmpty()) insert(passed);
        }
    } else if (!typed.isEmpty()) {
        typedLiterals_ = 0;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::dropEvent(QDropEvent* event) {
    typedLiterals_ = 0;
    if (!isReadOnly() && event->mimeData()->hasText()) {
        const int at = cursorPositionAt(event->position().toPoint());
        if (at <= leadingLiterals().size()) {
            setCursorPosition(at);
            if (placeWhole(event->mimeData()->text())) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    QLineEdit::dropEvent(event);
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 selection pasted with the middle button.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        const int at = cursorPositionAt(event->position().toPoint());
        if (at <= leadingLiterals().size()) {
            setCursorPosition(at);
            if (placeWhole(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* pasteAction = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        connect(pasteAction, &QAction::triggered, this, [this] {
            if (!placeWhole(QGuiApplication::clipboard()->text())) paste();
        });
    }
    menu->popup(event->globalPos());
}

} // namespace widgets
