#pragma once

#include "kv_fileio/Export.h"
#include "kv_fileio/WindowTypes.h"

#include <array>
#include <cstdint>

namespace kv_gen {

// A window position as stored (40 bytes, ten little-endian 32-bit numbers):
//   0 placement flags   4 show command   8 minimised x   12 minimised y
//   16 maximised x      20 maximised y   24 normal top   28 normal left
//   32 normal right     36 normal bottom  (top before left)
struct KV_FILEIO_API TStoredWindowPos {
    static constexpr uint32_t kSize = 40;
    int32_t flags = 0;
    int32_t showCmd = 0;
    int32_t minX = 0, minY = 0;
    int32_t maxX = 0, maxY = 0;
    int32_t top = 0, left = 0, right = 0, bottom = 0;

    std::array<uint8_t, kSize> ToBytes() const;
    static TStoredWindowPos FromBytes(const uint8_t* bytes);
};

// A font as stored (28 bytes): height, width, escapement, orientation, weight
// (signed 32-bit each, little-endian), then italic, underline, strike-out,
// character set, output precision, clip precision, quality, pitch and family
// (1 byte each). The face name and the colour are kept in fields of their own.
struct KV_FILEIO_API TStoredFontInfo {
    static constexpr uint32_t kSize = 28;
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;

    std::array<uint8_t, kSize> ToBytes() const;
    static TStoredFontInfo FromBytes(const uint8_t* bytes);
};

} // namespace kv_gen
