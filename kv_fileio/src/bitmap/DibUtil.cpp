/*
 * Creates, inspects, converts and resizes DIBs held in HMEMBLOCKs. Each public function parses its
 * block again with ParseDib and works through the resulting TDibInfo, so no parsed state is kept
 * between calls. Conversions pass through TScreenBitmap: DIBToBitmap reads any accepted DIB into
 * top-down 0xAARRGGBB pixels, expanding run-length rows first, and ChangeBitmapFormat writes such
 * pixels back at a chosen depth. ChangeDIBFormat and ShrinkDIB chain these two steps. New DIBs use
 * NewDib's layout: a 40-byte header, then the table, then bottom-up rows.
 */
#include "kv_fileio/DibUtil.h"

#include "DibRle.h"

#include "kv_fileio/PalmBmp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv_gen {
namespace {

constexpr size_t kHeaderSize = sizeof(BITMAPINFOHEADER);

using Reader = int (*)(const TDibInfo&, int32_t, const uint8_t*, int32_t, int32_t, int32_t,
                       uint8_t&, uint8_t&, uint8_t&, uint8_t&);

// The pixel reader of an uncompressed or bit-field DIB; null for run-length rows.
Reader ReaderFor(const TDibInfo& info) {
    // Only uncompressed and bit-field layouts can be read pixel by pixel. The six BMP_GetBits
    // readers share one signature, so the chosen reader is called through Reader.
    if (info.header.biCompression != kBiRgb && info.header.biCompression != kBiBitfields)
        return nullptr;
    switch (info.BitCount()) {
    case 1:
        return BMP_GetBits1bpp;
    case 4:
        return BMP_GetBits4bpp;
    case 8:
        return BMP_GetBits8bpp;
    case 16:
        return BMP_GetBits16bpp;
    case 24:
        return BMP_GetBits24bpp;
    case 32:
        return BMP_GetBits32bpp;
    default:
        return nullptr;
    }
}

// These are the same side bounds that ParseDib applies, so a DIB built here parses again.
bool ValidSide(int32_t side) {
    return side >= 1 && side <= kMaxDibSide;
}

bool Parse(const HMEMBLOCK& dib, TDibInfo& info) {
    return ParseDib(MemGetPtr(dib), MemGetSize(dib), info);
}

// A zeroed DIB block with a 40-byte header, `colors` table entries and rows.
HMEMBLOCK NewDib(int32_t width, int32_t height, int bitCount, uint32_t colors) {
    if (!ValidSide(width) || !ValidSide(height))
        return {};
    const size_t rowBytes = static_cast<size_t>(BMP_CbRow(width, bitCount, 32));
    HMEMBLOCK dib = MemAlloc(kHeaderSize + 4 * size_t{colors} + rowBytes * size_t(height));
    if (dib.IsNull())
        return {};
    // The height is positive here, so the rows are always bottom-up. The caller fills the table,
    // and biClrUsed makes ParseDib find exactly `colors` entries.
    BITMAPINFOHEADER h{};
    h.biSize = kHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bitCount);
    h.biCompression = kBiRgb;
    h.biSizeImage = static_cast<uint32_t>(rowBytes * size_t(height));
    h.biClrUsed = colors;
    StoreStruct(dib.Data(), h);
    return dib;
}

// Each channel takes six levels, 0, 51, ..., 255, with blue changing fastest, which gives 216
// entries. The index is 36 r + 6 g + b, so (255, 0, 51) is entry 181.
std::vector<PALETTEENTRY> HalftonePalette() {
    std::vector<PALETTEENTRY> entries;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    return entries;
}

// Used when no palette is given. It returns black and white for 1 bit, sixteen colours built from
// the levels 0, 128, 192 and 255 for 4 bits, and the 216-entry cube otherwise.
std::vector<PALETTEENTRY> DefaultPalette(int bitCount) {
    if (bitCount == 1)
        return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    if (bitCount == 4)
        return {{0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
                {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
                {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
                {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};
    return HalftonePalette();
}

} // namespace

HMEMBLOCK CreateDIB(int32_t width, int32_t height, int bitCount) {
    // Rounds the requested depth up to 1, 4, 8 or 24 bits, so 2 becomes 4 and 16 becomes 24.
    if (bitCount <= 1)
        bitCount = 1;
    else if (bitCount <= 4)
        bitCount = 4;
    else if (bitCount <= 8)
        bitCount = 8;
    else if (bitCount <= 24)
        bitCount = 24;
    else
        bitCount = 4;
    const uint32_t colors = bitCount <= 8 ? (1u << bitCount) : 0;
    HMEMBLOCK dib = NewDib(width, height, bitCount, colors);
    if (dib.IsNull())
        return {};
    // Table and rows are all 0xFF bytes. The rewritten header leaves biClrUsed at zero, which
    // ParseDib reads as the full table for 1, 4 and 8 bits, the size NewDib allocated.
    std::memset(dib.Data(), 0xFF, dib.Size());
    BITMAPINFOHEADER h{};
    h.biSize = kHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bitCount);
    StoreStruct(dib.Data(), h);
    return dib;
}

bool CreateDIBPalette(const HMEMBLOCK& dib, TPalette& outPalette) {
    TDibInfo info;
    if (!Parse(dib, info))
        return false;
    outPalette.entries.clear();
    // A direct-colour DIB has no table, so the 216-colour cube stands in for it.
    if (info.colorCount == 0) {
        outPalette.entries = HalftonePalette();
        return true;
    }
    for (uint32_t i = 0; i < info.colorCount; ++i) {
        PALETTEENTRY e{};
        info.Color(i, e.peRed, e.peGreen, e.peBlue);
        outPalette.entries.push_back(e);
    }
    return true;
}

// The palette argument is unused. Indexed pixels are resolved through the DIB's own table by the
// readers.
TScreenBitmap DIBToBitmap(const HMEMBLOCK& dib, const TPalette*) {
    TDibInfo info;
    if (!Parse(dib, info))
        return {};
    // Declared outside the branch because, after the second Parse, info points into this block. It
    // must live until the loop below ends.
    HMEMBLOCK expanded;
    if (info.header.biCompression == kBiRle8 || info.header.biCompression == kBiRle4) {
        expanded = DecodeRleDib(info);
        if (!Parse(expanded, info))
            return {};
    }
    Reader read = ReaderFor(info);
    if (read == nullptr)
        return {};
    TScreenBitmap bitmap;
    bitmap.width = info.Width();
    bitmap.height = static_cast<int32_t>(info.rows);
    bitmap.pixels.resize(size_t(bitmap.width) * info.rows);
    for (uint32_t y = 0; y < info.rows; ++y) {
        // MemoryRow maps a picture row counted from the top to its stored row, so the output is
        // top-down whatever the DIB's order. The reader's alpha is dropped and every pixel is made
        // opaque.
        const auto row = static_cast<int32_t>(info.MemoryRow(y));
        uint32_t* out = bitmap.pixels.data() + size_t(y) * size_t(bitmap.width);
        for (int32_t x = 0; x < bitmap.width; ++x) {
            uint8_t a, r, g, b;
            read(info, info.Width(), info.bits, x, row, 32, a, r, g, b);
            out[x] = 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        }
    }
    return bitmap;
}

HMEMBLOCK ChangeBitmapFormat(const TScreenBitmap& bitmap, int bitCount, uint32_t compression,
                             const TPalette* palette) {
    // Only uncompressed output is produced, and the pixel vector must hold exactly width times
    // height entries.
    if (compression != kBiRgb || bitmap.IsNull() || !ValidSide(bitmap.width) ||
        !ValidSide(bitmap.height) ||
        bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height))
        return {};
    if (!IsDibBitCount(bitCount))
        return {};
    std::vector<TPalmRGB> table;
    // An indexed depth gets a table of at most 2^bitCount entries. The table comes from the
    // caller's palette when it is non-null and not IsNull, and from DefaultPalette otherwise. A
    // longer palette is cut; a shorter one gives a shorter table and a smaller biClrUsed.
    if (bitCount <= 8) {
        const size_t limit = size_t{1} << bitCount;
        std::vector<PALETTEENTRY> entries =
            palette != nullptr && !palette->IsNull() ? palette->entries : DefaultPalette(bitCount);
        if (entries.size() > limit)
            entries.resize(limit);
        for (const auto& e : entries)
            table.push_back({e.peRed, e.peGreen, e.peBlue});
    }
    HMEMBLOCK dib = NewDib(bitmap.width, bitmap.height, bitCount, uint32_t(table.size()));
    if (dib.IsNull())
        return {};
    uint8_t* colors = dib.Data() + kHeaderSize;
    for (size_t i = 0; i < table.size(); ++i) {
        colors[4 * i] = uint8_t(table[i].blue);
        colors[4 * i + 1] = uint8_t(table[i].green);
        colors[4 * i + 2] = uint8_t(table[i].red);
    }
    uint8_t* bits = colors + 4 * table.size();
    const int32_t w = bitmap.width;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        const int32_t row = bitmap.height - 1 - y; // DIB rows run bottom-up
        const uint32_t* in = bitmap.pixels.data() + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) {
            // The input's alpha byte is ignored. Indexed depths map each pixel to the nearest
            // table entry.
            const auto r = uint8_t(in[x] >> 16), g = uint8_t(in[x] >> 8), b = uint8_t(in[x]);
            int index = 0;
            if (bitCount <= 8)
                index = BMP_RGBToColorIndex(r, g, b, table.data(), int(table.size()));
            switch (bitCount) {
            // Only odd indices set a bit at 1 bit per pixel. All other pixels keep the bits NewDib
            // allocated.
            case 1:
                if (index & 1)
                    BMP_SetBits1bpp(w, bits, x, row, 32);
                break;
            case 4:
                BMP_SetBits4bpp(w, bits, x, row, index, 32);
                break;
            case 8:
                BMP_SetBits8bpp(w, bits, x, row, index, 32);
                break;
            case 16:
                BMP_SetBits16bpp(w, bits, x, row, r, g, b, 32);
                break;
            case 24:
                BMP_SetBits24bpp(w, bits, x, row, r, g, b, 32);
                break;
            // Any depth not listed above, such as 32, is written with a zero alpha byte.
            default:
                BMP_SetBits32bpp(w, bits, x, row, 0, r, g, b, 32);
                break;
            }
        }
    }
    return dib;
}

// The depth is always 24, so no table is built and the palette has no effect.
HMEMBLOCK BitmapToDIB(const TScreenBitmap& bitmap, const TPalette* palette) {
    return ChangeBitmapFormat(bitmap, 24, kBiRgb, palette);
}

HMEMBLOCK ChangeDIBFormat(const HMEMBLOCK& dib, int bitCount, uint32_t compression) {
    TPalette palette;
    TDibInfo info;
    if (!Parse(dib, info))
        return {};
    // The source's own table becomes the target palette only for indexed sources. Otherwise an
    // empty TPalette is passed, and ChangeBitmapFormat's IsNull test decides whether
    // DefaultPalette is used. Run-length sources work because DIBToBitmap expands them first.
    if (info.colorCount != 0 && info.BitCount() <= 8)
        CreateDIBPalette(dib, palette);
    return ChangeBitmapFormat(DIBToBitmap(dib, nullptr), bitCount, compression, &palette);
}

// Keeps the top-left width-by-height pixels, clamped to the source size, as a new bottom-up DIB of
// the same depth, masks and table. ReaderFor refuses run-length sources.
HMEMBLOCK ClipDIB(const HMEMBLOCK& dib, int32_t width, int32_t height) {
    TDibInfo info;
    if (!Parse(dib, info) || ReaderFor(info) == nullptr || width < 1 || height < 1)
        return {};
    width = std::min(width, info.Width());
    height = std::min(height, static_cast<int32_t>(info.rows));
    const bool masks = info.header.biCompression == kBiBitfields;
    const size_t tableBytes = size_t{info.colorCount} * 4;
    HMEMBLOCK out = NewDib(width, height, info.BitCount(), info.colorCount);
    // A bit-field DIB needs 12 more bytes for the three masks that sit between the header and the
    // table. NewDib does not reserve them.
    if (out.IsNull() || (masks && !MemRealloc(out, out.Size() + 12)))
        return {};
    uint8_t* p = out.Data();
    size_t offset = kHeaderSize;
    if (masks) {
        auto h = LoadStruct<BITMAPINFOHEADER>(p);
        h.biCompression = kBiBitfields;
        StoreStruct(p, h);
        StoreStruct(p + offset, info.redMask);
        StoreStruct(p + offset + 4, info.greenMask);
        StoreStruct(p + offset + 8, info.blueMask);
        offset += 12;
    }
    for (uint32_t i = 0; i < info.colorCount; ++i)
        info.Color(i, p[offset + 4 * i + 2], p[offset + 4 * i + 1], p[offset + 4 * i]);
    uint8_t* bits = p + offset + tableBytes;
    const size_t outRow = static_cast<size_t>(BMP_CbRow(width, info.BitCount(), 32));
    const size_t usedBits = size_t(width) * size_t(info.BitCount());
    for (int32_t y = 0; y < height; ++y) {
        // Picture row y, counted from the top, goes to output memory row height - 1 - y. For
        // example, a 1-bit row of width 10 has usedBits 10: two bytes are copied, then byte 1
        // keeps only its top two bits (mask 0xC0).
        const uint8_t* src = info.bits + size_t(info.MemoryRow(uint32_t(y))) * info.rowBytes;
        uint8_t* dst = bits + size_t(height - 1 - y) * outRow;
        std::memcpy(dst, src, (usedBits + 7) / 8);
        if (usedBits % 8 != 0) // clear the pixels cut off in the last byte
            dst[usedBits / 8] &= static_cast<uint8_t>(0xFF << (8 - usedBits % 8));
    }
    return out;
}

// Resamples with a box filter to width by height, converting first to 24-bit uncompressed when
// needed. converted lives beside info for the same reason as in DIBToBitmap. A larger target also
// works, because each source pixel then spreads over several destination pixels.
HMEMBLOCK ShrinkDIB(const HMEMBLOCK& dibHandle, int32_t width, int32_t height) {
    TDibInfo info;
    if (!Parse(dibHandle, info) || !ValidSide(width) || !ValidSide(height))
        return {};
    HMEMBLOCK converted;
    if (info.BitCount() != 24 || info.header.biCompression != kBiRgb) {
        converted = ChangeDIBFormat(dibHandle, 24, kBiRgb);
        if (!Parse(converted, info))
            return {};
    }
    HMEMBLOCK out = NewDib(width, height, 24, 0);
    if (out.IsNull())
        return {};
    const uint64_t sw = uint64_t(info.Width()), sh = info.rows;
    const uint64_t dw = uint64_t(width), dh = uint64_t(height);
    // In units of 1 / (sw * sh) of a destination pixel: source column sx spans
    // [sx * dw, (sx + 1) * dw) and destination column dx spans [dx * sw,
    // (dx + 1) * sw); the overlap is the share of the source pixel that lands
    // in the destination pixel. Rows likewise.
    struct Span {
        uint32_t dx;
        uint64_t weight;
    };
    // Take sw 3 and dw 2. Source column 0 gives weight 2 to column 0, column 1 gives weight 1 to
    // each column, and column 2 gives weight 2 to column 1. Each destination column therefore
    // totals 3, which is sw. Rows total sh in the same way, so the weights of each destination
    // pixel sum to sw * sh, the divisor below.
    std::vector<std::vector<Span>> columns(sw);
    for (uint64_t sx = 0; sx < sw; ++sx) {
        const uint64_t x0 = sx * dw, x1 = x0 + dw;
        for (uint64_t dx = x0 / sw; dx < dw && dx * sw < x1; ++dx)
            columns[sx].push_back(
                {uint32_t(dx), std::min(x1, (dx + 1) * sw) - std::max(x0, dx * sw)});
    }
    std::vector<uint64_t> sums(dw * 3);
    uint8_t* outBits = out.Data() + kHeaderSize;
    const size_t outRow = static_cast<size_t>(BMP_CbRow(width, 24, 32));
    for (uint64_t dy = 0; dy < dh; ++dy) {
        std::fill(sums.begin(), sums.end(), 0);
        const uint64_t y0 = dy * sh, y1 = y0 + sh;
        for (uint64_t sy = y0 / dh; sy < sh && sy * dh < y1; ++sy) {
            const uint64_t wy = std::min(y1, (sy + 1) * dh) - std::max(y0, sy * dh);
            const uint8_t* src = info.bits + size_t(info.MemoryRow(uint32_t(sy))) * info.rowBytes;
            for (uint64_t sx = 0; sx < sw; ++sx) {
                const uint8_t* px = src + sx * 3;
                for (const Span& s : columns[sx]) {
                    const uint64_t w = s.weight * wy;
                    // Channels are summed in their stored blue, green, red order and written back
                    // in that order.
                    sums[s.dx * 3] += px[0] * w;
                    sums[s.dx * 3 + 1] += px[1] * w;
                    sums[s.dx * 3 + 2] += px[2] * w;
                }
            }
        }
        // Destination row dy from the top goes to memory row dh - 1 - dy. The division truncates,
        // and the min with 255 caps the byte.
        uint8_t* dst = outBits + size_t(dh - 1 - dy) * outRow;
        for (size_t i = 0; i < sums.size(); ++i)
            dst[i] = static_cast<uint8_t>(std::min<uint64_t>(255, sums[i] / (sw * sh)));
    }
    return out;
}

// Enlarges the canvas without scaling. The old picture sits at the top-left, and each new byte is
// 0xFF. Both sides must be at least as large as before and at least one must be larger. Run-length
// sources are refused.
HMEMBLOCK ResizeDIB(const HMEMBLOCK& dib, int32_t width, int32_t height) {
    TDibInfo info;
    if (!Parse(dib, info) || ReaderFor(info) == nullptr)
        return {};
    const int32_t oldWidth = info.Width(), oldHeight = static_cast<int32_t>(info.rows);
    if (width < oldWidth || height < oldHeight || (width == oldWidth && height == oldHeight))
        return {};
    // Clipping to the full size copies the DIB with a 40-byte header and bottom-up rows, so its
    // rows can be addressed directly. prefix then covers the header, any masks and the table,
    // which are copied unchanged.
    HMEMBLOCK canvas = ClipDIB(dib, oldWidth, oldHeight); // own header, bottom-up rows
    TDibInfo small;
    if (!Parse(canvas, small))
        return {};
    const size_t prefix = size_t(small.bits - canvas.Data());
    const size_t newRow = static_cast<size_t>(BMP_CbRow(width, small.BitCount(), 32));
    if (!ValidSide(width) || !ValidSide(height))
        return {};
    HMEMBLOCK out = MemAlloc(prefix + newRow * size_t(height));
    if (out.IsNull())
        return {};
    std::memcpy(out.Data(), canvas.Data(), prefix);
    auto h = LoadStruct<BITMAPINFOHEADER>(out.Data());
    h.biWidth = width;
    h.biHeight = height;
    h.biSizeImage = static_cast<uint32_t>(newRow * size_t(height));
    StoreStruct(out.Data(), h);
    uint8_t* bits = out.Data() + prefix;
    std::memset(bits, 0xFF, newRow * size_t(height));
    // Picture row y from the top sits at memory row height - 1 - y, and the
    // 0xFF bytes right of it stay: the picture's own padding bits are dropped.
    const size_t usedBits = size_t(oldWidth) * size_t(small.BitCount());
    for (int32_t y = 0; y < oldHeight; ++y) {
        const uint8_t* src = small.bits + size_t(oldHeight - 1 - y) * small.rowBytes;
        uint8_t* dst = bits + size_t(height - 1 - y) * newRow;
        std::memcpy(dst, src, usedBits / 8);
        // At 4 bits and width 3, usedBits is 12. One byte is copied, then byte 1 keeps its top
        // nibble (keep 0xF0) and its low nibble becomes 0xF.
        if (usedBits % 8 != 0) {
            const auto keep = static_cast<uint8_t>(0xFF << (8 - usedBits % 8));
            dst[usedBits / 8] = static_cast<uint8_t>((src[usedBits / 8] & keep) | ~keep);
        }
    }
    return out;
}

int32_t DIBWidth(const HMEMBLOCK& dib) {
    TDibInfo info;
    // Returns 0 for a block that does not parse. DIBHeight likewise gives the row count, which is
    // positive for either row order.
    return Parse(dib, info) ? info.Width() : 0;
}

int32_t DIBHeight(const HMEMBLOCK& dib) {
    TDibInfo info;
    return Parse(dib, info) ? static_cast<int32_t>(info.rows) : 0;
}

uint8_t* FindDIBBits(HMEMBLOCK& dib) {
    TDibInfo info;
    // The pointer is rebuilt from the mutable block's Data so that it is not const, using the
    // offset the parse found.
    return Parse(dib, info) ? dib.Data() + (info.bits - dib.Data()) : nullptr;
}

const uint8_t* FindDIBBits(const HMEMBLOCK& dib) {
    TDibInfo info;
    return Parse(dib, info) ? info.bits : nullptr;
}

uint32_t PaletteSize(const HMEMBLOCK& dib) {
    TDibInfo info;
    if (!Parse(dib, info))
        return 0;
    // The entry count is multiplied by the entry width: 3 bytes for a core header, 4 otherwise.
    return info.colorCount * (info.coreHeader ? 3u : 4u);
}

uint32_t DIBNumColors(const HMEMBLOCK& dib) {
    TDibInfo info;
    return Parse(dib, info) ? info.colorCount : 0;
}

HMEMBLOCK CopyHandle(const HMEMBLOCK& handle) {
    return MemDuplicate(handle);
}

// Allocates room for an uncompressed DIB shaped like the given header. The copy gets a 40-byte
// size, kBiRgb compression and a recomputed biSizeImage, and it keeps the sign of the height. Only
// the header is written into the block.
HMEMBLOCK AllocRoomForDIB(const BITMAPINFOHEADER& header) {
    BITMAPINFOHEADER h = header;
    h.biSize = kHeaderSize;
    h.biCompression = kBiRgb;
    const int32_t rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!ValidSide(h.biWidth) || !ValidSide(rows))
        return {};
    if (!IsDibBitCount(h.biBitCount))
        return {};
    // The table holds biClrUsed entries, or the full table of an indexed depth when biClrUsed is
    // zero. More than 256 entries is refused.
    uint32_t colors = h.biClrUsed;
    if (colors == 0 && h.biBitCount <= 8)
        colors = 1u << h.biBitCount;
    if (colors > 256)
        return {};
    const uint64_t rowsSize = uint64_t(BMP_CbRow(h.biWidth, h.biBitCount, 32)) * uint64_t(rows);
    if (rowsSize > UINT32_MAX)
        return {};
    h.biSizeImage = static_cast<uint32_t>(rowsSize);
    HMEMBLOCK dib = MemAlloc(kHeaderSize + 4 * size_t{colors} + size_t(rowsSize));
    if (!dib.IsNull())
        StoreStruct(dib.Data(), h);
    return dib;
}

int PalEntriesOnDevice() {
    // Always reports zero entries.
    return 0;
}

} // namespace kv_gen
