// The configuration file: one 528-byte record per file holding every control of the configuration
// model. Which variant the window is in decides which GPRS fields are written and read; the variant
// itself is not stored. Texts are Windows-1250 with a length byte.
#pragma once

#include "module/model.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

inline constexpr std::size_t kRecordSize = 528;
using Record = std::array<std::uint8_t, kRecordSize>;

// The variants that write and read a field: all of them, the GPRS ones (VADU-D, ZIZO-R) or VADU-D only.
enum class Stored { Always, Gprs, VaduD };

struct RecordField {
    enum class Type {
        Text,  // a length byte and `size` bytes
        Int32, // a drop-down's item index, -1 for none, little-endian
        Bool,  // 1 for checked
    };
    int offset;
    Type type;
    int size; // texts: the most characters the field holds
    std::string_view control;
    Stored stored;
};

// Every field that is written and read back, in record order.
std::span<const RecordField> recordFields();

// Written with the configuration but never loaded: the object number and the serial control lines.
struct WrittenOnly {
    std::string objectNumber; // text of MaskEdit2 when written
    bool dtr = false;
    bool rts = false;
};

// The record of `config` as the window in `variant` writes it; the object number is MaskEdit2's text.
Record saveRecord(const module::ModuleConfig& config, module::Variant variant, bool dtr = false,
                  bool rts = false);

struct LoadResult {
    // The file is shorter than a record (written by an older version): what it holds is loaded, the
    // rest reads as zero and CheckBox3 as unchecked. The window warns that it should be saved again.
    bool shortFile = false;
    // Check boxes whose state the file changed, so that the window can run their click rules.
    std::vector<std::string> changedCheckBoxes;
    WrittenOnly writtenOnly;
};

// Loads the file's bytes (only the first 528 count) into `config` as the window in `variant` does.
// A text whose length byte exceeds its field is read to the end of its field and no further.
LoadResult loadRecord(std::span<const std::uint8_t> bytes, module::Variant variant,
                      module::ModuleConfig& config);

// What the file holds after a save over `existing` contents: the record over the first 528 bytes,
// any bytes beyond them kept.
std::vector<std::uint8_t> overwriteRecord(std::span<const std::uint8_t> existing, const Record& record);

// "default.gsm" (TRX1), "default.gs1" (VADU-D), "default.gs2" (ZIZO-R).
std::string_view defaultFileName(module::Variant variant);

// The warning shown when a short file was loaded.
inline constexpr std::string_view kShortFileWarning =
    "                                          Uwaga !!!\r\n\nPlik ustawień został utworzony wcześniejszą "
    "wersją programu...\r\n\n  Aby go uaktualnić zapisz ponownie załadowane ustawienia";

} // namespace files
