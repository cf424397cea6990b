#include "keyboard.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <vector>

namespace widgets {

void setTabChain(const std::vector<QWidget*>& chain) {
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return text[i + 1].toLower();
        ++i; // "&&" is a literal ampersand
    }
    return {};
}

namespace {

// A letter that can be typed with Alt on any keyboard: a..z and digits.
bool typable(QChar c) {
    const QChar l = c.toLower();
    return (l >= u'a' && l <= u'z') || (l >= u'0' && l <= u'9');
}

// The letters already taken, looked up by their code: only a..z and 0..9 can be taken by a label here.
class Taken {
public:
    explicit Taken(const QString& letters) {
        for (const QChar c : letters)
            add(c);
    }
    void add(QChar c) {
        if (c.unicode() < kSize) taken_[c.unicode()] = true;
    }
    bool has(QChar lower) const { return lower.unicode() < kSize && taken_[lower.unicode()]; }

private:
    static constexpr char16_t kSize = 128;
    bool taken_[kSize] = {};
};

bool isFree(const QString& text, qsizetype i, const Taken& taken) {
    return typable(text[i]) && !taken.has(text[i].toLower());
}

bool startsWord(const QString& text, qsizetype i) {
    return i == 0 || !text[i - 1].isLetterOrNumber();
}

// How many places of the text could still carry its mnemonic.
std::size_t freePlaces(const QString& text, const Taken& taken) {
    std::size_t n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isFree(text, i, taken)) ++n;
    return n;
}

// The place for the mnemonic: the first free word start, else the first free letter; -1 when none is.
qsizetype bestPlace(const QString& text, const Taken& taken) {
    qsizetype other = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isFree(text, i, taken)) continue;
        if (startsWord(text, i)) return i;
        if (other < 0) other = i;
    }
    return other;
}

} // namespace

void assignMnemonics(QWidget* scope, QString& taken) {
    struct Open {
        QLabel* label;
        QString text;
    };
    std::vector<Open> open;
    for (QLabel* label : scope->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr || label->property(kNoMnemonicProperty).toBool()) continue;
        const QString text = label->text();
        const QChar own = mnemonicOf(text);
        if (own.isNull())
            open.push_back({label, text});
        else
            taken += own;
    }
    Taken lookup(taken);
    // The label with the fewest letters left chooses first, so that short labels are not left without.
    while (!open.empty()) {
        auto fewest = open.begin();
        std::size_t fewestCount = freePlaces(fewest->text, lookup);
        for (auto it = open.begin(); it != open.end(); ++it)
            if (const std::size_t n = freePlaces(it->text, lookup); n < fewestCount) {
                fewest = it;
                fewestCount = n;
            }
        const Open chosen = *fewest;
        open.erase(fewest);
        const qsizetype at = bestPlace(chosen.text, lookup);
        if (at < 0) continue;
        const QChar letter = chosen.text[at].toLower();
        taken += letter;
        lookup.add(letter);
        chosen.label->setText(chosen.text.left(at) + u'&' + chosen.text.mid(at));
    }
}

} // namespace widgets
