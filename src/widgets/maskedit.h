// A masked edit field that speaks the mask language of the configuration model ("\+48000000000;1;_")
// and gives back the texts the protocol and the files expect: the mask's literal characters kept, every
// unfilled place read as a space, whatever character the field shows for it.
#pragma once

#include <QLineEdit>
#include <QString>

namespace widgets {

// A mask of the model's language taken apart. In that language `0` is a required and `9` an optional
// digit, `C` a required and `c` an optional character of any kind, `L`/`l` letters, `A`/`a` letters
// or digits, `#` an optional digit or sign, `\` makes the next character a literal; the field after
// the first ";" says whether literals belong to the text (1) or not (0), the last one is the character
// shown for an unfilled place.
struct EditMask {
    QString qtMask;           // the same mask for QLineEdit::setInputMask, blank character included
    QChar blank = u'_';       // shown for an unfilled place
    bool keepLiterals = true; // literal characters belong to the text
    QString literals;         // per place: the literal character, or QChar() for a place to fill
    QString places;           // per place: the model-language character of a place to fill, or QChar()

    // Whether `c` may stand at place `i` (always false for a literal place).
    bool accepts(qsizetype i, QChar c) const;
};

// Raises std::invalid_argument for an empty mask or a place the language does not know.
EditMask parseEditMask(const QString& mask);

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    // Sets the mask (model language); the text becomes the empty mask.
    void setEditMask(const QString& mask);
    const QString& editMask() const { return mask_; }

    // The text as the model holds it: literals kept (when the mask says so), unfilled places as spaces.
    QString maskedText() const;

    // Puts `text` under the mask: characters fill the places from the left, a literal in the text that
    // matches the mask's literal at its place is taken as that literal, a space leaves a place unfilled,
    // and what does not fit is dropped.
    void setMaskedText(const QString& text);

    // Every required place is filled.
    bool isComplete() const { return hasAcceptableInput(); }

    // Puts in a text the operator pasted or dropped at the cursor. A text that repeats the mask's
    // leading literals (a telephone number given with its country code: "+48 601 602 603",
    // "0048601602603", "48601602603" for "\+48000000000") fills the field as the operator meant it,
    // rather than having its first characters taken for the number. Gives whether it did so; any
    // other text is left to the field's own pasting.
    bool placeWhole(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The literals before the first place ("+48").
    QString leadingLiterals() const;
    // Whether the cursor (or the start of the selection) stands at or before the first place.
    bool atStart() const;

    QString mask_;
    EditMask parsed_;
    // Characters of the leading literals typed so far at the start of the field ("+", "+4"): they
    // are the country code the field already shows, not the number.
    int typedLiterals_ = 0;
};

} // namespace widgets
