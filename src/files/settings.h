// config.ini: despite its name one 32-byte binary record with the connection settings and the
// selected variant.
#pragma once

#include "module/model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace files {

inline constexpr std::size_t kSettingsSize = 32;
using SettingsRecord = std::array<std::uint8_t, kSettingsSize>;

struct Settings {
    // The entries of the variant menu; with a record this program wrote exactly one is set.
    bool trx1 = true;
    bool vaduD = false; // menu entry GSMGPRS1
    bool zizoR = false; // menu entry GPRSN1
    bool vozaR = false; // menu entry GPRSR1, which cannot be picked
    bool rts = false;
    bool dtr = false;
    std::int32_t portIndex = 0;                // a position in the port list as it was built, -1 for none
    std::int32_t baudIndex = 6;                // 0 = 110 .. 6 = 9600 .. 12 = 115200
    std::string objectNumber = "+48000000000"; // at most 12 characters are kept

    // The variant that start-up switches to: VADU-D, else ZIZO-R (also for VOZA-R), else TRX1.
    module::Variant variant() const;
    // The default configuration file start-up loads: "default.gs3" for VOZA-R, else the variant's.
    std::string_view defaultFileName() const;

    friend bool operator==(const Settings&, const Settings&) = default;
};

SettingsRecord encodeSettings(const Settings& settings);

// The settings of a file's contents; nullopt for a file shorter than a record, which start-up
// treats as absent (Settings{} then holds the defaults). Only the first 32 bytes count. The stored
// indices are given as they stand; a text-length byte above 12 reads 12 characters.
std::optional<Settings> decodeSettings(std::span<const std::uint8_t> bytes);

} // namespace files
