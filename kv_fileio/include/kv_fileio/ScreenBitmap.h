#pragma once

#include <cstdint>
#include <vector>

namespace kv_gen {

// Stand-ins for the screen objects the DIB functions trade in. The screen is
// taken as true colour, so realising a palette changes no pixel.

// One entry of a logical palette.
struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

// A logical palette; empty means "none".
struct TPalette {
    std::vector<PALETTEENTRY> entries;
    bool IsNull() const { return entries.empty(); }
};

// A device-dependent bitmap of the screen: 32 bits a pixel, rows from top to
// bottom, each pixel 0xFFRRGGBB (bytes blue, green, red, 0xFF in memory, the
// layout a GUI image of 32-bit RGB pixels uses). Empty means "none".
struct TScreenBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    bool IsNull() const { return pixels.empty(); }
};

} // namespace kv_gen
