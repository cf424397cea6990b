/*
 * Runs the main window's start-up and shutdown against files in the configuration directory and
 * checks what each side leaves behind. start() applies the stored settings, if any, and then
 * starts the configuration, which loads the variant's default file. stop() finishes the
 * configuration, which writes the default file, and then saves the settings the window holds. Each
 * test writes files with writeBytes, runs one or both steps and compares the window's state and
 * the files' bytes.
 */
#include "window_fixture.h"

#include "file_util.h"

#include "app/paths.h"
#include "app/startup.h"
#include "app/texts.h"
#include "files/record.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

using module::ModuleConfig;
using module::Variant;
using testsupport::fileBytes;
using testsupport::writeBytes;

// Start-up and shutdown in the order the main window runs them.
class StartupTest : public testsupport::WindowTest {
protected:
    void start() {
        // Settings are applied first because the stored variant decides which default file is
        // loaded; a settings file that cannot be loaded leaves the window's initial state
        // untouched.
        if (const auto settings = app::loadSettings()) app::applySettings(window.get(), *settings);
        app::startConfiguration(window.get(), *configurator, view);
    }
    void stop() {
        // The configuration is finished before the settings are collected. In the first-start test
        // this step writes default.gsm and reports "Plik zostal zapisany".
        app::finishConfiguration(window.get(), *configurator);
        app::saveSettings(app::collectSettings(window.get()));
    }
    void writeDefault(const char* name, Variant v, int limitSms) {
        // Writes a default file in the same record format the program saves, with only LimitSms
        // changed, so a test can tell which file was loaded.
        ModuleConfig c = ModuleConfig::initial();
        c.setIndex("LimitSms", limitSms);
        const files::Record r = files::saveRecord(c, v);
        writeBytes(app::configPath(name), {r.begin(), r.end()});
    }
    static std::vector<std::uint8_t> settingsBytes(std::initializer_list<int> head) {
        // Builds a 32-byte zeroed settings record with the given values at its front; for example
        // {0, 0, 0, 1} sets only byte 3.
        std::vector<std::uint8_t> b(32, 0);
        std::size_t i = 0;
        for (int v : head)
            b[i++] = static_cast<std::uint8_t>(v);
        return b;
    }
    int limitSms() const { return configurator->read().index("LimitSms"); }
};

TEST_F(StartupTest, FirstStartWithoutSettings) {
    start();
    EXPECT_EQ(configurator->variant(), Variant::Trx1);
    EXPECT_EQ(view.panels[0], QStringLiteral("Rozłączony...! Ustaw parametry połączenia i połącz!"));
    EXPECT_EQ(view.panels[1], QStringLiteral("COM zamknięty"));
    EXPECT_EQ(view.panels[2], QStringLiteral("  TRX1"));
    // The load of the missing default file began with the bare title.
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(app::texts::kTitleText));
    EXPECT_EQ(configurator->read(), ModuleConfig::initial()) << "no default file yet: the layout's values";
    EXPECT_TRUE(
        find("DTR")->toolTip().startsWith(QStringLiteral("Gdy brak informacji o ustawieniach DTR i RTS")));
    EXPECT_EQ(find("Panel5")->toolTip(), find("Panel3")->toolTip());

    stop();
    // With no settings file, the window's defaults become a full 32-byte record: the object number
    // starts at byte 17, and its length of 12 is at byte 16.
    const std::vector<std::uint8_t> expected{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x06, 0x00, 0x00, 0x00, 0x0C, '+',  '4',  '8',  '0',  '0',
                                             '0',  '0',  '0',  '0',  '0',  '0',  '0',  0x00, 0x00, 0x00};
    EXPECT_EQ(fileBytes(app::configPath("config.ini")), expected);
    const std::vector<std::uint8_t> defaultFile = fileBytes(app::configPath("default.gsm"));
    // The default file written on shutdown holds the initial values saved as TRX1, because no file
    // existed to load.
    const files::Record record = files::saveRecord(ModuleConfig::initial(), Variant::Trx1);
    EXPECT_EQ(defaultFile, std::vector<std::uint8_t>(record.begin(), record.end()));
    EXPECT_EQ(view.informations, std::vector<QString>{QStringLiteral("Plik zostal zapisany")});
}

TEST_F(StartupTest, StoredVariantAndConnectionSettingsComeBack) {
    writeDefault("default.gs2", Variant::ZizoR, 7);
    std::vector<std::uint8_t> settings = settingsBytes({0, 0, 1, 0, 0, 1});
    settings[8] = 2;  // the third port of the list
    settings[12] = 8; // 19200
    const std::string number = "+48601002003";
    settings[16] = 12;
    std::copy(number.begin(), number.end(), settings.begin() + 17);
    settings.insert(settings.end(), {0xDE, 0xAD}); // a longer file: only the first record counts
    writeBytes(app::configPath("config.ini"), settings);

    start();
    EXPECT_EQ(configurator->variant(), Variant::ZizoR);
    EXPECT_EQ(limitSms(), 7);
    EXPECT_EQ(view.panels[3], QString()) << "emptied once the default file has loaded";
    EXPECT_EQ(find<QComboBox>("Port")->currentIndex(), 2);
    EXPECT_EQ(find<QComboBox>("ComboBox1")->currentIndex(), 8);
    EXPECT_TRUE(find<QCheckBox>("DTR")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("RTS")->isChecked());
    EXPECT_EQ(configurator->read().text("MaskEdit2"), number);

    stop();
    const std::vector<std::uint8_t> after = fileBytes(app::configPath("config.ini"));
    // 34 is the 32-byte record plus the two bytes appended after it, so saving leaves the tail of
    // the file in place.
    ASSERT_EQ(after.size(), 34u);
    EXPECT_EQ(after, settings) << "written back unchanged, the bytes after the record kept";
    EXPECT_TRUE(QFileInfo::exists(app::configPath("default.gs2")));
    EXPECT_FALSE(QFileInfo::exists(app::configPath("default.gsm")));
}

TEST_F(StartupTest, VozaRStartsAsZizoRWithItsOwnFileAndEndsInZizoRsFile) {
    writeDefault("default.gs2", Variant::ZizoR, 7);
    writeDefault("default.gs3", Variant::ZizoR, 3);
    // Byte 3 set: VOZA-R starts in the ZIZO-R variant but loads default.gs3, so LimitSms is 3 and
    // not the 7 from default.gs2.
    writeBytes(app::configPath("config.ini"), settingsBytes({0, 0, 0, 1}));
    start();
    EXPECT_EQ(configurator->variant(), Variant::ZizoR);
    EXPECT_EQ(limitSms(), 3);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("(default.gs3)")));
    ModuleConfig c = configurator->read();
    c.setIndex("LimitSms", 11);
    configurator->write(c);
    stop();
    ModuleConfig saved = ModuleConfig::initial();
    // The change made after start-up reaches default.gs2 and not default.gs3, and byte 2 of the
    // saved settings marks ZIZO-R.
    files::loadRecord(fileBytes(app::configPath("default.gs2")), Variant::ZizoR, saved);
    EXPECT_EQ(saved.index("LimitSms"), 11);
    EXPECT_EQ(fileBytes(app::configPath("config.ini")).at(2), 1) << "ZIZO-R is what runs";
}

TEST_F(StartupTest, ShortOrLongObjectNumberAndAShortSettingsFile) {
    // Three bytes are fewer than a record, so the window keeps TRX1; on save the file becomes a
    // full 32-byte record.
    writeBytes(app::configPath("config.ini"), {1, 0, 0});
    start();
    EXPECT_EQ(configurator->variant(), Variant::Trx1) << "a file too short for a record counts as none";
    ModuleConfig c = configurator->read();
    c.setText("MaskEdit2", "+48123456789");
    configurator->write(c);
    stop();
    const std::vector<std::uint8_t> b = fileBytes(app::configPath("config.ini"));
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 29), "+48123456789");
}

TEST_F(StartupTest, HintPauseShowsTheStartupHint) {
    app::HintPause pause;
    QWidget* field = find("Prog1");
    field->installEventFilter(&pause);
    app::applyStartupHints(window.get());
    // The window is shown before the help event is sent so that the tooltip can appear over a
    // visible field.
    window->show();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(field, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), field->toolTip());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("GŁÓWNEGO TELEFONU PROGRAMUJĄCEGO")));
    // The tooltip is hidden so that it does not stay visible after this test.
    QToolTip::hideText();
}

} // namespace
