#pragma once

#include "TextMeasurer.h"

#include <array>

// A measurer for tests and benchmarks: every byte has a set width (one width
// for all unless changed per byte), and a run measures exactly the sum of its
// bytes. The selected font is remembered but does not change any width.
class CFixedTextMeasurer : public CTextMeasurer {
public:
    explicit CFixedTextMeasurer(int32_t charWidth = 8, int32_t height = 16);

    void SetCharWidth(unsigned char byte, int32_t width) { m_widths[byte] = width; }

    QFont SelectFont(const QFont& font) override;
    TTextMetrics GetTextMetrics() const override;
    int32_t GetCharWidth(unsigned char byte) const override { return m_widths[byte]; }

protected:
    int32_t RunWidth(const char* bytes, int32_t count) const override;

private:
    std::array<int32_t, 256> m_widths{};
    int32_t m_charWidth;
    int32_t m_height;
    QFont m_font;
};
