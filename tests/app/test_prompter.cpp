// The message boxes the window shows: real Qt boxes under the offscreen platform, answered by
// clicking their buttons.
#include "app/prompter.h"

#include "qt_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Clicks the button captioned `caption` of the modal box once it is shown, and notes what it offered.
void clickWhenShown(const QString& caption, QStringList& offered, QString& title) {
    QTimer::singleShot(0, [&offered, &title, caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            offered << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) return b->click();
        box->reject();
    });
}

TEST(Prompter, QuestionsOfferTakAndNie) {
    app::MessageBoxes boxes(nullptr);
    for (const bool yes : {true, false}) {
        QStringList offered;
        QString title;
        clickWhenShown(yes ? QStringLiteral("Tak") : QStringLiteral("Nie"), offered, title);
        EXPECT_EQ(boxes.Question(QStringLiteral("Uwaga!!!"), QStringLiteral("Usunąć z karty SIM?")), yes);
        offered.sort();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Nie"), QStringLiteral("Tak")}));
        EXPECT_EQ(title, QStringLiteral("Uwaga!!!"));
    }
}

} // namespace
