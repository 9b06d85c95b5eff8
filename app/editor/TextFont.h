#pragma once

#include "TextMeasurer.h"

#include <QFont>
#include <array>
#include <cstdint>

class COutlineDC;

// A font with the metrics that wrapping needs, cached by Measure.
class CTextFont {
public:
    CTextFont() = default;
    explicit CTextFont(const QFont& font) : m_font(font) {}

    const QFont& GetFont() const { return m_font; }
    // A new font; the cached metrics are dropped until the next Measure.
    void SetFont(const QFont& font);

    // Selects the font into `dc`, caches its metrics, the width of every byte
    // and the tab width ((E * tabScale) / 8) / 4, E being the width of a lone
    // tab at the default stops, then selects the previous font back. The tab
    // width is at least 1 so that a tab always advances.
    void Measure(COutlineDC& dc, int32_t tabScale = 32);

    // The cached width of a byte. Windows-1252 has no lead bytes, so every
    // byte is one character.
    int32_t CharWidth(unsigned char byte) const { return m_charWidths[byte]; }
    const TTextMetrics& GetMetrics() const { return m_metrics; }
    int32_t GetTabWidth() const { return m_tabWidth; }
    bool IsMeasured() const { return m_measured; }

private:
    QFont m_font;
    TTextMetrics m_metrics;
    std::array<int32_t, 256> m_charWidths{};
    int32_t m_tabWidth = 1;
    bool m_measured = false;
};
