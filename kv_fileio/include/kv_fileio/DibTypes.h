#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kv_gen {

// The byte layouts of device-independent bitmaps. All fields are
// little-endian with fixed widths; a packed DIB is a BITMAPINFOHEADER (or an
// older BITMAPCOREHEADER), its colour table, then the pixel rows, each row
// padded to 4 bytes. The structs are copied in and out of byte blocks with
// memcpy (LoadStruct / StoreStruct), never dereferenced in place, so a block
// needs no alignment.
static_assert(std::endian::native == std::endian::little,
              "the DIB structs are copied byte for byte; a big-endian host needs swapping");

// BITMAPINFOHEADER, 40 bytes:
//  0 size (40)  4 width  8 height (positive: bottom-up rows)  12 planes (1)
//  14 bit count  16 compression  20 image size  24 x pixels/metre
//  28 y pixels/metre  32 colours used  36 colours important
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// BITMAPCOREHEADER, 12 bytes: 0 size (12)  4 width  6 height  8 planes  10 bit count
struct BITMAPCOREHEADER {
    uint32_t bcSize;
    uint16_t bcWidth;
    uint16_t bcHeight;
    uint16_t bcPlanes;
    uint16_t bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// Colour table entry of an info header DIB: blue, green, red, reserved.
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// Colour table entry of a core header DIB: blue, green, red.
struct RGBTRIPLE {
    uint8_t rgbtBlue;
    uint8_t rgbtGreen;
    uint8_t rgbtRed;
};
static_assert(sizeof(RGBTRIPLE) == 3);

// BITMAPFILEHEADER, 14 bytes before a packed DIB in a .bmp file:
//  0 type ("BM")  2 file size  6 reserved  8 reserved  10 offset of the pixel rows
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

inline constexpr uint32_t kBiRgb = 0;            // uncompressed rows
inline constexpr uint32_t kBiRle8 = 1;           // run-length encoded, 8 bits per pixel
inline constexpr uint32_t kBiRle4 = 2;           // run-length encoded, 4 bits per pixel
inline constexpr uint32_t kBiBitfields = 3;      // 16/32 bits per pixel with colour masks
inline constexpr uint16_t kBmpFileType = 0x4D42; // "BM"

template <typename T> T LoadStruct(const void* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T> void StoreStruct(void* bytes, const T& value) {
    std::memcpy(bytes, &value, sizeof(T));
}

} // namespace kv_gen
