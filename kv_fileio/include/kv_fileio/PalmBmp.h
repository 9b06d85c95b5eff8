#pragma once

#include "kv_fileio/DibInfo.h"
#include "kv_fileio/Export.h"
#include "kv_fileio/MemHandle.h"

#include <cstddef>
#include <cstdint>

namespace kv_gen {

// One colour of a handheld palette.
struct TPalmRGB {
    int32_t red;
    int32_t green;
    int32_t blue;
};

// Handheld pixel data: rows top to bottom, no header, BMP_CbRow(width, depth,
// alignBits) bytes a row (handheld rows are aligned to 16 bits), pixels packed
// from the most significant bit of each byte.
class KV_FILEIO_API CPalmBmp {
public:
    virtual ~CPalmBmp();

    static const TPalmRGB PalmPalette1bpp[2];
    static const TPalmRGB PalmPalette2bpp[16];
    static const TPalmRGB PalmPalette4bpp[16];
    static const TPalmRGB PalmPalette4bppColor[16];
    static const TPalmRGB PalmPalette8bpp[256];

    // Writes the DIB colour table (blue, green, red, 0 per entry) of a
    // handheld depth: 1 -> 2 entries, 2 -> 16, 4 -> 16 (colour or grey), 8 ->
    // 256. Other depths write nothing. Returns the number of entries written;
    // `colourTable` must hold that many 4-byte entries.
    static int SetPalette(uint8_t* colourTable, int depth, int colour);

    // Handheld pixel data of `palmBitsSize` bytes to a new packed DIB in
    // `outHandle` (replacing what it held). Depths 1, 4, 8 keep their depth,
    // 2 becomes a 4-bit DIB with the same pixel values; rows keep their order.
    // Returns 1, or 0 (outHandle untouched) for a depth other than 1, 2, 4 or
    // 8, a size outside 1..kMaxDibSide, alignBits not a positive multiple of 8,
    // too few bytes, or no memory.
    static int ConvertPalmBitmap(const uint8_t* palmBits, size_t palmBitsSize, int32_t height,
                                 int32_t width, int32_t depth, int32_t alignBits,
                                 HMEMBLOCK& outHandle);

    // DIB to handheld pixel data, nearest palette colour per pixel. Format 0 ->
    // 1 bit, 1 -> 2 bits (grey), 2 -> 4 bits (grey), 3 -> 4 bits (colour), 4 ->
    // 8 bits. `palmBits` must be zero-filled and is written top row first.
    // Returns 1, or 0 for an unreadable DIB (see ParseDib; run-length rows are
    // not read), an unknown format, or a buffer smaller than
    // BMP_CbRow(width, target depth, alignBits) x height.
    static int ConvertWindowsBitmap(const HMEMBLOCK& dib, uint8_t* palmBits, size_t palmBitsSize,
                                    int format, int32_t alignBits);

    // Widens 2-bit rows to 4-bit rows with the same values. `src` holds rows x
    // BMP_CbRow(width, 2, srcAlignBits) bytes, `dst` rows x BMP_CbRow(width,
    // 4, dstAlignBits); no destination row is written past its own end.
    static void Convert2to4bits(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t width,
                                int32_t srcAlignBits, int32_t dstAlignBits);

    // Reverses the order of the totalBytes / rowBytes rows in place.
    static void FlipBitmap(uint8_t* bits, size_t rowBytes, size_t totalBytes);
};

// Bytes of one row of `width` pixels, rounded up to a multiple of alignBits / 8
// (alignBits 16 for handheld rows, 32 for DIB rows).
KV_FILEIO_API int64_t BMP_CbRow(int64_t width, int32_t bitsPerPixel, int32_t alignBits);

// Index of the nearest palette colour (squared distance); among equal
// distances the highest index wins.
KV_FILEIO_API int BMP_RGBToColorIndex(int red, int green, int blue, const TPalmRGB* palette,
                                      int count);

// Pixel readers over checked DIB rows: pixel (x, y), row y counted from the
// start of `bits`, rows of BMP_CbRow(width, depth, alignBits) bytes; the caller
// keeps x, y inside the rows. They deliver alpha (0 but for 32 bits) and 8-bit
// red, green, blue, and return the colour index, or -1 for direct colours.
KV_FILEIO_API int BMP_GetBits1bpp(const TDibInfo& info, int32_t width, const uint8_t* bits,
                                  int32_t x, int32_t y, int32_t alignBits, uint8_t& alpha,
                                  uint8_t& red, uint8_t& green, uint8_t& blue);
KV_FILEIO_API int BMP_GetBits4bpp(const TDibInfo& info, int32_t width, const uint8_t* bits,
                                  int32_t x, int32_t y, int32_t alignBits, uint8_t& alpha,
                                  uint8_t& red, uint8_t& green, uint8_t& blue);
KV_FILEIO_API int BMP_GetBits8bpp(const TDibInfo& info, int32_t width, const uint8_t* bits,
                                  int32_t x, int32_t y, int32_t alignBits, uint8_t& alpha,
                                  uint8_t& red, uint8_t& green, uint8_t& blue);
// 16 and 32 bits split the pixel with the DIB's channel masks (5-5-5 and
// 8-8-8 for uncompressed rows); 32-bit alpha is the top byte.
KV_FILEIO_API int BMP_GetBits16bpp(const TDibInfo& info, int32_t width, const uint8_t* bits,
                                   int32_t x, int32_t y, int32_t alignBits, uint8_t& alpha,
                                   uint8_t& red, uint8_t& green, uint8_t& blue);
// 24-bit pixels are blue, green, red bytes.
KV_FILEIO_API int BMP_GetBits24bpp(const TDibInfo& info, int32_t width, const uint8_t* bits,
                                   int32_t x, int32_t y, int32_t alignBits, uint8_t& alpha,
                                   uint8_t& red, uint8_t& green, uint8_t& blue);
KV_FILEIO_API int BMP_GetBits32bpp(const TDibInfo& info, int32_t width, const uint8_t* bits,
                                   int32_t x, int32_t y, int32_t alignBits, uint8_t& alpha,
                                   uint8_t& red, uint8_t& green, uint8_t& blue);

// Pixel writers, same row rules. 1 bit sets the pixel; 2 and 4 bits OR the
// value into the pixel's field; 8 bits stores it. 16 bits writes 5-5-5, 24
// bits blue, green, red, 32 bits blue, green, red, alpha.
KV_FILEIO_API void BMP_SetBits1bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y,
                                   int32_t alignBits);
KV_FILEIO_API void BMP_SetBits2bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int value,
                                   int32_t alignBits);
KV_FILEIO_API void BMP_SetBits4bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int value,
                                   int32_t alignBits);
KV_FILEIO_API void BMP_SetBits8bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int value,
                                   int32_t alignBits);
KV_FILEIO_API void BMP_SetBits16bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, uint8_t red,
                                    uint8_t green, uint8_t blue, int32_t alignBits);
KV_FILEIO_API void BMP_SetBits24bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, uint8_t red,
                                    uint8_t green, uint8_t blue, int32_t alignBits);
KV_FILEIO_API void BMP_SetBits32bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y,
                                    uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                                    int32_t alignBits);

} // namespace kv_gen
