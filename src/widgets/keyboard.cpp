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

// The places of a text that could carry its mnemonic, word starts first.
std::vector<qsizetype> candidates(const QString& text, const QString& taken) {
    std::vector<qsizetype> places;
    for (const bool wordStart : {true, false})
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool starts = i == 0 || !text[i - 1].isLetterOrNumber();
            if (starts != wordStart) continue;
            if (typable(text[i]) && !taken.contains(text[i].toLower())) places.push_back(i);
        }
    return places;
}

} // namespace

void assignMnemonics(QWidget* scope, QString& taken) {
    std::vector<QLabel*> open;
    for (QLabel* label : scope->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr || label->property(kNoMnemonicProperty).toBool()) continue;
        const QChar own = mnemonicOf(label->text());
        if (own.isNull())
            open.push_back(label);
        else
            taken += own;
    }
    // The label with the fewest letters left chooses first, so that short labels are not left without.
    while (!open.empty()) {
        auto fewest = open.begin();
        std::size_t fewestCount = candidates((*fewest)->text(), taken).size();
        for (auto it = open.begin(); it != open.end(); ++it)
            if (const std::size_t n = candidates((*it)->text(), taken).size(); n < fewestCount) {
                fewest = it;
                fewestCount = n;
            }
        QLabel* label = *fewest;
        open.erase(fewest);
        const std::vector<qsizetype> places = candidates(label->text(), taken);
        if (places.empty()) continue;
        const qsizetype at = places.front();
        taken += label->text()[at].toLower();
        label->setText(label->text().left(at) + u'&' + label->text().mid(at));
    }
}

} // namespace widgets
