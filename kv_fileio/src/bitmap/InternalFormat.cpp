/*
 * Converts between an uncompressed DIB and a compact internal block. The block holds a version
 * byte, then little-endian width, height and image size, then a depth byte, a colour table of
 * fixed size for 1, 4 or 8 bits, a 32-bit packed length, and the rows packed by CCompression. Both
 * directions use a per-thread coder, whose output is copied out before its next call. Each exit
 * releases the pointer taken with MemGetPtr: explicitly in one direction, through a scope guard in
 * the other.
 */
#include "kv_fileio/InternalFormat.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/Compression.h"
#include "kv_fileio/DibInfo.h"
#include "kv_fileio/PalmBmp.h"

#include <cstring>

namespace kv_gen {
namespace {

// Fixed by the info-header layout: biSize, biWidth, biHeight, biPlanes, biBitCount and
// biCompression take 4 + 4 + 4 + 2 + 2 + 4 bytes before it.
constexpr size_t kImageSizeField = 20; // offset of biSizeImage in the info header

// Each thread gets its own coder, so that pictures may be converted on
// several threads; the buffer lives as long as the thread.
CCompression& ThreadCompression() {
    thread_local CCompression compression;
    return compression;
}

uint32_t Load32(const uint8_t* p) {
    return LoadLE<uint32_t>(p);
}

void Store32(uint8_t* p, uint32_t v) {
    StoreLE(p, v);
}

} // namespace

// The number of table entries stored for each depth. Other depths store no table.
uint32_t InternalColorCount(int bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

HMEMBLOCK ConvertDibToInternalFormat(HMEMBLOCK& dibHandle) {
    uint8_t* dib = MemGetPtr(dibHandle);
    TDibInfo info;
    // Bit-field and run-length DIBs are refused.
    if (!ParseDib(dib, MemGetSize(dibHandle), info) || info.header.biCompression != kBiRgb) {
        MemReleasePtr(dibHandle);
        return {};
    }
    const int bitCount = info.BitCount();
    const uint32_t n = InternalColorCount(bitCount);
    const uint64_t rowsSize = uint64_t{info.rowBytes} * info.rows;
    uint64_t imageSize = info.coreHeader ? 0 : info.header.biSizeImage;
    // A zero biSizeImage is replaced by the computed size and also written back into the caller's
    // DIB header. Core headers lack this field and are left unchanged.
    if (imageSize == 0) {
        imageSize = rowsSize;
        if (!info.coreHeader && imageSize <= UINT32_MAX)
            Store32(dib + kImageSizeField, static_cast<uint32_t>(imageSize));
    }
    // The size must cover every row, lie within the data and fit the 32-bit field.
    if (imageSize < rowsSize || imageSize > info.bitsSize || imageSize > UINT32_MAX) {
        MemReleasePtr(dibHandle);
        return {};
    }

    const uint8_t* packed = nullptr;
    size_t packedLength = 0;
    // packed points into the coder's buffer and stays valid only until the coder's next call on
    // this thread, so it is copied below.
    if (!ThreadCompression().Compress(info.bits, static_cast<size_t>(imageSize), packed,
                                      packedLength) ||
        packedLength > UINT32_MAX) {
        MemReleasePtr(dibHandle);
        return {};
    }
    const size_t tableOffset = kInternalHeaderSize;
    const size_t lengthOffset = tableOffset + 4 * size_t{n};
    HMEMBLOCK result = MemAlloc(lengthOffset + 4 + packedLength);
    if (result.IsNull()) {
        MemReleasePtr(dibHandle);
        return {};
    }
    uint8_t* p = MemGetPtr(result);
    p[0] = kInternalFormatVersion;
    Store32(p + 1, static_cast<uint32_t>(info.header.biWidth));
    Store32(p + 5, static_cast<uint32_t>(info.header.biHeight));
    Store32(p + 9, static_cast<uint32_t>(imageSize));
    p[13] = static_cast<uint8_t>(bitCount);
    // Entries past a short table stay zero (the block is zero-filled).
    for (uint32_t i = 0; i < n && i < info.colorCount; ++i) {
        uint8_t* entry = p + tableOffset + 4 * i;
        info.Color(i, entry[2], entry[1], entry[0]);
    }
    Store32(p + lengthOffset, static_cast<uint32_t>(packedLength));
    std::memcpy(p + lengthOffset + 4, packed, packedLength);
    MemReleasePtr(result);
    MemReleasePtr(dibHandle);
    return result;
}

HMEMBLOCK ConvertInternalFormatToDib(const HMEMBLOCK& handle) {
    const uint8_t* p = MemGetPtr(handle);
    const size_t size = MemGetSize(handle);
    struct Release {
        const HMEMBLOCK& h;
        ~Release() { MemReleasePtr(h); }
    } release{handle};
    // The checks run in order so that no read passes the block: first the header, then the table
    // and length field, then the packed data.
    if (p == nullptr || size < kInternalHeaderSize || p[0] != kInternalFormatVersion)
        return {};
    const auto width = static_cast<int32_t>(Load32(p + 1));
    const auto height = static_cast<int32_t>(Load32(p + 5));
    const uint32_t imageSize = Load32(p + 9);
    const int bitCount = p[13];
    if (!IsDibBitCount(bitCount) || width < 1 || width > kMaxDibSide || height == 0 ||
        height < -kMaxDibSide || height > kMaxDibSide)
        return {};
    const uint32_t n = InternalColorCount(bitCount);
    const size_t lengthOffset = kInternalHeaderSize + 4 * size_t{n};
    // The subtraction cannot wrap, because size was already checked to be at least the header
    // size.
    if (size - kInternalHeaderSize < 4 * size_t{n} + 4)
        return {};
    const uint32_t packedLength = Load32(p + lengthOffset);
    if (packedLength > size - lengthOffset - 4)
        return {};
    const uint64_t rowsSize = static_cast<uint64_t>(BMP_CbRow(width, bitCount, 32)) *
                              static_cast<uint64_t>(height < 0 ? -int64_t{height} : height);
    // The coder expands at most eightfold, so a larger claim is corrupt
    // whatever the rows hold.
    if (imageSize < rowsSize || imageSize > 8 * uint64_t{packedLength})
        return {};

    const uint8_t* rows = nullptr;
    size_t rowsLength = 0;
    // The unpacked length must match the stored size exactly.
    if (!ThreadCompression().Decompress(p + lengthOffset + 4, packedLength, rows, rowsLength) ||
        rowsLength != imageSize)
        return {};

    const size_t headerSize = sizeof(BITMAPINFOHEADER);
    HMEMBLOCK dib = MemAlloc(headerSize + 4 * size_t{n} + imageSize);
    if (dib.IsNull())
        return {};
    uint8_t* d = MemGetPtr(dib);
    // A negative height, meaning top-down, is kept. biSizeImage and biClrUsed stay zero, so
    // ParseDib takes the full table of n entries for an indexed depth.
    BITMAPINFOHEADER header{};
    header.biSize = headerSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<uint16_t>(bitCount);
    StoreStruct(d, header);
    std::memcpy(d + headerSize, p + kInternalHeaderSize, 4 * size_t{n});
    std::memcpy(d + headerSize + 4 * size_t{n}, rows, imageSize);
    MemReleasePtr(dib);
    return dib;
}

} // namespace kv_gen
