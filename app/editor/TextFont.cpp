/*
 * Caches a font's metrics, per-byte widths and tab width for wrapping; SetFont drops the cache
 * until Measure runs against a device again.
 */
#include "TextFont.h"

#include "OutlineDC.h"

void CTextFont::SetFont(const QFont& font) {
    m_font = font;
    m_metrics = TTextMetrics();
    m_charWidths.fill(0);
    m_tabWidth = 1;
    m_measured = false;
}

void CTextFont::Measure(COutlineDC& dc, int32_t tabScale) {
    const QFont previous = dc.SelectFont(m_font);
    m_metrics = dc.GetTextMetrics();
    for (int b = 0; b < 256; ++b)
        m_charWidths[static_cast<size_t>(b)] = dc.GetCharWidth(static_cast<unsigned char>(b));
    const int32_t lone = dc.GetTabbedTextExtent("\t", 1, 0);
    // Example: a lone tab 64 wide at the default scale 32 gives ((64 * 32) / 8) / 4 = 64, and
    // scale 16 gives 32.
    m_tabWidth = ((lone * tabScale) / 8) / 4;
    if (m_tabWidth < 1)
        m_tabWidth = 1; // the fit estimate divides by it
    dc.SelectFont(previous);
    m_measured = true;
}
