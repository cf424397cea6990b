// Working the window with the keyboard alone: a deliberate Tab order and the underlined letters
// (mnemonics) that take the focus to a labelled field with Alt.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace widgets {

// Tab goes from each widget to the next one of `chain`, in that order.
void setTabChain(const std::vector<QWidget*>& chain);

// Gives every label under `scope` that names a field (has a buddy) a mnemonic: a letter or digit of its
// text, first-letters of words before others, that none of the labels before it and none of `taken`
// uses. Letters go into `taken`. A label already carrying one keeps it.
// Labels that carry kNoMnemonicProperty (a unit beside a list it names) get none.
void assignMnemonics(QWidget* scope, QString& taken);
inline constexpr char kNoMnemonicProperty[] = "trx1NoMnemonic";

// The mnemonic of a text ("Numer &portu" -> 'p'), or a null character.
QChar mnemonicOf(const QString& text);

} // namespace widgets
