#pragma once

#include "kv_fileio/DibTypes.h"
#include "kv_fileio/Export.h"

#include <cstddef>
#include <cstdint>

namespace kv_gen {

// A checked view of a packed DIB held elsewhere. ParseDib fills it only when
// every part it describes (header, masks, colour table, pixel rows) lies
// within the bytes given, so readers may index rows and colours freely
// within the numbers here.
struct TDibInfo {
    BITMAPINFOHEADER header{}; // a core header is widened into this form
    bool coreHeader = false;   // colour entries are RGBTRIPLE (3 bytes)
    const uint8_t* colors = nullptr;
    uint32_t colorCount = 0; // entries present in the colour table
    uint32_t redMask = 0;    // channel masks of 16- and 32-bit pixels
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;   // bytes from `bits` to the end of the pixel data
    uint32_t rowBytes = 0; // bytes of one uncompressed row (4-byte aligned)
    uint32_t rows = 0;     // |height|

    int32_t Width() const { return header.biWidth; }
    int32_t BitCount() const { return header.biBitCount; }
    bool TopDown() const { return header.biHeight < 0; }
    // Index of the memory row that holds picture row y counted from the top.
    uint32_t MemoryRow(uint32_t y) const { return TopDown() ? y : rows - 1 - y; }
    // The colour of table entry `index`; black for an index past the table.
    void Color(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const;
};

// Largest picture side the library takes on; keeps every size computation far
// from overflow and every allocation within reason.
inline constexpr int32_t kMaxDibSide = 0x8000;

// Checks a packed DIB of `size` bytes: a 12-byte core header or an info header
// of at least 40 bytes; 1, 4, 8, 16, 24 or 32 bits per pixel; width and
// height from 1 to kMaxDibSide (height may be negative: top-down rows);
// uncompressed, bit-field or run-length rows wholly inside the block. False
// for anything else.
KV_FILEIO_API bool ParseDib(const uint8_t* data, size_t size, TDibInfo& info);

// True for the depths an uncompressed DIB may have: 1, 4, 8, 16, 24, 32.
inline bool IsDibBitCount(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

} // namespace kv_gen
