#pragma once

#include <cstdint>

class COutlineDC;
class CTextFont;

// Width of `count` bytes measured on `dc` with one tab stop of the font's tab
// width; 0 for count <= 0.
int32_t TabbedExtent(COutlineDC& dc, const CTextFont& font, const char* bytes, int32_t count);

// The largest offset p in [from, to] such that bytes[from, p) measure no more
// than `width`. Estimates with the font's cached widths, then corrects with
// exact measurement of the prefix. May return `from` when not even one
// character fits.
int32_t FitChars(COutlineDC& dc, const CTextFont& font, int32_t width, const char* bytes,
                 int32_t from, int32_t to);

// The offset for a click at x on text drawn from x0: 0 when x <= x0 or
// bytes is null, else FitChars over the whole text.
int32_t FitCharsFrom(int32_t x, int32_t x0, COutlineDC& dc, const CTextFont& font,
                     const char* bytes, int32_t length);
