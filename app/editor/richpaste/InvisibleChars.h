#pragma once

// Zero-width and direction marks that web pages and word processors put into
// text: they show nothing, so pasted text drops them instead of being
// refused for them (Windows-1252 holds none of them).
inline bool IsInvisibleFormatChar(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}
