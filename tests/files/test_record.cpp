/*
 * Tests the fixed-size record that saveRecord builds from a ModuleConfig and that loadRecord reads
 * back into one. The tests cover the field table from recordFields, which fields each variant
 * stores, conversion and cutting of texts, and loading of short, long, damaged or random input.
 * They also cover how overwriteRecord merges a record into an existing file. The helpers read
 * numbers and texts straight from the bytes, so each check does not depend on loadRecord.
 */
#include "files/record.h"

#include "config_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using files::Record;
using module::ModuleConfig;
using module::Variant;

namespace {

// Copies the record into the vector form that loadRecord and overwriteRecord take.
std::vector<std::uint8_t> bytesOf(const Record& r) {
    return {r.begin(), r.end()};
}

// Little-endian: the byte at offset is the lowest. For example, four 0xFF bytes give 0xFFFFFFFF,
// which casts to -1, as checked for test_gprs at 376.
std::int32_t int32At(const Record& r, int offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(r[static_cast<std::size_t>(offset + i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// A text field's length byte and characters.
std::string textAt(const Record& r, int offset) {
    // The length byte at offset is followed by that many characters. The length is not checked
    // against the field's size, so this is only used on records that saveRecord wrote.
    return std::string(r.begin() + offset + 1, r.begin() + offset + 1 + r[static_cast<std::size_t>(offset)]);
}

// Fields must follow one another from offset 24 without overlap. A text takes its size plus a
// length byte, an Int32 takes 4 bytes and anything else takes 1. For example, Apeen with size 40
// at 402 ends at 443, where techniczny begins. MaskEdit2 is seeded into the set because it is a
// parameter with no entry in the table.
TEST(Record, EveryControlHasOneField) {
    std::set<std::string> stored{"MaskEdit2"}; // written at offset 0, never read back
    int end = 24;
    for (const auto& f : files::recordFields()) {
        EXPECT_TRUE(stored.insert(std::string(f.control)).second) << f.control;
        EXPECT_GE(f.offset, end) << f.control << " overlaps its neighbour";
        end = f.offset + (f.type == files::RecordField::Type::Text    ? f.size + 1
                          : f.type == files::RecordField::Type::Int32 ? 4
                                                                      : 1);
    }
    EXPECT_LE(end, 528);
    std::set<std::string> model;
    for (const auto& p : module::parameters())
        model.insert(std::string(p.name));
    EXPECT_EQ(stored, model);
}

// Only the listed controls are compared, so a listed control missing from recordFields shows up as
// a difference between the two maps.
TEST(Record, Offsets) {
    const std::map<std::string, int> rows{
        {"Prog1", 24},         {"MaskEditKlient", 129},
        {"RodzTest", 152},     {"KodTest", 160},
        {"CzasTestGodz", 168}, {"CzasZas", 192},
        {"CzasZasGodz", 196},  {"CzasPol", 212},
        {"LB", 216},           {"IN8", 226},
        {"IN1", 261},          {"SB", 266},
        {"PFp", 271},          {"IN8p", 276},
        {"IN1p", 311},         {"SBp", 316},
        {"b1", 321},           {"a1", 332},
        {"c2", 343},           {"d11", 362},
        {"RadioButton4", 365}, {"CheckBox3", 370},
        {"CheckBox5", 371},    {"test_gprs", 376},
        {"IP", 380},           {"Porta", 396},
        {"Apeen", 402},        {"techniczny", 443},
        {"RadioButton9", 465}, {"CID", 466},
        {"Linia", 469},        {"INT", 470},
        {"INTp", 473},         {"centrala", 476},
        {"Box3", 492},         {"Box2", 496},
        {"mono_t", 500},       {"W1", 504},
        {"Ws", 511},           {"X1", 512},
        {"Xs", 519},           {"pasek", 520},
    };
    std::map<std::string, int> found;
    for (const auto& f : files::recordFields())
        if (rows.count(std::string(f.control))) found[std::string(f.control)] = f.offset;
    EXPECT_EQ(found, rows);
}

TEST(Record, InitialValuesSavedPerVariant) {
    const ModuleConfig c = ModuleConfig::initial();
    // The two extra arguments land at 363 and 364, which WrittenOnlyFieldsAreNotLoaded reads back
    // as dtr and rts.
    const Record trx1 = files::saveRecord(c, Variant::Trx1, true, false);
    EXPECT_EQ(textAt(trx1, 0), "+48000000000");
    EXPECT_EQ(trx1[21], 1);
    EXPECT_EQ(trx1[22], 0);
    EXPECT_EQ(trx1[23], 0);
    EXPECT_EQ(textAt(trx1, 66), "+48000000000");
    // Drop-downs are stored as the item index, not as the text, so the index at 176 is what
    // loadRecord turns back into LimitSms.
    EXPECT_EQ(int32At(trx1, 176), 9);  // LimitSms "10"
    EXPECT_EQ(int32At(trx1, 188), 59); // CzasPrzel "60"
    EXPECT_EQ(textAt(trx1, 226), "A1");
    EXPECT_EQ(trx1[321], 1);
    EXPECT_EQ(trx1[332], 0);
    EXPECT_EQ(trx1[363], 1); // DTR
    EXPECT_EQ(trx1[364], 0); // RTS
    EXPECT_EQ(trx1[366], 1); // RadioButton5
    // In Trx1, nothing from 371 to the end is written, so the GPRS fields stay zero.
    for (std::size_t i = 371; i < 528; ++i)
        EXPECT_EQ(trx1[i], 0) << "byte " << i;

    const Record vaduD = files::saveRecord(c, Variant::VaduD);
    EXPECT_EQ(int32At(vaduD, 376), -1); // test_gprs without a selection
    EXPECT_EQ(textAt(vaduD, 380), "0.0.0.0");
    EXPECT_EQ(textAt(vaduD, 396), "51   ");
    EXPECT_EQ(textAt(vaduD, 402), "internet");
    EXPECT_EQ(vaduD[464], 1);
    EXPECT_EQ(textAt(vaduD, 470), "AL");
    EXPECT_EQ(textAt(vaduD, 476), "000000000000");
    EXPECT_EQ(int32At(vaduD, 496), 5);
    EXPECT_EQ(textAt(vaduD, 520), "5927");

    const Record zizoR = files::saveRecord(c, Variant::ZizoR);
    EXPECT_EQ(textAt(zizoR, 402), "internet");
    // ZizoR stores the GPRS texts such as Apeen but leaves 466..488, which holds CID and centrala,
    // zero.
    for (std::size_t i = 466; i < 489; ++i)
        EXPECT_EQ(zizoR[i], 0) << "byte " << i;
}

// Texts are stored one byte per character and cut to the field's size. Apeen's 4 letters plus 50 x
// make 54 characters, cut to 40 (length byte 40), which load back as the 4 letters plus 36 x. LB's
// field of 4 drops the "!".
TEST(Record, TextsInWindows1250AndCut) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("Apeen", "łódź" + std::string(50, 'x'));
    c.setText("LB", "ŻÓŁW!");
    const Record r = files::saveRecord(c, Variant::ZizoR);
    EXPECT_EQ(r[402], 40);
    EXPECT_EQ(textAt(r, 402).substr(0, 4), "\xB3\xF3\x64\x9F");
    EXPECT_EQ(textAt(r, 216), "\xAF\xD3\xA3W");
    ModuleConfig loaded = ModuleConfig::initial();
    files::loadRecord(bytesOf(r), Variant::ZizoR, loaded);
    EXPECT_EQ(loaded.text("Apeen"), "łódź" + std::string(36, 'x'));
    EXPECT_EQ(loaded.text("LB"), "ŻÓŁW");
}

// Saving and loading gives back every field the variant stores; the others keep their values.
TEST(Record, SavedConfigurationLoadsBack) {
    // Fixed seeds make every run repeatable.
    test::ConfigGenerator gen(77);
    std::mt19937 rng(5);
    for (int n = 0; n < 200; ++n) {
        const Variant variant = n % 3 == 0 ? Variant::Trx1 : n % 3 == 1 ? Variant::VaduD : Variant::ZizoR;
        ModuleConfig saved = gen.config();
        for (const auto& p : module::parameters())
            if (module::isDropDown(p.kind) && rng() % 10 == 0) saved.setIndex(p.name, -1);
        const Record r = files::saveRecord(saved, variant);

        // Loading starts from a second generated configuration, so a field the variant does not
        // store must keep before's value instead of taking saved's.
        const ModuleConfig before = gen.config();
        ModuleConfig loaded = before;
        const auto result = files::loadRecord(bytesOf(r), variant, loaded);
        EXPECT_FALSE(result.shortFile);
        EXPECT_EQ(result.writtenOnly.objectNumber, saved.text("MaskEdit2"));

        std::set<std::string> storedHere;
        for (const auto& f : files::recordFields()) {
            // Always fields are stored in every variant, Gprs fields only in GPRS variants, and
            // VaduD fields only in VaduD.
            const bool stored = f.stored == files::Stored::Always ||
                                (f.stored == files::Stored::Gprs && module::isGprs(variant)) ||
                                (f.stored == files::Stored::VaduD && variant == Variant::VaduD);
            if (stored) storedHere.insert(std::string(f.control));
        }
        for (const auto& p : module::parameters()) {
            const auto& expected =
                storedHere.count(std::string(p.name)) ? saved.value(p.name) : before.value(p.name);
            EXPECT_EQ(loaded.value(p.name), expected) << p.name << " in run " << n;
        }
        // The result must list, in parameters() order, exactly the check boxes whose state the
        // load changed.
        std::vector<std::string> changed;
        for (const auto& p : module::parameters())
            if (p.kind == module::ControlKind::CheckBox && loaded.checked(p.name) != before.checked(p.name))
                changed.emplace_back(p.name);
        EXPECT_EQ(result.changedCheckBoxes, changed);
        // Stops at the first failing run so the output shows a single case.
        if (HasFailure()) break;
    }
}

TEST(Record, ShortFileFromAnOlderVersion) {
    ModuleConfig c = ModuleConfig::initial();
    c.setChecked("CheckBox3", true);
    c.setChecked("Xs", true);
    const Record full = files::saveRecord(c, Variant::VaduD);

    // Shorter copies lose their last bytes, and longer ones are padded with 0xEE. A 600-byte file
    // is not short, and its extra bytes do not change any field. At 519 bytes, Xs at offset 519 is
    // gone.
    const struct {
        std::size_t size;
        bool shortFile;
        bool checkBox3;
        bool xs;
    } rows[] = {{528, false, true, true},
                {527, true, false, true},
                {519, true, false, false},
                {600, false, true, true}};
    for (const auto& r : rows) {
        std::vector<std::uint8_t> bytes = bytesOf(full);
        bytes.resize(r.size, 0xEE);
        ModuleConfig loaded = ModuleConfig::initial();
        const auto result = files::loadRecord(bytes, Variant::VaduD, loaded);
        EXPECT_EQ(result.shortFile, r.shortFile) << r.size;
        EXPECT_EQ(loaded.checked("CheckBox3"), r.checkBox3) << r.size;
        EXPECT_EQ(loaded.checked("Xs"), r.xs) << r.size;
        // pasek at 520 holds a length byte and 4 characters, ending at 524, so it reads back only
        // from 525 bytes upwards.
        EXPECT_EQ(loaded.text("pasek"), r.size >= 525 ? "5927" : "") << r.size;
    }

    // A very old file: the numbers are there, everything after them reads as zero.
    std::vector<std::uint8_t> old = bytesOf(full);
    old.resize(150);
    ModuleConfig loaded = ModuleConfig::initial();
    loaded.setIndex("LimitSms", 40);
    // At 150 bytes, MaskEditKlient at 129 is still whole. LimitSms at 176, LB at 216 and b1 at 321
    // read as zero, which overrides the 40 set above.
    EXPECT_TRUE(files::loadRecord(old, Variant::Trx1, loaded).shortFile);
    EXPECT_EQ(loaded.text("MaskEditKlient"), "+48000000000");
    EXPECT_EQ(loaded.index("LimitSms"), 0);
    EXPECT_EQ(loaded.text("LB"), "");
    EXPECT_FALSE(loaded.checked("b1"));
}

TEST(Record, Trx1FileLoadedInAGprsVariant) {
    ModuleConfig c = ModuleConfig::initial();
    c.setChecked("CID", true);
    const Record trx1 = files::saveRecord(c, Variant::Trx1);

    ModuleConfig vaduD = ModuleConfig::initial();
    vaduD.setChecked("CID", true);
    vaduD.setIndex("test_gprs", 3);
    // A Trx1 record has zeros in every GPRS field, so loading it as VaduD clears them all. CID was
    // checked before, so it is the only check box reported as changed.
    const auto result = files::loadRecord(bytesOf(trx1), Variant::VaduD, vaduD);
    for (const char* text : {"IP", "Porta", "Apeen", "techniczny", "centrala", "pasek", "INT"})
        EXPECT_EQ(vaduD.text(text), "") << text;
    for (const char* list : {"test_gprs", "Box2", "Box3", "mono_t"})
        EXPECT_EQ(vaduD.index(list), 0) << list;
    EXPECT_FALSE(vaduD.checked("CID"));
    EXPECT_FALSE(vaduD.checked("RadioButton8"));
    EXPECT_FALSE(vaduD.checked("RadioButton9"));
    EXPECT_EQ(result.changedCheckBoxes, std::vector<std::string>{"CID"});

    ModuleConfig stillTrx1 = ModuleConfig::initial();
    stillTrx1.setText("Apeen", "kept");
    // Loaded as Trx1, the GPRS fields are not touched, so Apeen keeps its text and test_gprs stays
    // unselected.
    files::loadRecord(bytesOf(trx1), Variant::Trx1, stillTrx1);
    EXPECT_EQ(stillTrx1.text("Apeen"), "kept");
    EXPECT_EQ(stillTrx1.index("test_gprs"), -1);
}

TEST(Record, WrittenOnlyFieldsAreNotLoaded) {
    ModuleConfig c = ModuleConfig::initial();
    c.setText("MaskEdit2", "+48601602603");
    // MaskEdit2 is written at offset 0, and the last two arguments are written as DTR and RTS.
    // None of these three goes into the configuration; they come back only in writtenOnly.
    const Record r = files::saveRecord(c, Variant::Trx1, false, true);
    ModuleConfig loaded = ModuleConfig::initial();
    const auto result = files::loadRecord(bytesOf(r), Variant::Trx1, loaded);
    EXPECT_EQ(loaded.text("MaskEdit2"), "+48000000000");
    EXPECT_EQ(result.writtenOnly.objectNumber, "+48601602603");
    EXPECT_FALSE(result.writtenOnly.dtr);
    EXPECT_TRUE(result.writtenOnly.rts);
}

// Lengths beyond a field's size are cut to that size, and the characters are taken as they stand,
// zero bytes included. For the relay-1 buttons, any non-zero byte counts and the later button
// wins. If neither relay-2 byte is set, neither button is checked. An index outside the list loads
// as -1 with an empty text.
TEST(Record, DamagedFields) {
    Record r = files::saveRecord(ModuleConfig::initial(), Variant::VaduD);
    r[216] = 200; // LB claims 200 characters in a field of 4
    r[402] = 255; // Apeen claims 255 in a field of 40
    r[470] = 3;   // INT claims 3 in a field of 2
    r[365] = 7;   // both relay-1 buttons set: the later one wins
    r[366] = 1;
    r[367] = 0; // neither relay-2 button set
    r[368] = 0;
    const std::int32_t outside = 1000;
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(176 + i)] = static_cast<std::uint8_t>(outside >> (8 * i));
    ModuleConfig c = ModuleConfig::initial();
    files::loadRecord(bytesOf(r), Variant::VaduD, c);
    EXPECT_EQ(c.text("LB"), std::string("NB\0\0", 4));
    EXPECT_EQ(c.text("Apeen").size(), 40u);
    EXPECT_EQ(c.text("INT"), "AL");
    EXPECT_FALSE(c.checked("RadioButton4"));
    EXPECT_TRUE(c.checked("RadioButton5"));
    EXPECT_FALSE(c.checked("RadioButton6"));
    EXPECT_FALSE(c.checked("RadioButton7"));
    EXPECT_EQ(c.index("LimitSms"), -1);
    EXPECT_EQ(c.text("LimitSms"), "");
}

TEST(Record, RandomBytesLoadWithoutHarm) {
    std::mt19937 rng(99);
    for (int n = 0; n < 500; ++n) {
        // Lengths run from 0 to 699, so some files are short and some are longer than 528 bytes.
        std::vector<std::uint8_t> bytes(rng() % 700);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        for (const Variant v : {Variant::Trx1, Variant::VaduD, Variant::ZizoR}) {
            ModuleConfig c = ModuleConfig::initial();
            const auto result = files::loadRecord(bytes, v, c);
            EXPECT_EQ(result.shortFile, bytes.size() < 528);
            // Whatever was loaded saves again as a well-formed record.
            const Record again = files::saveRecord(c, v);
            // Whatever was loaded must save again with Apeen's length within its field of 40.
            EXPECT_LE(again[402], 40);
        }
    }
}

TEST(Record, SavingOverALongerFileKeepsTheRest) {
    const Record r = files::saveRecord(ModuleConfig::initial(), Variant::Trx1);
    std::vector<std::uint8_t> existing(600, 0xAB);
    // A longer file keeps every byte past 528, such as the 0xAB at 528. A shorter or empty file
    // becomes exactly the 528-byte record.
    const auto after = files::overwriteRecord(existing, r);
    ASSERT_EQ(after.size(), 600u);
    EXPECT_TRUE(std::equal(r.begin(), r.end(), after.begin()));
    EXPECT_EQ(after[528], 0xAB);
    EXPECT_EQ(files::overwriteRecord(std::vector<std::uint8_t>(10, 1), r).size(), 528u);
    EXPECT_EQ(files::overwriteRecord({}, r).size(), 528u);
}

// The three variants share the stem and differ only in the extension.
TEST(Record, FileNames) {
    EXPECT_EQ(files::defaultFileName(Variant::Trx1), "default.gsm");
    EXPECT_EQ(files::defaultFileName(Variant::VaduD), "default.gs1");
    EXPECT_EQ(files::defaultFileName(Variant::ZizoR), "default.gs2");
}

} // namespace
