// GroupBox8 "Kody zdarzeń": the event codes of the opening and closing side and the four rows of
// selection boxes under them, each in a panel of its own, columns aligned across the panels.
#pragma once

#include <QGroupBox>

namespace widgets {

class EventCodesGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit EventCodesGroup(QWidget* parent = nullptr);
};

} // namespace widgets
