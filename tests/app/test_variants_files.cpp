/*
 * Tests switching the module variant from the menu, and opening and saving record files, against a
 * window whose dialogs and messages go to a recording `view`. `writeDefault` first puts a default
 * file for a variant in the configuration folder. `trigger` fires a menu action by name. Queued
 * `fileAnswers` stand in for the file dialog, and `dialogs`, `messages` and `informations` record
 * what the window asked and reported. Field values are read and written through `configurator`, so
 * both loaded files and fields changed by code can be checked without going through the widgets.
 */
#include "window_fixture.h"

#include "file_util.h"

#include "app/paths.h"
#include "app/texts.h"
#include "files/record.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>

namespace {

using module::ModuleConfig;
using module::Variant;
using testsupport::fileBytes;
using testsupport::writeBytes;

// Adds small helpers to the shared fixture for reading fields, checking widget visibility, and
// building the expected window captions.
class VariantsAndFiles : public testsupport::WindowTest {
protected:
    // A default file for `v` whose LimitSms and APN tell it apart.
    void writeDefault(Variant v, int limitSms, const char* apn) {
        ModuleConfig c = ModuleConfig::initial();
        c.setIndex("LimitSms", limitSms);
        c.setText("Apeen", apn);
        // The file name comes from `defaultFileName(v)` and the file is placed in the
        // configuration folder, where a variant switch looks for it.
        const files::Record r = files::saveRecord(c, v);
        writeBytes(app::configPath(files::defaultFileName(v)), {r.begin(), r.end()});
    }
    ModuleConfig shown() const { return configurator->read(); }
    // `isHidden` reflects only an explicit hide. `isVisible` would be false for every widget here,
    // because the window itself is never shown on screen.
    bool visible(const char* name) { return !find(name)->isHidden(); }
    bool tabShown(const char* page) {
        auto* pages = find<QTabWidget>("PageControl1");
        // `isTabVisible` works on the tab's index, so the page is looked up first.
        return pages->isTabVisible(pages->indexOf(find(page)));
    }
    QString caption() const { return window->windowTitle(); }
    static QString captionOf(const char* file) {
        return QString::fromUtf8(app::texts::kTitleText) + QStringLiteral(" - (") +
               QString::fromLatin1(file) + u')';
    }
};

TEST_F(VariantsAndFiles, EachSwitchShowsItsFieldsButtonsAndDefaultFile) {
    writeDefault(Variant::Trx1, 5, "gsm");
    writeDefault(Variant::VaduD, 3, "vadu");
    writeDefault(Variant::ZizoR, 4, "zizo");
    struct Row {
        const char* entry;
        Variant variant;
        const char* file;
        const char* panel2;
        int limitSms;
        bool gprsTab, contactId, input5to7, input8, triggers5to7, gprsButtons;
    };
    // Each variant's file has its own LimitSms value (3, 4 or 5), so the value read after a switch
    // shows which file was loaded.
    const Row rows[] = {
        // entry      variant         file           panel2      limit gprs   cid    in5-7  in8    W5-7
        // buttons
        {"GSMGPRS1", Variant::VaduD, "default.gs1", " VADU-D", 3, true, true, false, false, false, true},
        {"GPRSN1", Variant::ZizoR, "default.gs2", " ZIZO-R", 4, true, false, true, false, true, true},
        {"TRX1", Variant::Trx1, "default.gsm", "  TRX1", 5, false, false, true, true, true, false},
    };
    // The order matters. TRX1 comes last, and its file does not load the GPRS fields, so the
    // ZIZO-R APN must still be there afterwards.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        trigger(r.entry);
        EXPECT_EQ(configurator->variant(), r.variant);
        EXPECT_TRUE(find<QAction>(r.entry)->isChecked());
        EXPECT_EQ(tabShown("TabSheet4"), r.gprsTab);
        // The GPRS page's own controls are only checked in variants that show that page.
        if (r.gprsTab) {
            EXPECT_EQ(visible("GroupBox17"), r.contactId);
            EXPECT_EQ(find("GroupBox17")->isEnabled(), r.contactId);
            EXPECT_EQ(visible("W5"), r.triggers5to7);
            EXPECT_EQ(visible("X7"), r.triggers5to7);
        }
        for (const char* name : {"IN4", "IN2p", "b7", "a9", "c8", "d9"})
            EXPECT_EQ(visible(name), r.input5to7) << name;
        for (const char* name : {"IN1", "IN1p", "b10", "a10", "c10", "d10"})
            EXPECT_EQ(visible(name), r.input8) << name;
        for (const char* name : {"Button11", "Button2", "Button3", "Button12", "Button10"})
            EXPECT_EQ(find(name)->isEnabled(), r.gprsButtons) << name;
        EXPECT_EQ(view.panels[2], QString::fromUtf8(r.panel2));
        EXPECT_EQ(caption(), captionOf(r.file));
        // Both file names move to the variant's default file, so a later save without a dialog
        // goes there.
        EXPECT_EQ(configurator->openFileName(), app::configPath(r.file));
        EXPECT_EQ(configurator->saveFileName(), app::configPath(r.file));
        EXPECT_EQ(shown().index("LimitSms"), r.limitSms);
    }
    // The GPRS fields of the TRX1 file were not loaded: the ZIZO-R values stay.
    EXPECT_EQ(shown().text("Apeen"), "zizo");
    EXPECT_TRUE(view.messages.empty());
}

// Picking the entry that is already checked still reloads its default file. The edit to 50 is
// replaced by the file's 5.
TEST_F(VariantsAndFiles, PickingTheCheckedEntryReloadsItsFileAndLosesEdits) {
    writeDefault(Variant::Trx1, 5, "gsm");
    trigger("TRX1");
    ModuleConfig edited = shown();
    edited.setIndex("LimitSms", 50);
    configurator->write(edited);
    trigger("TRX1");
    EXPECT_EQ(shown().index("LimitSms"), 5);
    EXPECT_FALSE(QFileInfo::exists(app::configPath("default.gs1"))) << "a switch never writes a file";
}

// With no `default.gs1` present, the switch keeps the fields as they are (50) and shows the title
// without a file name.
TEST_F(VariantsAndFiles, MissingDefaultFileKeepsTheFieldsAndShowsTheBareTitle) {
    ModuleConfig edited = shown();
    edited.setIndex("LimitSms", 50);
    configurator->write(edited);
    trigger("GSMGPRS1");
    EXPECT_EQ(shown().index("LimitSms"), 50);
    EXPECT_EQ(caption(), QString::fromUtf8(app::texts::kTitleText));
    EXPECT_EQ(view.panels[2], QStringLiteral(" VADU-D"));
    EXPECT_TRUE(view.messages.empty()) << "a default file that does not exist yet is no error";
}

TEST_F(VariantsAndFiles, SaveWritesTheRecordOverTheFirstBytesAndConfirms) {
    const QString path = configHome.path() + QStringLiteral("/obiekt.gsm");
    // The existing file is 600 bytes of 0xAA. The save must overwrite only the start, without
    // shortening the file.
    writeBytes(path, std::vector<std::uint8_t>(600, 0xAA));
    find<QCheckBox>("DTR")->setChecked(true);
    ModuleConfig c = shown();
    c.setText("Prog1", "+48601234567");
    configurator->write(c);

    // The queued path is the answer the file dialog gives.
    view.fileAnswers.push_back(path);
    trigger("Zapiszustawienia1");

    ASSERT_EQ(view.dialogs.size(), 1u);
    EXPECT_EQ(view.dialogs[0].kind, app::FileDialog::Save);
    EXPECT_EQ(view.dialogs[0].directory, app::configDir());
    EXPECT_EQ(view.dialogs[0].filter, QStringLiteral("TRX1|*.gsm|VADU-D|*.gs1|ZIZO-R|*.gs2|VOZA-R|*.gs3"));
    // The filter index follows the variant's position in the filter string: 1 for TRX1 here, 2 for
    // VADU-D in the next test.
    EXPECT_EQ(view.dialogs[0].filterIndex, 1);
    const files::Record expected = files::saveRecord(c, Variant::Trx1, true, false);
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    // The record takes the first 528 bytes, so the last 600 − 528 = 72 bytes keep their old 0xAA.
    ASSERT_EQ(bytes.size(), 600u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 528, bytes.end()),
              std::vector<std::uint8_t>(72, 0xAA));
    EXPECT_EQ(view.informations, std::vector<QString>{QStringLiteral("Plik zostal zapisany")});
    EXPECT_EQ(caption(), captionOf("obiekt.gsm"));
    // The folder holds only the target file after the save.
    EXPECT_EQ(QDir(configHome.path()).entryList(QDir::Files), QStringList{QStringLiteral("obiekt.gsm")})
        << "no temporary file is left behind";
}

TEST_F(VariantsAndFiles, CancelledSaveWritesNothing) {
    trigger("GSMGPRS1");
    const QString before = caption();
    // An empty answer means the dialog was cancelled: no file, no confirmation, no caption change.
    view.fileAnswers.push_back(QString());
    trigger("Zapiszustawienia1");
    ASSERT_EQ(view.dialogs.size(), 1u);
    EXPECT_EQ(view.dialogs[0].filterIndex, 2) << "VADU-D files";
    EXPECT_TRUE(view.informations.empty());
    EXPECT_FALSE(QFileInfo::exists(app::configPath("default.gs1")));
    EXPECT_EQ(caption(), before);
}

TEST_F(VariantsAndFiles, SaveThatFailsHalfWayKeepsTheOldFile) {
    const QString path = app::configPath("stary.gsm");
    const std::vector<std::uint8_t> old(528, 0x5A);
    writeBytes(path, old);
    // A disk that fills up: the process may write no file larger than 100 bytes.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // 100 bytes is less than the 528-byte record, so the write cannot complete.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    configurator->setSaveFileName(path);
    // Calls `Zapis` directly on a name set beforehand, so no dialog is involved.
    const bool saved = configurator->Zapis();
    // Restored right after the one call, so nothing else in the test runs under the size limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(path), old);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].startsWith(QString::fromUtf8(app::texts::kCannotSave)))
        << view.messages[0].toStdString();
    EXPECT_TRUE(view.messages[0].contains(path));
    EXPECT_TRUE(view.informations.empty()) << "no confirmation of a save that did not happen";
    // The old file is intact and no partly written file is left next to it.
    EXPECT_EQ(QDir(app::configDir()).entryList(QDir::Files), QStringList{QStringLiteral("stary.gsm")});
}

TEST_F(VariantsAndFiles, LoadOfAFullAndOfAShortFile) {
    ModuleConfig c = ModuleConfig::initial();
    c.setIndex("RodzTest", 1);
    c.setChecked("CheckBox3", true);
    c.setText("KodTest", "T7");
    const files::Record r = files::saveRecord(c, Variant::Trx1);
    const QString full = configHome.path() + QStringLiteral("/pelny.gsm");
    const QString shortFile = configHome.path() + QStringLiteral("/krotki.gsm");
    writeBytes(full, {r.begin(), r.end()});
    // The short file is the same record one byte shorter.
    writeBytes(shortFile, {r.begin(), r.end() - 1});

    view.fileAnswers.push_back(full);
    trigger("Za1");
    EXPECT_EQ(view.dialogs.at(0).kind, app::FileDialog::Open);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(shown().checked("CheckBox3"));
    EXPECT_TRUE(find("CheckBox3")->isEnabled()) << "a CLIP test";
    EXPECT_EQ(shown().text("KodTest"), "T7");
    EXPECT_EQ(caption(), captionOf("pelny.gsm"));

    view.fileAnswers.push_back(shortFile);
    trigger("Za1");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].toStdString(), files::kShortFileWarning);
    // The short file still loads, with one warning, but CheckBox3 does not come out checked as it
    // does from the full file.
    EXPECT_FALSE(shown().checked("CheckBox3"));
    EXPECT_EQ(shown().text("KodTest"), "T7");
    EXPECT_EQ(caption(), captionOf("krotki.gsm"));
}

// A TRX1 file opened while VADU-D is chosen empties the GPRS fields. The object number and the RTS
// box are not part of what the file sets, so they keep their values.
TEST_F(VariantsAndFiles, TrxFileLoadedAsVaduDEmptiesTheGprsFieldsButNotTheObject) {
    ModuleConfig c = ModuleConfig::initial();
    const files::Record r = files::saveRecord(c, Variant::Trx1);
    const QString path = configHome.path() + QStringLiteral("/trx.gsm");
    writeBytes(path, {r.begin(), r.end()});
    trigger("GSMGPRS1");
    ModuleConfig before = shown();
    before.setText("MaskEdit2", "+48555666777");
    before.setChecked("CID", true);
    configurator->write(before);
    find<QCheckBox>("RTS")->setChecked(true);

    view.fileAnswers.push_back(path);
    trigger("Za1");
    const ModuleConfig after = shown();
    EXPECT_EQ(after.text("Apeen"), "");
    EXPECT_EQ(after.text("techniczny"), "+48         ") << "an empty text under the mask keeps its literals";
    EXPECT_EQ(after.index("Box2"), 0);
    EXPECT_EQ(after.index("mono_t"), 0);
    EXPECT_FALSE(after.checked("CID"));
    EXPECT_FALSE(find("CIDpot")->isEnabled()) << "CID's rule ran when the file unchecked it";
    EXPECT_EQ(after.text("MaskEdit2"), "+48555666777");
    EXPECT_TRUE(find<QCheckBox>("RTS")->isChecked());
}

// Opening a file that does not exist reports one error and leaves the fields and the caption
// unchanged.
TEST_F(VariantsAndFiles, UnreadableFileIsReportedAndNothingChanges) {
    const ModuleConfig before = shown();
    view.fileAnswers.push_back(configHome.path() + QStringLiteral("/nie-ma.gsm"));
    trigger("Za1");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].startsWith(QString::fromUtf8(app::texts::kCannotLoad)));
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(caption(), QString::fromUtf8(app::texts::kTitleText));
}

// The dependent controls follow their boxes whether the boxes are set through
// `configurator->write` or by clicks. Here `write` locks the two radio buttons, changes the
// tooltip of `Button1` and unlocks `CIDpot`, and the clicks undo each of these.
TEST_F(VariantsAndFiles, DependentControlsFollowTheirBoxesWhoeverSetsThem) {
    ModuleConfig c = shown();
    c.setChecked("CheckBox28", true);
    c.setChecked("CIDgsm", true);
    configurator->write(c);
    EXPECT_FALSE(find("RadioButton6")->isEnabled());
    EXPECT_FALSE(find("RadioButton7")->isEnabled());
    EXPECT_EQ(find("Button1")->toolTip(), QStringLiteral("Załączenie sygnalizacji awarii systemu"));
    EXPECT_TRUE(find("CIDpot")->isEnabled());

    find<QCheckBox>("CheckBox28")->click();
    find<QCheckBox>("CIDgsm")->click();
    EXPECT_TRUE(find("RadioButton6")->isEnabled());
    EXPECT_TRUE(find("Button1")->toolTip().startsWith(QStringLiteral("Zmiana stanu przekaźnika 2\n(jeśli")));
    EXPECT_FALSE(find("CIDpot")->isEnabled());
}

} // namespace
