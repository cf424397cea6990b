/*
 * Converts config.ini's 32-byte record to and from Settings. Bytes 0..5 hold the variant-menu and
 * RTS/DTR flags, 8..11 and 12..15 the port and baud indices as little-endian 32-bit values, 16 a
 * length byte and 17..28 the object number in Windows-1250. Bytes 6, 7 and 29..31 stay zero.
 */
#include "settings.h"

#include "record.h"

#include "module/cp1250.h"

#include <algorithm>

namespace files {

namespace {

constexpr std::size_t kPortIndex = 8;
constexpr std::size_t kBaudIndex = 12;
constexpr std::size_t kObjectNumber = 16;
constexpr std::size_t kObjectNumberSize = 12;

void putInt32(SettingsRecord& r, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        r[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t getInt32(std::span<const std::uint8_t> b, std::size_t offset) {
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

} // namespace

// VADU-D wins over ZIZO-R and VOZA-R. The trx1 flag is never consulted, so with no flag set the
// result is still TRX1.
module::Variant Settings::variant() const {
    if (vaduD) return module::Variant::VaduD;
    if (zizoR || vozaR) return module::Variant::ZizoR;
    return module::Variant::Trx1;
}

std::string_view Settings::defaultFileName() const {
    // "default.gs3" is chosen only when VOZA-R is the sole entry set among those three, so VOZA-R
    // with VADU-D gives "default.gs1".
    if (!vaduD && !zizoR && vozaR) return "default.gs3";
    return files::defaultFileName(variant());
}

SettingsRecord encodeSettings(const Settings& s) {
    SettingsRecord r{};
    r[0] = s.trx1 ? 1 : 0;
    r[1] = s.vaduD ? 1 : 0;
    r[2] = s.zizoR ? 1 : 0;
    r[3] = s.vozaR ? 1 : 0;
    r[4] = s.rts ? 1 : 0;
    r[5] = s.dtr ? 1 : 0;
    putInt32(r, kPortIndex, s.portIndex);
    putInt32(r, kBaudIndex, s.baudIndex);
    // The object number is cut to 12 bytes after conversion, so a 15-byte number keeps its first
    // 12 and the length byte reads 12.
    const std::string number = module::toCp1250(s.objectNumber).substr(0, kObjectNumberSize);
    r[kObjectNumber] = static_cast<std::uint8_t>(number.size());
    std::copy(number.begin(), number.end(), r.begin() + kObjectNumber + 1);
    return r;
}

std::optional<Settings> decodeSettings(std::span<const std::uint8_t> b) {
    // Bytes beyond the first 32 are never read.
    if (b.size() < kSettingsSize) return std::nullopt;
    Settings s;
    s.trx1 = b[0] != 0;
    s.vaduD = b[1] != 0;
    s.zizoR = b[2] != 0;
    s.vozaR = b[3] != 0;
    s.rts = b[4] != 0;
    s.dtr = b[5] != 0;
    s.portIndex = getInt32(b, kPortIndex);
    s.baudIndex = getInt32(b, kBaudIndex);
    const std::size_t length = std::min<std::size_t>(b[kObjectNumber], kObjectNumberSize);
    s.objectNumber = module::fromCp1250(
        std::string(b.begin() + kObjectNumber + 1, b.begin() + kObjectNumber + 1 + length));
    return s;
}

} // namespace files
