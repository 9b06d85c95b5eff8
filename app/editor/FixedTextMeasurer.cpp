/*
 * A fixed measurer whose widths come from a 256-entry table and whose metrics are derived from one
 * height.
 */
#include "FixedTextMeasurer.h"

#include <algorithm>

CFixedTextMeasurer::CFixedTextMeasurer(int32_t charWidth, int32_t height)
    : m_charWidth(charWidth), m_height(height) {
    m_widths.fill(charWidth);
}

QFont CFixedTextMeasurer::SelectFont(const QFont& font) {
    QFont previous = m_font;
    m_font = font;
    return previous;
}

TTextMetrics CFixedTextMeasurer::GetTextMetrics() const {
    TTextMetrics metrics;
    metrics.tmHeight = m_height;
    // A quarter of the height goes to the descent: height 16 gives ascent 12 and descent 4.
    metrics.tmAscent = m_height - m_height / 4;
    metrics.tmDescent = m_height / 4;
    metrics.tmAveCharWidth = m_charWidth;
    metrics.tmMaxCharWidth = m_charWidth;
    // Widths set per byte can raise the maximum above the common width, but the average stays the
    // common width.
    for (int32_t w : m_widths)
        metrics.tmMaxCharWidth = std::max(metrics.tmMaxCharWidth, w);
    return metrics;
}

// Each byte is cast to unsigned char, so bytes 0x80 and up index entries 128 to 255 rather than
// negative ones.
int32_t CFixedTextMeasurer::RunWidth(const char* bytes, int32_t count) const {
    int32_t width = 0;
    for (int32_t i = 0; i < count; ++i)
        width += m_widths[static_cast<unsigned char>(bytes[i])];
    return width;
}
