/*
 * Decodes an in-memory DIB with a 12-byte core header or an info header of 40 bytes or more into a
 * TDibInfo whose pointers point back into the caller's buffer, and looks up its colour-table
 * entries. ParseDib checks each offset and size against the buffer length before recording it, so
 * readers can rely on colors, colorCount, bits, rows and rowBytes. Color uses the coreHeader flag
 * that ParseDib sets to know the entry width. The buffer must outlive the TDibInfo.
 */
#include "kv_fileio/DibInfo.h"

#include "kv_fileio/PalmBmp.h"

namespace kv_gen {

// Entries are stored as blue, green, red, plus a reserved byte unless the header is the core form.
// An index at or past colorCount yields black instead of reading past the table.
void TDibInfo::Color(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const {
    if (index >= colorCount) {
        red = green = blue = 0;
        return;
    }
    const uint8_t* entry = colors + index * (coreHeader ? 3u : 4u);
    blue = entry[0];
    green = entry[1];
    red = entry[2];
}

bool ParseDib(const uint8_t* data, size_t size, TDibInfo& info) {
    // Resetting first means a false return never leaves fields from an earlier parse.
    info = TDibInfo{};
    if (data == nullptr || size < 4)
        return false;
    uint32_t headerSize = LoadStruct<uint32_t>(data);
    BITMAPINFOHEADER& h = info.header;
    // The core header has only size, width, height, planes and depth, so the other info-header
    // fields keep their zeroes from the reset.
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        if (size < sizeof(BITMAPCOREHEADER))
            return false;
        auto core = LoadStruct<BITMAPCOREHEADER>(data);
        h.biSize = core.bcSize;
        h.biWidth = core.bcWidth;
        h.biHeight = core.bcHeight;
        h.biPlanes = core.bcPlanes;
        h.biBitCount = core.bcBitCount;
        info.coreHeader = true;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= size) {
        h = LoadStruct<BITMAPINFOHEADER>(data);
    } else {
        return false;
    }

    if (!IsDibBitCount(h.biBitCount))
        return false;
    // The sign of the height gives the row order, with negative meaning top-down, so both signs
    // are bounded. A zero width or height is refused.
    if (h.biWidth < 1 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight < -kMaxDibSide ||
        h.biHeight > kMaxDibSide)
        return false;
    info.rows = static_cast<uint32_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    info.rowBytes = static_cast<uint32_t>(BMP_CbRow(h.biWidth, h.biBitCount, 32));

    size_t offset = headerSize;
    switch (h.biCompression) {
    case kBiRgb:
        if (h.biBitCount == 16) {
            info.redMask = 0x7C00, info.greenMask = 0x03E0, info.blueMask = 0x001F;
        } else if (h.biBitCount == 32) {
            info.redMask = 0xFF0000, info.greenMask = 0xFF00, info.blueMask = 0xFF;
        }
        break;
    // The masks are read at bytes 40 to 51 in both layouts. A 40-byte header is followed by them,
    // while a larger header holds them inside itself.
    case kBiBitfields:
        if ((h.biBitCount != 16 && h.biBitCount != 32) || info.coreHeader)
            return false;
        // A 40-byte header is followed by the three masks; larger headers hold them.
        if (size < sizeof(BITMAPINFOHEADER) + 12)
            return false;
        info.redMask = LoadStruct<uint32_t>(data + 40);
        info.greenMask = LoadStruct<uint32_t>(data + 44);
        info.blueMask = LoadStruct<uint32_t>(data + 48);
        if (headerSize == sizeof(BITMAPINFOHEADER))
            offset += 12;
        break;
    case kBiRle8:
    case kBiRle4:
        // Run-length data must match its depth, 8 bits for kBiRle8 and 4 for kBiRle4, and must be
        // stored bottom-up.
        if (info.coreHeader || h.biBitCount != (h.biCompression == kBiRle8 ? 8 : 4) ||
            h.biHeight < 0)
            return false;
        break;
    default:
        return false;
    }

    // Colour table: the colours-used field when set, else the full table of
    // an indexed depth.
    uint64_t colors = h.biClrUsed;
    // For example, an 8-bit info header with biClrUsed 0 gets 256 entries, or 1024 bytes. The
    // 64-bit product keeps a huge biClrUsed times 4 from wrapping.
    if (colors == 0 && h.biBitCount <= 8)
        colors = 1u << h.biBitCount;
    if (info.coreHeader)
        colors = h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
    uint64_t tableBytes = colors * (info.coreHeader ? 3 : 4);
    if (offset > size || tableBytes > size - offset)
        return false;
    info.colors = data + offset;
    info.colorCount = static_cast<uint32_t>(colors);
    offset += static_cast<size_t>(tableBytes);

    // Uncompressed rows must all fit, while run-length rows need only the declared biSizeImage.
    // bitsSize keeps every byte after the table, which may be more than needed.
    uint64_t needed = uint64_t{info.rowBytes} * info.rows;
    if (h.biCompression == kBiRle8 || h.biCompression == kBiRle4)
        needed = h.biSizeImage;
    if (needed > size - offset)
        return false;
    info.bits = data + offset;
    info.bitsSize = size - offset;
    return true;
}

} // namespace kv_gen
