/*
 * Builds packed DIB images for tests. MakeDib lays out a 40-byte BITMAPINFOHEADER, then `colors`
 * four-byte table entries whose fourth byte is zero, then rows padded to 32 bits. The table and
 * pixels come from an mt19937 seeded with `seed`, so equal arguments give equal bytes. Bytes
 * copies a memory block into a vector for comparison.
 */
#pragma once

#include "kv_fileio/DibTypes.h"
#include "kv_fileio/MemHandle.h"
#include "kv_fileio/PalmBmp.h"

#include <cstdint>
#include <random>
#include <vector>

namespace kv_test {

// A packed DIB with a 40-byte header, `colors` table entries (stored as
// colours used when not the full table) and pseudo-random rows; every index
// of an indexed depth stays below `colors`.
inline kv_gen::HMEMBLOCK MakeDib(int32_t width, int32_t height, uint16_t bitCount, uint32_t colors,
                                 uint32_t seed = 1, uint32_t imageSizeField = 1) {
    using namespace kv_gen;
    // A negative height marks a top-down image, but the row count is the same either way.
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    const auto rowBytes = static_cast<size_t>(BMP_CbRow(width, bitCount, 32));
    HMEMBLOCK dib = MemAlloc(40 + 4 * colors + rowBytes * rows);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    // The value 1 requests the real image size; any other value, such as 0, is stored as given.
    h.biSizeImage = imageSizeField == 1 ? static_cast<uint32_t>(rowBytes * rows) : imageSizeField;
    const uint32_t full = bitCount <= 8 ? (1u << bitCount) : 0;
    // A full table is stored as 0. For example, 8 bits with 256 colours stores 0, 4 bits with 10
    // colours stores 10, and depths above 8 have full = 0, so colors 0 stores 0.
    h.biClrUsed = colors == full ? 0 : colors;
    uint8_t* p = dib.Data();
    StoreStruct(p, h);
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < 4 * colors; ++i)
        p[40 + i] = (i % 4 == 3) ? 0 : static_cast<uint8_t>(rng());
    uint8_t* bits = p + 40 + 4 * colors;
    for (uint32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) {
            switch (bitCount) {
            case 1:
                if (rng() & 1)
                    BMP_SetBits1bpp(width, bits, x, int32_t(y), 32);
                break;
            case 4:
                BMP_SetBits4bpp(width, bits, x, int32_t(y), int(rng() % colors), 32);
                break;
            case 8:
                BMP_SetBits8bpp(width, bits, x, int32_t(y), int(rng() % colors), 32);
                break;
            default:
                // For 16-, 24- and 32-bit images, each pixel takes bitCount / 8 random bytes at
                // its offset within the padded row.
                for (int b = 0; b < bitCount / 8; ++b)
                    bits[y * rowBytes + size_t(x) * (bitCount / 8) + size_t(b)] =
                        static_cast<uint8_t>(rng());
            }
        }
    return dib;
}

inline std::vector<uint8_t> Bytes(const kv_gen::HMEMBLOCK& block) {
    return {block.Data(), block.Data() + block.Size()};
}

} // namespace kv_test
