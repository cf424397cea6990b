// The main window's fixed size holds what its controls need, whichever variant it starts in and
// whichever it is switched to.
#include "app/tform1.h"

#include "file_util.h"
#include "scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A config.ini whose checked variant entry is byte `entry` (0 GSM, 1 VADU-D, 2 ZIZO-R).
void storeVariant(const QString& folder, int entry) {
    std::vector<std::uint8_t> record(32, 0);
    record[static_cast<std::size_t>(entry)] = 1;
    record[12] = 6; // 9600
    testsupport::writeBytes(folder + QStringLiteral("/config.ini"), record);
}

void expectHoldsItsControls(const app::TForm1& form, const char* when) {
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << when << ": the window has a fixed size";
    EXPECT_EQ(form.size().expandedTo(form.sizeHint()), form.size())
        << when << ": " << form.width() << "x" << form.height() << " for a window that needs "
        << form.sizeHint().width() << "x" << form.sizeHint().height();
}

TEST(WindowSize, HoldsItsControlsInEveryVariant) {
    const char* const entries[] = {"TRX1", "GSMGPRS1", "GPRSN1"};
    for (int start = 0; start < 3; ++start) {
        QTemporaryDir configHome;
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(configHome.path() + QStringLiteral("/trx1prog")));
        storeVariant(configHome.path() + QStringLiteral("/trx1prog"), start);
        testsupport::ScriptedPrompter quiet;
        app::TForm1 form;
        form.SetPrompter(&quiet);
        expectHoldsItsControls(form, entries[start]);
        const QSize atStart = form.size();
        // Through the menu, as the operator switches, and back.
        for (const char* entry : {"GSMGPRS1", "GPRSN1", "TRX1", entries[start]}) {
            form.findChild<QAction*>(QString::fromLatin1(entry))->trigger();
            expectHoldsItsControls(form, entry);
            EXPECT_EQ(form.size().expandedTo(atStart), form.size()) << entry << ": the window never shrinks";
        }
        form.close();
    }
}

TEST(WindowSize, TheObjectGroupSitsAtTheLowerLeftOfThePagesWhenShown) {
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    testsupport::ScriptedPrompter quiet;
    app::TForm1 form;
    form.SetPrompter(&quiet);
    form.show();
    QApplication::processEvents();
    // In the window's coordinates: the group sits in a slot of the page being shown.
    const QRect pages(form.PageControl1->mapTo(&form, QPoint(0, 0)), form.PageControl1->size());
    const QRect group(form.GroupBox2->mapTo(&form, QPoint(0, 0)), form.GroupBox2->size());
    EXPECT_TRUE(form.GroupBox2->isVisible());
    EXPECT_TRUE(pages.contains(group))
        << "pages " << pages.x() << "," << pages.y() << " " << pages.width() << "x" << pages.height()
        << ", group " << group.x() << "," << group.y();
    EXPECT_GT(group.top(), pages.center().y());
    EXPECT_LT(group.right(), pages.center().x());
    form.close();
}

} // namespace
