/*
 * Converts between handheld bitmap rows and DIBs using the fixed handheld palettes defined here.
 * Handheld rows have 1, 2, 4 or 8 bits per pixel and a row alignment given in bits.
 * ConvertPalmBitmap wraps handheld rows in a new DIB, writing the table with SetPalette and
 * widening 2-bit data through Convert2to4bits. ConvertWindowsBitmap goes the other way, mapping
 * each DIB pixel to the nearest entry of a chosen palette. FlipBitmap reverses the row order of a
 * buffer in place.
 */
#include "kv_fileio/PalmBmp.h"

#include <algorithm>
#include <cstring>

namespace kv_gen {

CPalmBmp::~CPalmBmp() = default;

// Index 0 is white and index 1 is black, so a set bit is a black pixel.
const TPalmRGB CPalmBmp::PalmPalette1bpp[2] = {{255, 255, 255}, {0, 0, 0}};

// Only the first four entries are handheld greys; all sixteen become the
// colour table of the 4-bit DIB made from 2-bit data.
const TPalmRGB CPalmBmp::PalmPalette2bpp[16] = {
    {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
};

// Grey ramp 255 - 17 i.
const TPalmRGB CPalmBmp::PalmPalette4bpp[16] = {
    {255, 255, 255}, {238, 238, 238}, {221, 221, 221}, {204, 204, 204},
    {187, 187, 187}, {170, 170, 170}, {153, 153, 153}, {136, 136, 136},
    {119, 119, 119}, {102, 102, 102}, {85, 85, 85},    {68, 68, 68},
    {51, 51, 51},    {34, 34, 34},    {17, 17, 17},    {0, 0, 0},
};

// White is at index 0 and black at index 15; the entries between are full and half-intensity
// colours and one light grey.
const TPalmRGB CPalmBmp::PalmPalette4bppColor[16] = {
    {255, 255, 255}, {128, 128, 128}, {128, 0, 0},   {128, 128, 0},   {0, 128, 0}, {0, 128, 128},
    {0, 0, 128},     {128, 0, 128},   {255, 0, 255}, {192, 192, 192}, {255, 0, 0}, {255, 255, 0},
    {0, 255, 0},     {0, 255, 255},   {0, 0, 255},   {0, 0, 0},
};

// The handheld 8-bit system palette: a 6-level colour cube in red, blue,
// green order (levels 255, 204, ..., 0; black left out at the end), ten
// greys, five extra colours, then black.
const TPalmRGB CPalmBmp::PalmPalette8bpp[256] = {
    {255, 255, 255}, {255, 204, 255}, {255, 153, 255}, {255, 102, 255}, {255, 51, 255},
    {255, 0, 255},   {255, 255, 204}, {255, 204, 204}, {255, 153, 204}, {255, 102, 204},
    {255, 51, 204},  {255, 0, 204},   {255, 255, 153}, {255, 204, 153}, {255, 153, 153},
    {255, 102, 153}, {255, 51, 153},  {255, 0, 153},   {204, 255, 255}, {204, 204, 255},
    {204, 153, 255}, {204, 102, 255}, {204, 51, 255},  {204, 0, 255},   {204, 255, 204},
    {204, 204, 204}, {204, 153, 204}, {204, 102, 204}, {204, 51, 204},  {204, 0, 204},
    {204, 255, 153}, {204, 204, 153}, {204, 153, 153}, {204, 102, 153}, {204, 51, 153},
    {204, 0, 153},   {153, 255, 255}, {153, 204, 255}, {153, 153, 255}, {153, 102, 255},
    {153, 51, 255},  {153, 0, 255},   {153, 255, 204}, {153, 204, 204}, {153, 153, 204},
    {153, 102, 204}, {153, 51, 204},  {153, 0, 204},   {153, 255, 153}, {153, 204, 153},
    {153, 153, 153}, {153, 102, 153}, {153, 51, 153},  {153, 0, 153},   {102, 255, 255},
    {102, 204, 255}, {102, 153, 255}, {102, 102, 255}, {102, 51, 255},  {102, 0, 255},
    {102, 255, 204}, {102, 204, 204}, {102, 153, 204}, {102, 102, 204}, {102, 51, 204},
    {102, 0, 204},   {102, 255, 153}, {102, 204, 153}, {102, 153, 153}, {102, 102, 153},
    {102, 51, 153},  {102, 0, 153},   {51, 255, 255},  {51, 204, 255},  {51, 153, 255},
    {51, 102, 255},  {51, 51, 255},   {51, 0, 255},    {51, 255, 204},  {51, 204, 204},
    {51, 153, 204},  {51, 102, 204},  {51, 51, 204},   {51, 0, 204},    {51, 255, 153},
    {51, 204, 153},  {51, 153, 153},  {51, 102, 153},  {51, 51, 153},   {51, 0, 153},
    {0, 255, 255},   {0, 204, 255},   {0, 153, 255},   {0, 102, 255},   {0, 51, 255},
    {0, 0, 255},     {0, 255, 204},   {0, 204, 204},   {0, 153, 204},   {0, 102, 204},
    {0, 51, 204},    {0, 0, 204},     {0, 255, 153},   {0, 204, 153},   {0, 153, 153},
    {0, 102, 153},   {0, 51, 153},    {0, 0, 153},     {255, 255, 102}, {255, 204, 102},
    {255, 153, 102}, {255, 102, 102}, {255, 51, 102},  {255, 0, 102},   {255, 255, 51},
    {255, 204, 51},  {255, 153, 51},  {255, 102, 51},  {255, 51, 51},   {255, 0, 51},
    {255, 255, 0},   {255, 204, 0},   {255, 153, 0},   {255, 102, 0},   {255, 51, 0},
    {255, 0, 0},     {204, 255, 102}, {204, 204, 102}, {204, 153, 102}, {204, 102, 102},
    {204, 51, 102},  {204, 0, 102},   {204, 255, 51},  {204, 204, 51},  {204, 153, 51},
    {204, 102, 51},  {204, 51, 51},   {204, 0, 51},    {204, 255, 0},   {204, 204, 0},
    {204, 153, 0},   {204, 102, 0},   {204, 51, 0},    {204, 0, 0},     {153, 255, 102},
    {153, 204, 102}, {153, 153, 102}, {153, 102, 102}, {153, 51, 102},  {153, 0, 102},
    {153, 255, 51},  {153, 204, 51},  {153, 153, 51},  {153, 102, 51},  {153, 51, 51},
    {153, 0, 51},    {153, 255, 0},   {153, 204, 0},   {153, 153, 0},   {153, 102, 0},
    {153, 51, 0},    {153, 0, 0},     {102, 255, 102}, {102, 204, 102}, {102, 153, 102},
    {102, 102, 102}, {102, 51, 102},  {102, 0, 102},   {102, 255, 51},  {102, 204, 51},
    {102, 153, 51},  {102, 102, 51},  {102, 51, 51},   {102, 0, 51},    {102, 255, 0},
    {102, 204, 0},   {102, 153, 0},   {102, 102, 0},   {102, 51, 0},    {102, 0, 0},
    {51, 255, 102},  {51, 204, 102},  {51, 153, 102},  {51, 102, 102},  {51, 51, 102},
    {51, 0, 102},    {51, 255, 51},   {51, 204, 51},   {51, 153, 51},   {51, 102, 51},
    {51, 51, 51},    {51, 0, 51},     {51, 255, 0},    {51, 204, 0},    {51, 153, 0},
    {51, 102, 0},    {51, 51, 0},     {51, 0, 0},      {0, 255, 102},   {0, 204, 102},
    {0, 153, 102},   {0, 102, 102},   {0, 51, 102},    {0, 0, 102},     {0, 255, 51},
    {0, 204, 51},    {0, 153, 51},    {0, 102, 51},    {0, 51, 51},     {0, 0, 51},
    {0, 255, 0},     {0, 204, 0},     {0, 153, 0},     {0, 102, 0},     {0, 51, 0},
    {17, 17, 17},    {34, 34, 34},    {68, 68, 68},    {85, 85, 85},    {119, 119, 119},
    {136, 136, 136}, {170, 170, 170}, {187, 187, 187}, {221, 221, 221}, {238, 238, 238},
    {192, 192, 192}, {128, 0, 0},     {128, 0, 128},   {0, 128, 0},     {0, 128, 128},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},
};

namespace {

constexpr size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

// The alignment is counted in bits, must be a whole number of bytes and can be at most 64.
bool ValidAlign(int32_t alignBits) {
    return alignBits > 0 && alignBits <= 64 && alignBits % 8 == 0;
}

// These are the bounds ParseDib uses. A negative height is accepted, and only its magnitude counts
// rows.
bool ValidSize(int32_t width, int32_t height) {
    return width >= 1 && width <= kMaxDibSide && height != 0 && height >= -kMaxDibSide &&
           height <= kMaxDibSide;
}

} // namespace

// Writes count entries as blue, green, red, 0 and returns the count, or returns 0 for an unknown
// depth. Depth 2 writes all 16 entries because 2-bit data becomes a 4-bit DIB. colourTable must
// hold 4 * count bytes.
int CPalmBmp::SetPalette(uint8_t* colourTable, int depth, int colour) {
    const TPalmRGB* palette = nullptr;
    int count = 0;
    switch (depth) {
    case 1:
        palette = PalmPalette1bpp, count = 2;
        break;
    case 2:
        palette = PalmPalette2bpp, count = 16;
        break;
    case 4:
        palette = colour != 0 ? PalmPalette4bppColor : PalmPalette4bpp, count = 16;
        break;
    case 8:
        palette = PalmPalette8bpp, count = 256;
        break;
    default:
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        uint8_t* entry = colourTable + 4 * i;
        entry[0] = static_cast<uint8_t>(palette[i].blue);
        entry[1] = static_cast<uint8_t>(palette[i].green);
        entry[2] = static_cast<uint8_t>(palette[i].red);
        entry[3] = 0;
    }
    return count;
}

int CPalmBmp::ConvertPalmBitmap(const uint8_t* palmBits, size_t palmBitsSize, int32_t height,
                                int32_t width, int32_t depth, int32_t alignBits,
                                HMEMBLOCK& outHandle) {
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        return 0;
    if (palmBits == nullptr || !ValidAlign(alignBits) || !ValidSize(width, height))
        return 0;
    // 2-bit data is stored as 4 bits per pixel. Its values stay 0 to 3 and so index the first four
    // greys.
    const int32_t dibDepth = depth == 2 ? 4 : depth;
    const uint32_t colours = 1u << dibDepth;
    const int32_t rows = height < 0 ? -height : height;
    const size_t palmRow = static_cast<size_t>(BMP_CbRow(width, depth, alignBits));
    const size_t dibRow = static_cast<size_t>(BMP_CbRow(width, dibDepth, 32));
    // Dividing instead of multiplying palmRow by rows avoids overflow.
    if (palmBitsSize / palmRow < static_cast<size_t>(rows))
        return 0;

    const size_t imageSize = dibRow * static_cast<size_t>(rows);
    HMEMBLOCK block = MemAlloc(kInfoHeaderSize + 4 * colours + imageSize);
    if (block.IsNull())
        return 0;
    uint8_t* data = MemGetPtr(block);
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = width;
    // The height's sign carries over, so the rows keep their stored order and nothing is flipped.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<uint16_t>(dibDepth);
    header.biCompression = kBiRgb;
    header.biSizeImage = static_cast<uint32_t>(imageSize);
    header.biClrUsed = colours;
    StoreStruct(data, header);
    // Handheld 4-bit data always gets the grey table.
    SetPalette(data + kInfoHeaderSize, depth, 0);

    uint8_t* bits = data + kInfoHeaderSize + 4 * colours;
    if (depth == 2) {
        Convert2to4bits(palmBits, bits, rows, width, alignBits, 32);
    } else {
        // Each row copies as many bytes as the shorter stride holds. Any extra DIB padding keeps
        // the bytes MemAlloc gave it.
        const size_t copy = std::min(palmRow, dibRow);
        for (int32_t i = 0; i < rows; ++i)
            std::memcpy(bits + dibRow * i, palmBits + palmRow * i, copy);
    }
    // The pointer from MemGetPtr is released before ownership moves to the caller. The function
    // returns 1 on success and 0 on failure.
    MemReleasePtr(block);
    outHandle = std::move(block);
    return 1;
}

// Writes the DIB's pixels into palmBits at the stride given by alignBits. Format 0 selects 1 bit,
// 1 selects 2-bit grey, 2 selects 4-bit grey, 3 selects 4-bit colour and 4 selects 8 bits.
int CPalmBmp::ConvertWindowsBitmap(const HMEMBLOCK& dib, uint8_t* palmBits, size_t palmBitsSize,
                                   int format, int32_t alignBits) {
    TDibInfo info;
    if (!ParseDib(MemGetPtr(dib), MemGetSize(dib), info) || palmBits == nullptr ||
        !ValidAlign(alignBits))
        return 0;
    using Reader = int (*)(const TDibInfo&, int32_t, const uint8_t*, int32_t, int32_t, int32_t,
                           uint8_t&, uint8_t&, uint8_t&, uint8_t&);
    Reader read = nullptr;
    // This is the same reader choice as ReaderFor in DibUtil. Run-length DIBs are refused.
    if (info.header.biCompression == kBiRgb || info.header.biCompression == kBiBitfields) {
        switch (info.BitCount()) {
        case 1:
            read = BMP_GetBits1bpp;
            break;
        case 4:
            read = BMP_GetBits4bpp;
            break;
        case 8:
            read = BMP_GetBits8bpp;
            break;
        case 16:
            read = BMP_GetBits16bpp;
            break;
        case 24:
            read = BMP_GetBits24bpp;
            break;
        case 32:
            read = BMP_GetBits32bpp;
            break;
        }
    }
    if (read == nullptr)
        return 0;

    int depth = 0, count = 0;
    const TPalmRGB* palette = nullptr;
    switch (format) {
    case 0:
        depth = 1, palette = PalmPalette1bpp, count = 2;
        break;
    case 1:
        // Only the four greys at the start of the 16-entry table are candidates at 2 bits.
        depth = 2, palette = PalmPalette2bpp, count = 4;
        break;
    case 2:
        depth = 4, palette = PalmPalette4bpp, count = 16;
        break;
    case 3:
        depth = 4, palette = PalmPalette4bppColor, count = 16;
        break;
    case 4:
        depth = 8, palette = PalmPalette8bpp, count = 256;
        break;
    default:
        return 0;
    }
    const int32_t width = info.Width();
    const size_t palmRow = static_cast<size_t>(BMP_CbRow(width, depth, alignBits));
    // The buffer must hold every source row at the handheld stride. Dividing avoids overflow.
    if (palmBitsSize / palmRow < info.rows)
        return 0;

    for (uint32_t y = 0; y < info.rows; ++y) {
        const auto srcRow = static_cast<int32_t>(info.MemoryRow(y));
        // Source rows are read top-down through MemoryRow and written in that order, so the
        // handheld rows come out top-down.
        const auto dstRow = static_cast<int32_t>(y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t alpha, red, green, blue;
            read(info, width, info.bits, x, srcRow, 32, alpha, red, green, blue);
            int index = BMP_RGBToColorIndex(red, green, blue, palette, count);
            switch (depth) {
            case 1:
                // Only black pixels set a bit. White pixels keep whatever palmBits held, so the
                // buffer must start cleared for them to read as white.
                if (index == 1)
                    BMP_SetBits1bpp(width, palmBits, x, dstRow, alignBits);
                break;
            case 2:
                BMP_SetBits2bpp(width, palmBits, x, dstRow, index, alignBits);
                break;
            case 4:
                BMP_SetBits4bpp(width, palmBits, x, dstRow, index, alignBits);
                break;
            default:
                BMP_SetBits8bpp(width, palmBits, x, dstRow, index, alignBits);
                break;
            }
        }
    }
    return 1;
}

// Each source byte holds four 2-bit pixels, high bits first, and becomes two bytes of two 4-bit
// pixels. For example, 0xE4 (pixels 3, 2, 1, 0) becomes 0x32 and 0x10. Both strides bound the
// loop, so neither row is overrun.
void CPalmBmp::Convert2to4bits(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t width,
                               int32_t srcAlignBits, int32_t dstAlignBits) {
    const size_t srcRow = static_cast<size_t>(BMP_CbRow(width, 2, srcAlignBits));
    const size_t dstRow = static_cast<size_t>(BMP_CbRow(width, 4, dstAlignBits));
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* s = src + srcRow * r;
        uint8_t* d = dst + dstRow * r;
        for (size_t i = 0; i < srcRow && 2 * i < dstRow; ++i) {
            const uint8_t b = s[i];
            d[2 * i] = static_cast<uint8_t>(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
            if (2 * i + 1 < dstRow)
                d[2 * i + 1] = static_cast<uint8_t>(((b >> 2) & 3) << 4 | (b & 3));
        }
    }
}

// Reverses the row order by swapping the first and last rows, then moving inwards. For five rows,
// 0 swaps with 4 and 1 with 3, and row 2 stays. Bytes after the last whole row are untouched.
void CPalmBmp::FlipBitmap(uint8_t* bits, size_t rowBytes, size_t totalBytes) {
    // A zero stride would divide by zero below.
    if (rowBytes == 0)
        return;
    const size_t rows = totalBytes / rowBytes;
    for (size_t top = 0, bottom = rows; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(bits + top * rowBytes, bits + (top + 1) * rowBytes,
                         bits + (bottom - 1) * rowBytes);
}

} // namespace kv_gen
