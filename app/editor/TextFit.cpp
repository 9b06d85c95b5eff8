#include "TextFit.h"

#include "OutlineDC.h"
#include "TextFont.h"

int32_t TabbedExtent(COutlineDC& dc, const CTextFont& font, const char* bytes, int32_t count) {
    if (count <= 0)
        return 0;
    return dc.GetTabbedTextExtent(bytes, count, font.GetTabWidth());
}

int32_t FitChars(COutlineDC& dc, const CTextFont& font, int32_t width, const char* bytes,
                 int32_t from, int32_t to) {
    if (bytes == nullptr || to <= from)
        return from;
    const int32_t tabWidth = font.GetTabWidth() > 0 ? font.GetTabWidth() : 1;
    // Estimate from the cached widths; the character that crosses the width is taken.
    int32_t p = from;
    int32_t x = 0;
    while (p < to) {
        const auto b = static_cast<unsigned char>(bytes[p]);
        x += b == '\t' ? tabWidth - x % tabWidth : font.CharWidth(b);
        ++p;
        if (x > width)
            break;
    }
    // Correct with the exact width of the prefix, which kerning and shaping
    // can make differ from the sum of the cached widths.
    int32_t extent = TabbedExtent(dc, font, bytes + from, p - from);
    if (extent > width) {
        while (p > from && extent > width) {
            --p;
            extent = TabbedExtent(dc, font, bytes + from, p - from);
        }
    } else {
        while (p < to && TabbedExtent(dc, font, bytes + from, p + 1 - from) <= width)
            ++p;
    }
    return p;
}

int32_t FitCharsFrom(int32_t x, int32_t x0, COutlineDC& dc, const CTextFont& font,
                     const char* bytes, int32_t length) {
    if (x <= x0 || bytes == nullptr)
        return 0;
    return FitChars(dc, font, x - x0, bytes, 0, length);
}
