// A drop-down that reports its selection the way the configuration model counts it: an editable
// drop-down whose text the operator typed has no selected item (index -1), although QComboBox keeps
// its previous index until the text is committed. Items are sized by a minimum content length, not
// by measuring every item when the list is first shown (that measuring dominated the start-up time).
#pragma once

#include <QComboBox>
#include <QStringList>

namespace widgets {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    // `editable`: the operator may type text as well as pick an item.
    explicit ComboBox(bool editable, QWidget* parent = nullptr);

    // Replaces the items; nothing is selected afterwards.
    void setItems(const QStringList& items, int minimumContentsLength);

    // The selected item, or -1 (nothing selected, or text typed by the operator).
    int itemIndex() const;

    // Selects an item. An index outside the list leaves nothing selected: the text of a selected item
    // is cleared, while an editable list without a selection keeps the text it shows.
    void setItemIndex(int index);

    // The text the list shows.
    QString shownText() const { return currentText(); }

    // An editable list shows `text` with nothing selected (as if the operator had typed it); a list
    // that only picks selects the item with that text, or nothing.
    void setShownText(const QString& text);

    // Room for the minimum content length (see setItems) and an icon, measured as Qt measures a list
    // that adjusts to its minimum content length; the items themselves are never measured.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The operator picked an item from the list (never emitted for changes made by the program, nor for
    // typed text).
    void picked(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool typed_ = false;
    mutable QSize hint_; // invalid until measured
};

} // namespace widgets
