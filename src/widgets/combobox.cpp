#include "combobox.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

#include <algorithm>

namespace widgets {

ComboBox::ComboBox(bool editable, QWidget* parent) : QComboBox(parent) {
    setEditable(editable);
    // The size comes from sizeHint() below. (Setting QComboBox's own AdjustToMinimumContentsLength
    // policy would build every list's drop-down window at once, which took a tenth of the start-up.)
    if (editable) {
        // Typed text must never become a new item of a fixed value list.
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
    }
    // Emitted by QComboBox only for the operator: a pick from the list, or Enter on a text that names an
    // item (which then becomes the selection).
    connect(this, &QComboBox::activated, this, [this](int index) {
        typed_ = false;
        emit picked(index);
    });
}

QSize ComboBox::sizeHint() const {
    if (!hint_.isValid()) {
        const QFontMetrics& fm = fontMetrics();
        const QSize icon = iconSize();
        QSize contents(minimumContentsLength() * fm.horizontalAdvance(u'X') + icon.width() + 4,
                       std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2);
        contents.setHeight(std::max(contents.height(), icon.height() + 2));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        hint_ = style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
    }
    return hint_;
}

QSize ComboBox::minimumSizeHint() const {
    return sizeHint();
}

void ComboBox::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        hint_ = QSize();
        updateGeometry();
        break;
    default:
        break;
    }
    QComboBox::changeEvent(event);
}

void ComboBox::setItems(const QStringList& items, int minimumContentsLength) {
    setMinimumContentsLength(minimumContentsLength);
    hint_ = QSize();
    updateGeometry();
    clear();
    addItems(items);
    setItemIndex(-1);
}

int ComboBox::itemIndex() const {
    return typed_ ? -1 : currentIndex();
}

void ComboBox::setItemIndex(int index) {
    const bool inList = index >= 0 && index < count();
    if (inList) {
        typed_ = false;
        setCurrentIndex(index);
        // QComboBox does not rewrite the edit field when the index it already has is set again.
        if (isEditable()) lineEdit()->setText(itemText(index));
        return;
    }
    if (itemIndex() < 0) return; // nothing selected: an editable list keeps its text
    setCurrentIndex(-1);
    if (isEditable()) lineEdit()->clear();
}

void ComboBox::setShownText(const QString& text) {
    if (!isEditable()) {
        setItemIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    setCurrentIndex(-1);
    typed_ = true;
    lineEdit()->setText(text);
}

} // namespace widgets
