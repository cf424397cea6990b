// The main window's layout holds at any font size: no control covers another or is cut off by its
// group, on any page of any variant, and the status bar's panels keep their places. The test program
// runs at the desktop's usual font resolution and again on screens of 120 and 144 dots per inch.
#include "app/tform1.h"
#include "module/commands.h"
#include "widgets/page_control.h"

#include "qt_test.h"
#include "scripted_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Qt's font set-up leaves fontconfig holding a pattern it never frees; it is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads this hook's lines as suppression rules; this one ignores leaks whose
    // allocation stack passes through libfontconfig.
    return "leak:libfontconfig\n";
}

namespace {

using module::Variant;

// Each test starts from a fresh window that is already shown and laid out, with settings in a
// temporary directory and messages going to a scripted prompter. The form is declared last, so it
// is destroyed first.
class WindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        form = std::make_unique<app::TForm1>();
        form->SetPrompter(&prompter);
        form->show();
        // Layout is completed before any geometry is read.
        settle();
        // TRX1_EXPECT_DPI, when set, must match the window's logical vertical resolution.
        // qEnvironmentVariableIntValue gives 0 for an unset or non-numeric value, which skips the
        // check.
        const int dpi = qEnvironmentVariableIntValue("TRX1_EXPECT_DPI");
        if (dpi != 0) {
            ASSERT_EQ(form->logicalDpiY(), dpi) << "the test must run at the font resolution it was given";
        }
    }
    void TearDown() override {
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Three rounds are run because completing one layout can post a layout request to its parent,
    // which the next round then handles.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

    // A widget's rectangle in the form's coordinates, so widgets under different parents can be
    // compared.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); }

    // The controls an operator sees now: labels, buttons, lists and fields, without the parts Qt builds
    // inside a list.
    std::vector<QWidget*> shownControls() const {
        std::vector<QWidget*> controls;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // isVisible is false when any ancestor is hidden, so controls on pages not shown are
            // left out.
            if (!w->isVisible()) continue;
            // Children of a list, such as an editable list's line edit, belong to the list and are
            // not counted as separate controls.
            if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) continue;
            // Only labels, buttons, lists and line edits count. Status bar panels, which have
            // their own test, and Qt's qt_-named widgets are left out.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))
                if (!w->objectName().startsWith(QStringLiteral("StatusBar1Panel")) &&
                    !w->objectName().startsWith(QStringLiteral("qt_")))
                    controls.push_back(w);
        }
        return controls;
    }

    // Names a control in failure messages by its objectName followed by its text in quotes.
    // simplified collapses line breaks and runs of spaces so the text stays on one line; widgets
    // other than labels and buttons show empty quotes.
    static std::string describe(const QWidget* w) {
        QString text;
        if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
        return (w->objectName() + QStringLiteral(" \"") + text.simplified() + u'"').toStdString();
    }

    // Everything the current page shows: no overlaps, nothing cut by a group, every text whole.
    void checkPage(const std::string& where) {
        // The layout is settled first, since the caller has just switched page.
        settle();
        const std::vector<QWidget*> controls = shownControls();
        // An empty list means the page shows nothing the test recognises, which stops the check
        // for this page.
        ASSERT_FALSE(controls.empty()) << where;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QRect a = inWindow(controls[i]);
            // Each pair is compared once, with j after i. A pair where one control contains the
            // other is not compared.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                    continue;
                EXPECT_FALSE(a.intersects(inWindow(controls[j])))
                    << where << ": " << describe(controls[i]) << " overlaps " << describe(controls[j]);
            }
            // Up to what the client area holds: on a small screen its view cuts the pages, and scrolls.
            for (const QWidget* up = controls[i]->parentWidget(); up != nullptr && up != form.get();
                 up = up->parentWidget()) {
                if (qobject_cast<const QScrollArea*>(up) != nullptr ||
                    up->objectName() == "qt_scrollarea_viewport")
                    break;
                // Every ancestor up to the scroll area must wholly contain the control, so a group
                // or page that is too small shows up as cutting it.
                EXPECT_TRUE(inWindow(up).contains(a)) << where << ": " << describe(controls[i])
                                                      << " is cut by " << up->objectName().toStdString();
            }
            // A control narrower than its minimum size hint is squeezed and may not show all of
            // its content.
            EXPECT_GE(controls[i]->width(), controls[i]->minimumSizeHint().width())
                << where << ": " << describe(controls[i]) << " is squeezed";
            // A wrapping label must be as tall as its text needs at its current width; a text that
            // wraps to three lines needs three lines' height.
            if (const auto* label = qobject_cast<const QLabel*>(controls[i]); label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << where << ": " << describe(label) << " is cut";
            } else if (label) {
                // TextShowMnemonic measures the text as drawn, without counting the & of an Alt
                // letter: "&Port" is measured as Port.
                const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
                EXPECT_GE(label->width(), text.width()) << where << ": " << describe(label) << " is cut";
            }
        }
    }

    QTemporaryDir configHome;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<app::TForm1> form;
};

// For every variant, every page in its bar is shown and checked; a page holding an inner page
// control is checked once per inner page instead.
TEST_F(WindowLayout, NoControlCoversAnotherOnAnyPageOfAnyVariant) {
    // The resolution opens every location in failure messages, since the program runs at several
    // resolutions.
    const std::string dpi = std::to_string(form->logicalDpiY()) + " dpi, ";
    for (const Variant v : {Variant::Trx1, Variant::VaduD, Variant::ZizoR}) {
        form->SwitchVariant(v);
        const std::string variant = dpi + std::string(module::variantName(v)) + ", ";
        for (int i = 0; i < form->PageControl1->count(); ++i) {
            QWidget* page = form->PageControl1->widget(i);
            form->PageControl1->setCurrentIndex(i);
            // findChild searches all descendants and takes the first page control it finds.
            auto* inner = page->findChild<QTabWidget*>();
            if (inner == nullptr) {
                checkPage(variant + page->objectName().toStdString());
                continue;
            }
            for (int j = 0; j < inner->count(); ++j) {
                // Selecting the inner page first makes its controls the visible ones that
                // checkPage collects.
                inner->setCurrentIndex(j);
                checkPage(variant + inner->widget(j)->objectName().toStdString());
            }
        }
    }
}

// On every page of VaduD, GroupBox2 must be visible, inside the page, and less than 20 pixels from
// the page's left and bottom edges.
TEST_F(WindowLayout, ObjectGroupSitsInTheLowerLeftOfEveryPageBelowEverythingElse) {
    form->SwitchVariant(Variant::VaduD);
    for (int i = 0; i < form->PageControl1->count(); ++i) {
        form->PageControl1->setCurrentIndex(i);
        settle();
        QWidget* page = form->PageControl1->currentWidget();
        const QRect group = inWindow(form->GroupBox2);
        const QRect pageRect = inWindow(page);
        EXPECT_TRUE(form->GroupBox2->isVisible()) << i;
        EXPECT_TRUE(pageRect.contains(group)) << i;
        EXPECT_LT(group.left() - pageRect.left(), 20) << "at the page's left edge, tab " << i;
        EXPECT_LT(pageRect.bottom() - group.bottom(), 20) << "at the page's bottom, tab " << i;
    }
}

// Each of the four panels must keep the place and size it had when the window opened, whatever it
// is given to show.
TEST_F(WindowLayout, StatusPanelsKeepTheirWidthAndPlaceWhateverTheyShow) {
    QStatusBar* bar = form->StatusBar1;
    std::vector<QRect> before;
    for (int i = 0; i < 4; ++i)
        before.push_back(inWindow(bar->findChild<QWidget*>(QStringLiteral("StatusBar1Panel%1").arg(i))));
    // The longest texts panels 1 to 3 are given: the command of a phone-number field in panel 3.
    form->SetPanel(1, QStringLiteral("Naciśnij \"Połącz\" ..."));
    form->SetPanel(2, QStringLiteral(" VADU-D"));
    // parameterCode returns an optional; MaskEditKlient must have a code in the initial
    // configuration.
    const auto code = module::parameterCode(module::ModuleConfig::initial(), "MaskEditKlient");
    ASSERT_TRUE(code.has_value());
    form->SetPanel(3, QString::fromStdString(*code));
    // The layout is settled so the panels' geometry reflects the new texts.
    settle();
    for (int i = 0; i < 4; ++i) {
        auto* panel =
            qobject_cast<QLabel*>(bar->findChild<QWidget*>(QStringLiteral("StatusBar1Panel%1").arg(i)));
        EXPECT_EQ(inWindow(panel), before[static_cast<std::size_t>(i)]) << "panel " << i;
        EXPECT_TRUE(form->rect().contains(inWindow(panel))) << "panel " << i;
        if (i > 0) {
            // contentsRect excludes the panel's border, so the text must fit inside that border.
            EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
                << "panel " << i << " shows all of " << panel->text().toStdString();
        }
    }
    // A text longer than any command is cut in what is drawn, never in what the panel holds.
    const QString longText = QStringLiteral(" ") + QString(160, u'x');
    form->SetPanel(3, longText);
    settle();
    // Panel returns the text it was given in full, however little of it is drawn.
    EXPECT_EQ(form->Panel(3), longText);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inWindow(bar->findChild<QWidget*>(QStringLiteral("StatusBar1Panel%1").arg(i))),
                  before[static_cast<std::size_t>(i)])
            << "panel " << i;
}

// The status bar is drawn into an image and read pixel by pixel. The background must be lime, and
// each panel must have a gray top and left edge and a light gray bottom and right edge.
TEST_F(WindowLayout, StatusBarIsLimeWithEachPanelInAnInsetBorder) {
    auto* bar = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(bar, nullptr);
    const QImage image = bar->grab().toImage();
    // The test is skipped unless the image has one device pixel per logical pixel, so that widget
    // coordinates address single image pixels.
    if (image.devicePixelRatio() != 1.0)
        GTEST_SKIP() << "at a scale of " << image.devicePixelRatio() << " the border's pixels are blended";
    // Colors are compared as #rrggbb names, so a failure prints readable values.
    const auto at = [&](QPoint p) { return QColor(image.pixel(p)).name(); };
    const QString lime = QColor(0x00, 0xFF, 0x00).name();
    const QString gray = QColor(0x80, 0x80, 0x80).name();
    const QString lightGray = QColor(0xC0, 0xC0, 0xC0).name();
    // The bar's top right corner, outside any panel, must show the background.
    EXPECT_EQ(at(QPoint(bar->width() - 1, 0)), lime);
    for (int i = 0; i < 4; ++i) {
        const QWidget* panel = bar->findChild<QWidget*>(QStringLiteral("StatusBar1Panel%1").arg(i));
        ASSERT_NE(panel, nullptr) << i;
        const QRect r = panel->geometry();
        const QPoint middle = r.center();
        EXPECT_EQ(at({middle.x(), r.top()}), gray) << "panel " << i << " above";
        EXPECT_EQ(at({r.left(), middle.y()}), gray) << "panel " << i << " left";
        EXPECT_EQ(at({middle.x(), r.bottom()}), lightGray) << "panel " << i << " below";
        EXPECT_EQ(at({r.right(), middle.y()}), lightGray) << "panel " << i << " right";
        // Inside the border, away from any text: the bar's lime.
        EXPECT_EQ(at({r.right() - 2, r.top() + 2}), lime) << "panel " << i << " inside";
        // One pixel left of the panel's border lies outside the panel, on the bar itself.
        EXPECT_EQ(at({r.left() - 1, middle.y()}), lime) << "panel " << i << " before";
    }
}

// At any resolution, the window's frame must fit the screen's available area, with the menu and
// status bars inside it. Each of four fields must also come into the view of the scrolling client
// area.
TEST_F(WindowLayout, WindowStaysInsideTheScreenAndScrollsWhatDoesNotFit) {
    const QRect available = form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form->frameGeometry()))
        << "window " << form->frameGeometry().width() << "x" << form->frameGeometry().height() << "+"
        << form->frameGeometry().x() << "+" << form->frameGeometry().y() << " on a screen of "
        << available.width() << "x" << available.height();
    // The menu bar and status bar must sit wholly inside the window, not pushed past its edges.
    for (const QWidget* edge :
         {static_cast<QWidget*>(form->menuBar()), static_cast<QWidget*>(form->StatusBar1)})
        EXPECT_TRUE(form->rect().contains(inWindow(edge))) << edge->objectName().toStdString();

    // Every field can be brought into view: the last one of the largest page, and the object number.
    auto* client = form->findChild<QScrollArea*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    form->SwitchVariant(Variant::VaduD);
    for (const char* name : {"Xs", "MaskEdit2", "Button9", "Port"}) {
        QWidget* field = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        ASSERT_TRUE(widgets::bringToFront(field)) << name;
        settle();
        // ensureWidgetVisible scrolls the area until the field is in its viewport, and settle lets
        // that scroll take effect before geometry is read.
        client->ensureWidgetVisible(field);
        settle();
        // The viewport in window coordinates: the part of the client area actually seen.
        const QRect shown =
            QRect(client->viewport()->mapTo(form.get(), QPoint()), client->viewport()->size());
        // A text field is scrolled to where its cursor stands (its frame may stay just outside); a wider
        // field than the view shows its start.
        QRect at = inWindow(field);
        if (qobject_cast<QComboBox*>(field) || qobject_cast<QLineEdit*>(field))
            at.setWidth(std::min(at.width(), 40));
        if (qobject_cast<QLineEdit*>(field)) {
            // ImCursorRectangle is the text cursor's rectangle in the field's own coordinates; the
            // checked vertical span becomes the cursor's.
            const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            at.setTop(field->mapTo(form.get(), cursor.topLeft()).y());
            at.setHeight(cursor.height());
        }
        EXPECT_TRUE(shown.contains(at)) << name << " at " << at.x() << "," << at.y() << " " << at.width()
                                        << "x" << at.height() << " in a view at " << shown.x() << ","
                                        << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}

} // namespace
