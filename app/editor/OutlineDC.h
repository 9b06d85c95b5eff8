#pragma once

#include "TextMeasurer.h"

class CTextFont;

// The device the views measure with: selects a font into a measurer for its
// own lifetime and selects the previous font back when it is destroyed.
class COutlineDC {
public:
    COutlineDC(CTextMeasurer& device, const CTextFont& font);
    ~COutlineDC();
    COutlineDC(const COutlineDC&) = delete;
    COutlineDC& operator=(const COutlineDC&) = delete;

    QFont SelectFont(const QFont& font) { return m_device.SelectFont(font); }
    TTextMetrics GetTextMetrics() const { return m_device.GetTextMetrics(); }
    int32_t GetCharWidth(unsigned char byte) const { return m_device.GetCharWidth(byte); }
    int32_t GetTabbedTextExtent(const char* bytes, int32_t count, int32_t tabStop) const {
        return m_device.GetTabbedTextExtent(bytes, count, tabStop);
    }
    CTextMeasurer& GetDevice() { return m_device; }

private:
    CTextMeasurer& m_device;
    QFont m_previousFont;
};
