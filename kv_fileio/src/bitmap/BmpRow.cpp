// Row arithmetic and per-pixel readers and writers of DIB and handheld rows.
#include "kv_fileio/PalmBmp.h"

#include <bit>

namespace kv_gen {
namespace {

// Byte offset of row y. Rows sit back to back from y = 0 with no flip, and each one is BMP_CbRow
// bytes long.
size_t RowStart(int32_t width, int32_t depth, int32_t y, int32_t alignBits) {
    return static_cast<size_t>(BMP_CbRow(width, depth, alignBits)) * static_cast<size_t>(y);
}

// Scales the field of `mask` in `pixel` to 0..255.
uint8_t MaskedChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    uint32_t field = mask >> shift;
    uint32_t value = (pixel & mask) >> shift;
    // Fields of 8 bits or more keep their top 8 bits; for example, a 10-bit field is shifted right
    // by 2.
    if (field >= 255)
        return static_cast<uint8_t>(value >> (std::bit_width(field) - 8));
    // Narrower fields are scaled with rounding. In a 5-bit field (field = 31), value 16 gives
    // (4080 + 15) / 31 = 132, and value 31 gives 255.
    return static_cast<uint8_t>((value * 255 + field / 2) / field);
}

} // namespace

// Example with alignBits 32, which is a power of two of at least 8: width 10 at 1 bpp gives (10 +
// 31) >> 3 = 5, and the mask -4 clears the low two bits, leaving 4 bytes. Width 3 at 24 bpp gives
// 12.
int64_t BMP_CbRow(int64_t width, int32_t bitsPerPixel, int32_t alignBits) {
    // Rounds the bits up to the alignment, then drops to bytes; the mask is
    // -alignBits shifted arithmetically, i.e. all ones above the alignment.
    return ((width * bitsPerPixel + alignBits - 1) >> 3) & (int64_t{-alignBits} >> 3);
}

// Picks the nearest palette entry by squared RGB distance, scanning from the last entry down. The
// strict comparison keeps the highest index among equally near entries, and a count of 0 returns
// -1.
int BMP_RGBToColorIndex(int red, int green, int blue, const TPalmRGB* palette, int count) {
    int best = count - 1;
    long long bestDistance = -1;
    for (int i = count - 1; i >= 0; --i) {
        long long dr = red - palette[i].red;
        long long dg = green - palette[i].green;
        long long db = blue - palette[i].blue;
        long long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int BMP_GetBits1bpp(const TDibInfo& info, int32_t width, const uint8_t* bits, int32_t x, int32_t y,
                    int32_t alignBits, uint8_t& alpha, uint8_t& red, uint8_t& green,
                    uint8_t& blue) {
    uint8_t byte = bits[RowStart(width, 1, y, alignBits) + static_cast<size_t>(x) / 8];
    // The leftmost pixel is in the most significant bit, so x = 10 reads byte 1, bit 5.
    int index = (byte >> (7 - x % 8)) & 1;
    // Palette readers report alpha 0 and return the index; the direct-colour readers below return
    // -1 instead.
    alpha = 0;
    info.Color(static_cast<uint32_t>(index), red, green, blue);
    return index;
}

int BMP_GetBits4bpp(const TDibInfo& info, int32_t width, const uint8_t* bits, int32_t x, int32_t y,
                    int32_t alignBits, uint8_t& alpha, uint8_t& red, uint8_t& green,
                    uint8_t& blue) {
    uint8_t byte = bits[RowStart(width, 4, y, alignBits) + static_cast<size_t>(x) / 2];
    // Even x is the high nibble and odd x the low one.
    int index = (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
    alpha = 0;
    info.Color(static_cast<uint32_t>(index), red, green, blue);
    return index;
}

int BMP_GetBits8bpp(const TDibInfo& info, int32_t width, const uint8_t* bits, int32_t x, int32_t y,
                    int32_t alignBits, uint8_t& alpha, uint8_t& red, uint8_t& green,
                    uint8_t& blue) {
    int index = bits[RowStart(width, 8, y, alignBits) + static_cast<size_t>(x)];
    alpha = 0;
    info.Color(static_cast<uint32_t>(index), red, green, blue);
    return index;
}

int BMP_GetBits16bpp(const TDibInfo& info, int32_t width, const uint8_t* bits, int32_t x, int32_t y,
                     int32_t alignBits, uint8_t& alpha, uint8_t& red, uint8_t& green,
                     uint8_t& blue) {
    const uint8_t* p = bits + RowStart(width, 16, y, alignBits) + static_cast<size_t>(x) * 2;
    // Pixels are little-endian words whose channel layout comes from the masks in info.
    uint32_t pixel = p[0] | (p[1] << 8);
    alpha = 0;
    red = MaskedChannel(pixel, info.redMask);
    green = MaskedChannel(pixel, info.greenMask);
    blue = MaskedChannel(pixel, info.blueMask);
    return -1;
}

int BMP_GetBits24bpp(const TDibInfo&, int32_t width, const uint8_t* bits, int32_t x, int32_t y,
                     int32_t alignBits, uint8_t& alpha, uint8_t& red, uint8_t& green,
                     uint8_t& blue) {
    const uint8_t* p = bits + RowStart(width, 24, y, alignBits) + static_cast<size_t>(x) * 3;
    alpha = 0;
    // 24-bit pixels are stored blue, green, red, and the masks are not used.
    blue = p[0];
    green = p[1];
    red = p[2];
    return -1;
}

int BMP_GetBits32bpp(const TDibInfo& info, int32_t width, const uint8_t* bits, int32_t x, int32_t y,
                     int32_t alignBits, uint8_t& alpha, uint8_t& red, uint8_t& green,
                     uint8_t& blue) {
    const uint8_t* p = bits + RowStart(width, 32, y, alignBits) + static_cast<size_t>(x) * 4;
    uint32_t pixel = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
    // Alpha is always the top byte, whatever the masks say.
    alpha = p[3];
    red = MaskedChannel(pixel, info.redMask);
    green = MaskedChannel(pixel, info.greenMask);
    blue = MaskedChannel(pixel, info.blueMask);
    return -1;
}

void BMP_SetBits1bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int32_t alignBits) {
    // Bits are ORed in and never cleared, so the row must be zeroed first. This writer only turns
    // the pixel on and takes no value.
    bits[RowStart(width, 1, y, alignBits) + static_cast<size_t>(x) / 8] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
}

void BMP_SetBits2bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int value,
                     int32_t alignBits) {
    // Pixel 0 of a byte is in bits 7-6, so x = 5 gives shift 6 - 2 = 4 in byte 1.
    int shift = 6 - 2 * (x % 4);
    bits[RowStart(width, 2, y, alignBits) + static_cast<size_t>(x) / 4] |=
        static_cast<uint8_t>((value & 3) << shift);
}

void BMP_SetBits4bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int value,
                     int32_t alignBits) {
    int shift = (x % 2 == 0) ? 4 : 0;
    // The value is masked to 4 bits and ORed in, so the target nibble must start at 0.
    bits[RowStart(width, 4, y, alignBits) + static_cast<size_t>(x) / 2] |=
        static_cast<uint8_t>((value & 0x0F) << shift);
}

void BMP_SetBits8bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, int value,
                     int32_t alignBits) {
    // Unlike the narrower writers, this one overwrites the whole byte.
    bits[RowStart(width, 8, y, alignBits) + static_cast<size_t>(x)] = static_cast<uint8_t>(value);
}

void BMP_SetBits16bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, uint8_t red,
                      uint8_t green, uint8_t blue, int32_t alignBits) {
    uint8_t* p = bits + RowStart(width, 16, y, alignBits) + static_cast<size_t>(x) * 2;
    // Packs 5 bits per channel as 0RRRRRGGGGGBBBBB and drops the low 3 bits of each channel; red
    // 255 becomes 31 << 10 = 0x7C00.
    uint16_t pixel = static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    p[0] = static_cast<uint8_t>(pixel);
    p[1] = static_cast<uint8_t>(pixel >> 8);
}

void BMP_SetBits24bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, uint8_t red,
                      uint8_t green, uint8_t blue, int32_t alignBits) {
    uint8_t* p = bits + RowStart(width, 24, y, alignBits) + static_cast<size_t>(x) * 3;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

void BMP_SetBits32bpp(int32_t width, uint8_t* bits, int32_t x, int32_t y, uint8_t alpha,
                      uint8_t red, uint8_t green, uint8_t blue, int32_t alignBits) {
    uint8_t* p = bits + RowStart(width, 32, y, alignBits) + static_cast<size_t>(x) * 4;
    // Stored in blue, green, red, alpha order, with alpha in the byte the 32-bit reader takes it
    // from.
    p[0] = blue;
    p[1] = green;
    p[2] = red;
    p[3] = alpha;
}

} // namespace kv_gen
