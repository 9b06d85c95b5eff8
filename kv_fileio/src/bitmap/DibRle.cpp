// Run-length encoded DIB rows (4 and 8 bits per pixel). A code is a byte
// pair: count > 0 repeats the second byte's pixels count times; count 0 is an
// escape: 0 end of row, 1 end of picture, 2 move right and up by the next two
// bytes, n >= 3 the next n pixels literally, padded to an even byte count.
#include "DibRle.h"

#include "kv_fileio/PalmBmp.h"

#include <cstring>

namespace kv_gen {

HMEMBLOCK DecodeRleDib(const TDibInfo& info) {
    const bool rle8 = info.header.biCompression == kBiRle8;
    if (!rle8 && info.header.biCompression != kBiRle4)
        return {};
    const uint64_t rowsSize = uint64_t{info.rowBytes} * info.rows;
    if (rowsSize > kMaxRleRowsBytes)
        return {};
    const uint32_t colors = info.colorCount;
    HMEMBLOCK dib = MemAlloc(sizeof(BITMAPINFOHEADER) + 4 * size_t{colors} + size_t(rowsSize));
    if (dib.IsNull())
        return {};
    BITMAPINFOHEADER h = info.header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biCompression = kBiRgb;
    h.biSizeImage = static_cast<uint32_t>(rowsSize);
    h.biClrUsed = colors;
    StoreStruct(dib.Data(), h);
    for (uint32_t i = 0; i < colors; ++i) {
        uint8_t* e = dib.Data() + sizeof(BITMAPINFOHEADER) + 4 * i;
        info.Color(i, e[2], e[1], e[0]);
    }
    uint8_t* bits = dib.Data() + sizeof(BITMAPINFOHEADER) + 4 * size_t{colors};

    const int32_t width = info.Width();
    const uint8_t* src = info.bits;
    const size_t length = info.header.biSizeImage;
    size_t ip = 0;
    int64_t x = 0;
    uint32_t y = 0; // memory row: RLE rows are always bottom-up
    auto put = [&](int value) {
        if (x < width && y < info.rows) {
            if (rle8)
                BMP_SetBits8bpp(width, bits, int32_t(x), int32_t(y), value, 32);
            else
                BMP_SetBits4bpp(width, bits, int32_t(x), int32_t(y), value, 32);
        }
        ++x;
    };
    // Data that ends between codes ends the picture as an end code would.
    while (y < info.rows && ip < length) {
        if (length - ip < 2)
            return {};
        const uint8_t count = src[ip], value = src[ip + 1];
        ip += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(rle8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            continue;
        }
        switch (value) {
        case 0: // end of row
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return dib;
        case 2: // delta
            if (length - ip < 2)
                return {};
            x += src[ip];
            y += src[ip + 1];
            ip += 2;
            break;
        default: { // literal pixels
            const size_t bytes = rle8 ? value : (value + 1u) / 2;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (length - ip < padded)
                return {};
            for (int i = 0; i < value; ++i)
                put(rle8 ? src[ip + size_t(i)]
                         : (i % 2 == 0 ? src[ip + size_t(i) / 2] >> 4
                                       : src[ip + size_t(i) / 2] & 0x0F));
            ip += padded;
            break;
        }
        }
    }
    return dib;
}

} // namespace kv_gen
