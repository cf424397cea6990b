// A page control whose pages are picked with buttons rather than tabs: each tab is drawn as a button
// with a two-pixel border in the palette's mid colour, raised for the pages behind and pressed in, on
// mid, for the page shown. Drawn here rather than through a style sheet, which would route the whole
// bar's measuring and drawing through Qt's style sheet engine at every start.
#pragma once

#include <QHash>
#include <QTabBar>
#include <QTabWidget>

namespace widgets {

class ButtonTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit ButtonTabBar(QWidget* parent = nullptr);

    // The room around a caption: the border, the padding inside it (10 pixels beside the caption, 3
    // above and below) and the gap after each button.
    static constexpr int kBorder = 2;
    static constexpr int kPaddingX = 10;
    static constexpr int kPaddingY = 3;
    static constexpr int kGap = 3;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The bar asks for every tab's size at each layout: a caption's width is measured once per font.
    mutable QHash<QString, int> captionWidths_;
};

class ButtonTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit ButtonTabs(QWidget* parent = nullptr);
};

} // namespace widgets
