/*
 * Checks the configuration pages against the module model. A Window builds the tabs, the object
 * group and a Binding over one root. The tests write and read whole ModuleConfig values through
 * the Binding, and match control kinds, lists and masks with module::parameters(). They also check
 * accessible names and label buddies, the tab order with its hidden sheet, and which fields each
 * Variant shows. Controls are looked up either by parameter name through the Binding or by object
 * name with find.
 */
#include "widgets/binding.h"
#include "widgets/combobox.h"
#include "widgets/controls.h"
#include "widgets/maskedit.h"
#include "widgets/page_control.h"
#include "widgets/pages.h"
#include "widgets/variants.h"

#include "qt_test.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

using module::ControlKind;
using module::ModuleConfig;
using module::Variant;

// The configuration tabs and the object group, as the main window holds them.
struct Window {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QTabWidget* pages = new QTabWidget(root.get());
    widgets::ObjectGroup* object = new widgets::ObjectGroup(root.get());
    // Held by pointer so it can be made in the constructor body, after the pages exist under the
    // root.
    std::unique_ptr<widgets::Binding> binding;

    Window() {
        pages->setObjectName(QStringLiteral("PageControl1"));
        widgets::addConfigurationPages(pages);
        // Made last: the pages and the object group are already children of the root when the
        // Binding is built over it.
        binding = std::make_unique<widgets::Binding>(root.get());
    }
    // Searches every descendant of root by object name; the default W = QWidget matches any
    // widget.
    template <class W = QWidget> W* find(const char* name) const {
        return root->findChild<W*>(QString::fromUtf8(name));
    }
};

TEST(Pages, ShowTheModelsInitialValues) {
    Window w;
    // The whole initial configuration must be what the controls show straight after construction.
    EXPECT_EQ(w.binding->read(), ModuleConfig::initial());
    // Two that are easy to get wrong: a list showing text with nothing selected, and a mask's blanks.
    EXPECT_EQ(w.find<widgets::ComboBox>("test_gprs")->itemIndex(), -1);
    // No item selected, yet the box still shows text.
    EXPECT_EQ(w.find<widgets::ComboBox>("test_gprs")->currentText(), QStringLiteral("30 sek."));
    // The five-place 9 mask pads "51" with three spaces.
    EXPECT_EQ(w.find<widgets::MaskEdit>("Porta")->maskedText(), QStringLiteral("51   "));
}

TEST(Pages, ListsAndMasksComeFromTheModel) {
    Window w;
    for (const module::Parameter& p : module::parameters()) {
        QWidget* control = w.binding->control(p.name);
        // Every parameter, hidden ones included, must have a control.
        ASSERT_NE(control, nullptr) << p.name;
        if (module::isDropDown(p.kind)) {
            auto* box = qobject_cast<widgets::ComboBox*>(control);
            ASSERT_NE(box, nullptr) << p.name;
            // Cast to std::size_t so both sides of the comparison are unsigned.
            ASSERT_EQ(static_cast<std::size_t>(box->count()), p.items.size()) << p.name;
            for (int i = 0; i < box->count(); ++i)
                EXPECT_EQ(box->itemText(i).toStdString(), p.items[static_cast<std::size_t>(i)]) << p.name;
            // Only the EditableDropDown kind may be editable; a DropDownList must only pick.
            EXPECT_EQ(box->isEditable(), p.kind == ControlKind::EditableDropDown) << p.name;
        }
        if (p.kind == ControlKind::MaskedEdit) {
            // The field must carry exactly the mask the model gives for the parameter.
            EXPECT_EQ(qobject_cast<widgets::MaskEdit*>(control)->editMask(), widgets::qName(p.mask))
                << p.name;
        }
    }
}

// A configuration in which every parameter differs from its initial value.
ModuleConfig everythingChanged() {
    ModuleConfig c = ModuleConfig::initial();
    for (const module::Parameter& p : module::parameters()) {
        const std::string_view mask = p.mask;
        switch (p.kind) {
        case ControlKind::DropDownList:
            // Picks the last item, for example index 3 of four items.
            c.setIndex(p.name, static_cast<int>(p.items.size()) - 1);
            break;
        case ControlKind::EditableDropDown:
            // "7x" matches no item, and an editable box keeps typed text as it is.
            c.setText(p.name, "7x");
            break;
        case ControlKind::MaskedEdit:
            // The prefix tests run in order: "\\+48" comes before "\\+", which would match both.
            // Each value fits its mask: nine digits after +48, two C places in "Z9", five 9 places
            // in "2001 ", four 0 places, else twelve 9 places as "56 78" plus seven spaces.
            if (mask.starts_with("\\+48"))
                c.setText(p.name, "+48123456789");
            else if (mask.starts_with("\\+"))
                c.setText(p.name, "+44987654321");
            else if (mask.starts_with("C") || mask.starts_with("c"))
                c.setText(p.name, "Z9");
            else if (mask.starts_with("99999;"))
                c.setText(p.name, "2001 ");
            else if (mask.starts_with("0000"))
                c.setText(p.name, "1234");
            else
                c.setText(p.name, "56 78       ");
            break;
        case ControlKind::PlainEdit:
            c.setText(p.name, "apn.example");
            break;
        case ControlKind::IpAddress:
            c.setText(p.name, "10.1.2.3");
            break;
        case ControlKind::CheckBox:
            // Flips the box, so it differs from its initial state whichever that was.
            c.setChecked(p.name, !p.initial.checked);
            break;
        case ControlKind::RadioButton:
            // An initially checked radio keeps its value here, and the check in
            // WhatIsWrittenReadsBack then reports it as not exercised.
            if (!p.initial.checked) c.setChecked(p.name, true);
            break;
        }
    }
    return c;
}

TEST(Pages, WhatIsWrittenReadsBack) {
    Window w;
    const ModuleConfig changed = everythingChanged();
    for (const module::Parameter& p : module::parameters())
        ASSERT_NE(changed.value(p.name), p.initial) << p.name << " is not exercised";
    w.binding->write(changed);
    EXPECT_EQ(w.binding->read(), changed);
    // Writing the initial configuration after the changed one checks that each control can also go
    // back.
    w.binding->write(ModuleConfig::initial());
    EXPECT_EQ(w.binding->read(), ModuleConfig::initial());
}

TEST(Pages, RadioPairsAreIndependentAndMayHoldNeither) {
    Window w;
    ModuleConfig c = ModuleConfig::initial();
    // Checking 4 must leave 5 unchecked, and clearing 7 must leave 6 unchecked, so a pair can hold
    // neither; 8 keeps the checked state it has in initial().
    c.setChecked("RadioButton4", true);
    c.setChecked("RadioButton7", false);
    w.binding->write(c);
    const ModuleConfig read = w.binding->read();
    EXPECT_TRUE(read.checked("RadioButton4"));
    EXPECT_FALSE(read.checked("RadioButton5"));
    EXPECT_FALSE(read.checked("RadioButton6"));
    EXPECT_FALSE(read.checked("RadioButton7"));
    EXPECT_TRUE(read.checked("RadioButton8")) << "the hidden protocol pair is a third independent pair";
}

TEST(Pages, EveryControlCanBeToldApartByAScreenReader) {
    Window w;
    std::set<QString> names;
    for (const module::Parameter& p : module::parameters()) {
        // Hidden parameters are skipped, since their controls are not shown.
        if (p.hidden) continue;
        const QWidget* control = w.binding->control(p.name);
        QString name = control->accessibleName();
        // A checkbox without an accessible name is told apart by its caption.
        if (const auto* box = qobject_cast<const QCheckBox*>(control); name.isEmpty() && box)
            name = box->text();
        EXPECT_FALSE(name.isEmpty()) << p.name;
        // insert returns false as its second member when the name is already taken, which flags a
        // duplicate.
        EXPECT_TRUE(names.insert(name).second) << p.name << " shares its name " << name.toStdString();
    }
    // The object names and the inputs they name run in opposite orders: IN8 is input 1, IN1p is
    // input 8.
    EXPECT_EQ(w.find("IN8")->accessibleName(), QStringLiteral("Kod rozwarcia wejścia 1"));
    EXPECT_EQ(w.find("IN1p")->accessibleName(), QStringLiteral("Kod zwarcia wejścia 8"));
    EXPECT_EQ(w.find("b3")->accessibleName(),
              QStringLiteral("Wybór zdarzeń dla telefonu głównego, wejście 1"));
    EXPECT_EQ(w.find("d10")->accessibleName(),
              QStringLiteral("Wybór zdarzeń dla telefonu klienta, zwarcie wejścia 8"));
    // A labelled control has its label as buddy.
    for (const char* labelled :
         {"Prog1", "MaskEditGlowny", "LimitSms", "CzasTestGodz", "Box2", "MaskEdit2", "LB"}) {
        bool found = false;
        for (const QLabel* label : w.root->findChildren<QLabel*>())
            found = found || label->buddy() == w.find(labelled);
        EXPECT_TRUE(found) << labelled;
    }
}

TEST(Pages, TabsCaptionsAndTheHiddenSheet) {
    Window w;
    // The extra sheet exists but is kept out of the tab bar; shown, it would come last, with its caption.
    ASSERT_EQ(w.pages->count(), 3);
    EXPECT_EQ(w.pages->tabText(0), QStringLiteral("Numery telefonów"));
    EXPECT_EQ(w.pages->tabText(1), QStringLiteral("Ustawienia SMS/CLIP"));
    EXPECT_EQ(w.pages->tabText(2), QStringLiteral("Ustawienia GPRS"));
    QWidget* extra = w.find("TabSheet5");
    ASSERT_NE(extra, nullptr);
    // indexOf -1 means the sheet is not a tab.
    EXPECT_EQ(w.pages->indexOf(extra), -1);
    widgets::setPageShown(w.pages, extra, true);
    // Shown, the sheet is added after the three tabs, at index 3.
    EXPECT_EQ(w.pages->indexOf(extra), 3);
    EXPECT_EQ(w.pages->tabText(3), QStringLiteral("Dodatkowe parametry GPRS"));
    auto* inner = w.find<QTabWidget>("PageControl2");
    ASSERT_NE(inner, nullptr);
    // The inner page control opens on TabSheet6.
    EXPECT_EQ(inner->currentWidget()->objectName(), QStringLiteral("TabSheet6"));
    EXPECT_FALSE(w.find("CheckBox3")->isEnabled());
    EXPECT_FALSE(w.find("CIDpot")->isEnabled());
    for (const char* hidden : {"RadioButton8", "RadioButton9", "CheckBox6"}) {
        // Each of these is both hidden and disabled.
        EXPECT_TRUE(w.find(hidden)->isHidden()) << hidden;
        EXPECT_FALSE(w.find(hidden)->isEnabled()) << hidden;
    }
}

TEST(Pages, VariantShowsItsInputsAndTriggers) {
    Window w;
    const auto shown = [&](const char* name) { return !w.find(name)->isHidden(); };
    // Under VaduD the first list of fields is hidden while the second stays visible.
    widgets::showVariantFields(w.root.get(), Variant::VaduD);
    for (const char* name :
         {"IN4", "IN3", "IN2", "IN1", "IN4p", "IN1p", "b7", "b10", "a9", "c8", "d10", "W5", "X7"})
        EXPECT_FALSE(shown(name)) << name;
    for (const char* name : {"IN8", "IN5", "IN5p", "b6", "d6", "W4", "Ws", "Xs", "LB", "SBp", "CID", "Apeen"})
        EXPECT_TRUE(shown(name)) << name;

    widgets::showVariantFields(w.root.get(), Variant::ZizoR);
    for (const char* name : {"IN4", "IN2", "IN2p", "b9", "d7", "W5", "X7"})
        EXPECT_TRUE(shown(name)) << name;
    for (const char* name : {"IN1", "IN1p", "b10", "a10", "c10", "d10", "CID"})
        EXPECT_FALSE(shown(name)) << name;

    // TRX1 shows every input; its GPRS tab is hidden whole, so the triggers stay as they were.
    widgets::showVariantFields(w.root.get(), Variant::Trx1);
    for (const char* name : {"IN1", "IN4p", "b10", "d7", "W5", "X7"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("CID"));

    // The column headings go with their columns: digit 8 of both code panels.
    widgets::showVariantFields(w.root.get(), Variant::VaduD);
    // Exactly two labels read "8", and both must be hidden under VaduD along with their columns.
    int digitsEight = 0;
    for (const QLabel* label : w.root->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("8")) {
            ++digitsEight;
            EXPECT_TRUE(label->isHidden());
        }
    EXPECT_EQ(digitsEight, 2);
}

} // namespace
