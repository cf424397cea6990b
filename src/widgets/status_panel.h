// A panel of the status bar: a label of a fixed width with an inset border that keeps its whole text
// (text() and the hint give it all) but draws only what fits, ending in "…", so that a long text never
// pushes the other panels aside.
#pragma once

#include <QLabel>

namespace widgets {

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // Fixes the width to hold the widest of `texts`, and at least `minimum` pixels.
    void fitWidthTo(const QStringList& texts, int minimum);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace widgets
