/*
 * Converts a configuration model to and from one fixed 528-byte record, driven by the kFields
 * table of offsets, types and control names. Each field is written or read only if its Stored
 * class covers the window's variant. The object number and the DTR and RTS flags are written but
 * never loaded back. Loading first zero-pads short input, then applies the fields with one moved
 * out of order, and reports which check boxes the file changed. overwriteRecord lays a new record
 * over old file bytes for ReplaceFile-style saving.
 */
#include "record.h"

#include "module/cp1250.h"

#include <algorithm>

namespace files {

namespace {

using Type = RecordField::Type;
using module::ModuleConfig;
using module::Variant;

// A text field takes 1 + size bytes: Prog1 at 24 with size 20 covers 24..44, so Prog2 starts at
// 45. An Int32 takes 4 bytes and a Bool takes 1. Bytes no field covers stay zero on save, such as
// 150..151, 373..375, 489..491 and 525..527. 363 and 364 hold DTR and RTS.
constexpr RecordField kFields[] = {
    // offset type        size control      stored
    {24, Type::Text, 20, "Prog1", Stored::Always},
    {45, Type::Text, 20, "Prog2", Stored::Always},
    {66, Type::Text, 20, "MaskEditGlowny", Stored::Always},
    {87, Type::Text, 20, "MaskEditClip", Stored::Always},
    {108, Type::Text, 20, "MaskEditZapas", Stored::Always},
    {129, Type::Text, 20, "MaskEditKlient", Stored::Always},
    {152, Type::Int32, 0, "RodzTest", Stored::Always},
    {156, Type::Int32, 0, "TypTest", Stored::Always},
    {160, Type::Text, 5, "KodTest", Stored::Always},
    {168, Type::Int32, 0, "CzasTestGodz", Stored::Always},
    {172, Type::Int32, 0, "CzasTestKwad", Stored::Always},
    {176, Type::Int32, 0, "LimitSms", Stored::Always},
    {180, Type::Int32, 0, "LimitCzas", Stored::Always},
    {184, Type::Int32, 0, "CzasBlok", Stored::Always},
    {188, Type::Int32, 0, "CzasPrzel", Stored::Always},
    {192, Type::Int32, 0, "CzasZas", Stored::Always},
    {196, Type::Int32, 0, "CzasZasGodz", Stored::Always},
    {200, Type::Int32, 0, "CzasClip", Stored::Always},
    {204, Type::Int32, 0, "IloscProb", Stored::Always},
    {208, Type::Int32, 0, "OkresProb", Stored::Always},
    {212, Type::Int32, 0, "CzasPol", Stored::Always},
    {216, Type::Text, 4, "LB", Stored::Always},
    {221, Type::Text, 4, "PF", Stored::Always},
    {226, Type::Text, 4, "IN8", Stored::Always},
    {231, Type::Text, 4, "IN7", Stored::Always},
    {236, Type::Text, 4, "IN6", Stored::Always},
    {241, Type::Text, 4, "IN5", Stored::Always},
    {246, Type::Text, 4, "IN4", Stored::Always},
    {251, Type::Text, 4, "IN3", Stored::Always},
    {256, Type::Text, 4, "IN2", Stored::Always},
    {261, Type::Text, 4, "IN1", Stored::Always},
    {266, Type::Text, 4, "SB", Stored::Always},
    {271, Type::Text, 4, "PFp", Stored::Always},
    {276, Type::Text, 4, "IN8p", Stored::Always},
    {281, Type::Text, 4, "IN7p", Stored::Always},
    {286, Type::Text, 4, "IN6p", Stored::Always},
    {291, Type::Text, 4, "IN5p", Stored::Always},
    {296, Type::Text, 4, "IN4p", Stored::Always},
    {301, Type::Text, 4, "IN3p", Stored::Always},
    {306, Type::Text, 4, "IN2p", Stored::Always},
    {311, Type::Text, 4, "IN1p", Stored::Always},
    {316, Type::Text, 4, "SBp", Stored::Always},
    {321, Type::Bool, 0, "b1", Stored::Always},
    {322, Type::Bool, 0, "b2", Stored::Always},
    {323, Type::Bool, 0, "b3", Stored::Always},
    {324, Type::Bool, 0, "b4", Stored::Always},
    {325, Type::Bool, 0, "b5", Stored::Always},
    {326, Type::Bool, 0, "b6", Stored::Always},
    {327, Type::Bool, 0, "b7", Stored::Always},
    {328, Type::Bool, 0, "b8", Stored::Always},
    {329, Type::Bool, 0, "b9", Stored::Always},
    {330, Type::Bool, 0, "b10", Stored::Always},
    {331, Type::Bool, 0, "b11", Stored::Always},
    {332, Type::Bool, 0, "a1", Stored::Always},
    {333, Type::Bool, 0, "a2", Stored::Always},
    {334, Type::Bool, 0, "a3", Stored::Always},
    {335, Type::Bool, 0, "a4", Stored::Always},
    {336, Type::Bool, 0, "a5", Stored::Always},
    {337, Type::Bool, 0, "a6", Stored::Always},
    {338, Type::Bool, 0, "a7", Stored::Always},
    {339, Type::Bool, 0, "a8", Stored::Always},
    {340, Type::Bool, 0, "a9", Stored::Always},
    {341, Type::Bool, 0, "a10", Stored::Always},
    {342, Type::Bool, 0, "a11", Stored::Always},
    {343, Type::Bool, 0, "c2", Stored::Always},
    {344, Type::Bool, 0, "c3", Stored::Always},
    {345, Type::Bool, 0, "c4", Stored::Always},
    {346, Type::Bool, 0, "c5", Stored::Always},
    {347, Type::Bool, 0, "c6", Stored::Always},
    {348, Type::Bool, 0, "c7", Stored::Always},
    {349, Type::Bool, 0, "c8", Stored::Always},
    {350, Type::Bool, 0, "c9", Stored::Always},
    {351, Type::Bool, 0, "c10", Stored::Always},
    {352, Type::Bool, 0, "c11", Stored::Always},
    {353, Type::Bool, 0, "d2", Stored::Always},
    {354, Type::Bool, 0, "d3", Stored::Always},
    {355, Type::Bool, 0, "d4", Stored::Always},
    {356, Type::Bool, 0, "d5", Stored::Always},
    {357, Type::Bool, 0, "d6", Stored::Always},
    {358, Type::Bool, 0, "d7", Stored::Always},
    {359, Type::Bool, 0, "d8", Stored::Always},
    {360, Type::Bool, 0, "d9", Stored::Always},
    {361, Type::Bool, 0, "d10", Stored::Always},
    {362, Type::Bool, 0, "d11", Stored::Always},
    {365, Type::Bool, 0, "RadioButton4", Stored::Always},
    {366, Type::Bool, 0, "RadioButton5", Stored::Always},
    {367, Type::Bool, 0, "RadioButton6", Stored::Always},
    {368, Type::Bool, 0, "RadioButton7", Stored::Always},
    {369, Type::Bool, 0, "CheckBox28", Stored::Always},
    {370, Type::Bool, 0, "CheckBox3", Stored::Always},
    {371, Type::Bool, 0, "CheckBox5", Stored::Gprs},
    {372, Type::Bool, 0, "CheckBox6", Stored::Gprs},
    {376, Type::Int32, 0, "test_gprs", Stored::Gprs},
    {380, Type::Text, 15, "IP", Stored::Gprs},
    {396, Type::Text, 5, "Porta", Stored::Gprs},
    {402, Type::Text, 40, "Apeen", Stored::Gprs},
    {443, Type::Text, 20, "techniczny", Stored::Gprs},
    {464, Type::Bool, 0, "RadioButton8", Stored::Gprs},
    {465, Type::Bool, 0, "RadioButton9", Stored::Gprs},
    {466, Type::Bool, 0, "CID", Stored::VaduD},
    {467, Type::Bool, 0, "CIDgsm", Stored::VaduD},
    {468, Type::Bool, 0, "CIDpot", Stored::VaduD},
    {469, Type::Bool, 0, "Linia", Stored::VaduD},
    {470, Type::Text, 2, "INT", Stored::VaduD},
    {473, Type::Text, 2, "INTp", Stored::VaduD},
    {476, Type::Text, 12, "centrala", Stored::VaduD},
    {492, Type::Int32, 0, "Box3", Stored::Gprs},
    {496, Type::Int32, 0, "Box2", Stored::Gprs},
    {500, Type::Int32, 0, "mono_t", Stored::Gprs},
    {504, Type::Bool, 0, "W1", Stored::Gprs},
    {505, Type::Bool, 0, "W2", Stored::Gprs},
    {506, Type::Bool, 0, "W3", Stored::Gprs},
    {507, Type::Bool, 0, "W4", Stored::Gprs},
    {508, Type::Bool, 0, "W5", Stored::Gprs},
    {509, Type::Bool, 0, "W6", Stored::Gprs},
    {510, Type::Bool, 0, "W7", Stored::Gprs},
    {511, Type::Bool, 0, "Ws", Stored::Gprs},
    {512, Type::Bool, 0, "X1", Stored::Gprs},
    {513, Type::Bool, 0, "X2", Stored::Gprs},
    {514, Type::Bool, 0, "X3", Stored::Gprs},
    {515, Type::Bool, 0, "X4", Stored::Gprs},
    {516, Type::Bool, 0, "X5", Stored::Gprs},
    {517, Type::Bool, 0, "X6", Stored::Gprs},
    {518, Type::Bool, 0, "X7", Stored::Gprs},
    {519, Type::Bool, 0, "Xs", Stored::Gprs},
    {520, Type::Text, 4, "pasek", Stored::Gprs},
};

// The object number covers bytes 0..20, so the constant byte sits at 21 and Prog1 starts at 24.
constexpr int kObjectNumber = 0;
constexpr int kObjectNumberSize = 20;
constexpr int kConstantOne = 21; // then two zero bytes
constexpr int kDtr = 363;
constexpr int kRts = 364;
// This offset must stay equal to the CheckBox3 entry in kFields.
constexpr int kNoSmsAfterClip = 370; // CheckBox3, unchecked when loading a short file

// Any value outside the three cases is treated as not stored.
bool storedIn(Stored stored, Variant variant) {
    switch (stored) {
    case Stored::Always:
        return true;
    case Stored::Gprs:
        return module::isGprs(variant);
    case Stored::VaduD:
        return variant == Variant::VaduD;
    }
    return false;
}

// The text is converted to Windows-1250 and cut to `size` bytes. A 25-byte text in a 20-byte field
// keeps its first 20 bytes, and its length byte reads 20.
void writeText(Record& r, int offset, int size, std::string_view utf8) {
    const std::string bytes = module::toCp1250(utf8).substr(0, static_cast<std::size_t>(size));
    r[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), r.begin() + offset + 1);
}

std::string readText(const Record& r, int offset, int size) {
    // A length byte of 255 in a 4-byte field reads just 4 bytes, so a read never runs into the
    // next field.
    const int length = std::min<int>(r[static_cast<std::size_t>(offset)], size);
    return module::fromCp1250(std::string(r.begin() + offset + 1, r.begin() + offset + 1 + length));
}

// Little-endian: -1 is stored as FF FF FF FF, and 1 as 01 00 00 00.
void writeInt32(Record& r, int offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t readInt32(const Record& r, int offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(r[static_cast<std::size_t>(offset + i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Sets one control from its bytes. Int32 values go in as drop-down indices and Bool bytes count as
// checked when nonzero.
void load(const Record& r, const RecordField& f, ModuleConfig& c) {
    switch (f.type) {
    case Type::Text:
        c.setText(f.control, readText(r, f.offset, f.size));
        return;
    case Type::Int32:
        c.setIndex(f.control, readInt32(r, f.offset));
        return;
    case Type::Bool:
        c.setChecked(f.control, r[static_cast<std::size_t>(f.offset)] != 0);
        return;
    }
}

} // namespace

std::span<const RecordField> recordFields() {
    return kFields;
}

Record saveRecord(const ModuleConfig& config, Variant variant, bool dtr, bool rts) {
    // Zero-filled, so fields the variant does not store, and unused bytes, are written as zero.
    Record r{};
    writeText(r, kObjectNumber, kObjectNumberSize, config.text("MaskEdit2"));
    r[kConstantOne] = 1;
    r[kDtr] = dtr ? 1 : 0;
    r[kRts] = rts ? 1 : 0;
    // Fields are written in table order. Each field covers its own bytes, so the order does not
    // change the result.
    for (const RecordField& f : kFields) {
        if (!storedIn(f.stored, variant)) continue;
        switch (f.type) {
        case Type::Text:
            writeText(r, f.offset, f.size, config.text(f.control));
            break;
        case Type::Int32:
            writeInt32(r, f.offset, config.index(f.control));
            break;
        case Type::Bool:
            r[static_cast<std::size_t>(f.offset)] = config.checked(f.control) ? 1 : 0;
            break;
        }
    }
    return r;
}

// Input beyond 528 bytes is ignored.
LoadResult loadRecord(std::span<const std::uint8_t> bytes, Variant variant, ModuleConfig& config) {
    LoadResult result;
    Record r{};
    // A short file leaves the rest of the record zero: texts empty, Bool fields unchecked and
    // Int32 fields index 0.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordSize), r.begin());
    if (bytes.size() < kRecordSize) {
        result.shortFile = true;
        // This is forced to zero only when byte 370 came from the file, as in a 500-byte file.
        // With fewer than 371 bytes it is zero already.
        r[kNoSmsAfterClip] = 0;
    }
    result.writtenOnly = {readText(r, kObjectNumber, kObjectNumberSize), r[kDtr] != 0, r[kRts] != 0};

    // A snapshot of the model before loading, compared after the loop to find the check boxes
    // whose state changed.
    const ModuleConfig before = config;
    // The mains-failure hours are applied after the selection boxes, as the window has always done.
    const RecordField* mainsHours = nullptr;
    // CzasZasGodz and d11 are both stored for every variant, so CzasZasGodz is always met first,
    // held back, and then loaded right after d11.
    for (const RecordField& f : kFields) {
        if (!storedIn(f.stored, variant)) continue;
        if (f.control == "CzasZasGodz") {
            mainsHours = &f;
            continue;
        }
        load(r, f, config);
        if (mainsHours && f.control == "d11") {
            load(r, *mainsHours, config);
            mainsHours = nullptr;
        }
    }
    // Only parameters of kind CheckBox are compared, and they are reported in the order that
    // module::parameters() gives them.
    for (const auto& p : module::parameters())
        if (p.kind == module::ControlKind::CheckBox && config.checked(p.name) != before.checked(p.name))
            result.changedCheckBoxes.emplace_back(p.name);
    return result;
}

// An existing 600-byte file gives the 528-byte record followed by its last 72 bytes. An existing
// file of 528 bytes or fewer gives the record alone.
std::vector<std::uint8_t> overwriteRecord(std::span<const std::uint8_t> existing, const Record& record) {
    std::vector<std::uint8_t> out(record.begin(), record.end());
    if (existing.size() > kRecordSize) out.insert(out.end(), existing.begin() + kRecordSize, existing.end());
    return out;
}

std::string_view defaultFileName(Variant variant) {
    switch (variant) {
    case Variant::Trx1:
        return "default.gsm";
    case Variant::VaduD:
        return "default.gs1";
    case Variant::ZizoR:
        return "default.gs2";
    }
    // A value outside the three variants gives an empty name.
    return {};
}

} // namespace files
