/*
 * Converts window-position and font records to fixed little-endian byte layouts and back. Each
 * FromBytes must read its fields in the same order as the matching ToBytes writes them.
 */
#include "kv_fileio/StoredLayouts.h"

#include "kv_fileio/ByteOrder.h"

namespace kv_gen {

// Ten 32-bit fields are stored, field i at bytes 4*i to 4*i+3, so bottom takes bytes 36 to 39.
std::array<uint8_t, TStoredWindowPos::kSize> TStoredWindowPos::ToBytes() const {
    std::array<uint8_t, kSize> out{};
    const int32_t fields[] = {flags, showCmd, minX, minY, maxX, maxY, top, left, right, bottom};
    for (size_t i = 0; i < 10; ++i)
        StoreLE(out.data() + 4 * i, fields[i]);
    return out;
}

// The caller must supply at least kSize readable bytes; no length is checked.
TStoredWindowPos TStoredWindowPos::FromBytes(const uint8_t* bytes) {
    TStoredWindowPos pos;
    int32_t* fields[] = {&pos.flags, &pos.showCmd, &pos.minX, &pos.minY, &pos.maxX,
                         &pos.maxY,  &pos.top,     &pos.left, &pos.right, &pos.bottom};
    for (size_t i = 0; i < 10; ++i)
        *fields[i] = LoadLE<int32_t>(bytes + 4 * i);
    return pos;
}

// Five 32-bit metrics fill bytes 0 to 19, then eight single bytes fill bytes 20 to 27, so quality
// is byte 26.
std::array<uint8_t, TStoredFontInfo::kSize> TStoredFontInfo::ToBytes() const {
    std::array<uint8_t, kSize> out{};
    const int32_t metrics[] = {height, width, escapement, orientation, weight};
    for (size_t i = 0; i < 5; ++i)
        StoreLE(out.data() + 4 * i, metrics[i]);
    const uint8_t flags[] = {italic,       underline,     strikeOut, charSet,
                             outPrecision, clipPrecision, quality,   pitchAndFamily};
    for (size_t i = 0; i < 8; ++i)
        out[20 + i] = flags[i];
    return out;
}

// At least 28 readable bytes are needed, and nothing here checks for them.
TStoredFontInfo TStoredFontInfo::FromBytes(const uint8_t* bytes) {
    TStoredFontInfo font;
    int32_t* metrics[] = {&font.height, &font.width, &font.escapement, &font.orientation,
                          &font.weight};
    for (size_t i = 0; i < 5; ++i)
        *metrics[i] = LoadLE<int32_t>(bytes + 4 * i);
    uint8_t* flags[] = {&font.italic,       &font.underline,     &font.strikeOut, &font.charSet,
                        &font.outPrecision, &font.clipPrecision, &font.quality,
                        &font.pitchAndFamily};
    for (size_t i = 0; i < 8; ++i)
        *flags[i] = bytes[20 + i];
    return font;
}

} // namespace kv_gen
