#pragma once

#include <cstdint>

namespace kv_gen {

// The window and font descriptions that outline files keep, with the field
// widths they have on the handheld's partner platform.

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A window's placement; length is 44 when filled from a stored position.
struct WINDOWPLACEMENT {
    uint32_t length = 0;
    uint32_t flags = 0;
    uint32_t showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
inline constexpr uint32_t kWindowPlacementLength = 44;

inline constexpr int kLfFaceSize = 32;

// A font description: 28 bytes of metrics and flags, then a 32-byte face name
// (60 bytes when stored).
struct LOGFONTA {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[kLfFaceSize] = {};
};

} // namespace kv_gen
