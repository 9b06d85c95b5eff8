/*
 * Measures Windows-1252 bytes with Qt. A font change rebuilds the QFontMetrics and recomputes the
 * cached TTextMetrics, so GetTextMetrics only copies them.
 */
#include "QtTextMeasurer.h"

#include "kv_fileio/CodePage.h"

#include <QFontInfo>
#include <QString>
#include <algorithm>
#include <string_view>

CQtTextMeasurer::CQtTextMeasurer(const QFont& font) : m_font(font), m_metrics(font) {
    Update();
}

// QFontMetrics is tied to one font, so a new object is built before Update reads it.
QFont CQtTextMeasurer::SelectFont(const QFont& font) {
    QFont previous = m_font;
    m_font = font;
    m_metrics = QFontMetrics(font);
    Update();
    return previous;
}

void CQtTextMeasurer::Update() {
    m_textMetrics.tmHeight = m_metrics.height();
    m_textMetrics.tmAscent = m_metrics.ascent();
    m_textMetrics.tmDescent = m_metrics.descent();
    // The part of the height above the em square (internal leading), counted apart.
    const int pixelSize = QFontInfo(m_font).pixelSize();
    // Example: a height of 19 with a 16-pixel size gives 3. The result is clamped to 0 when the
    // height is smaller.
    m_textMetrics.tmInternalLeading = std::max(0, m_metrics.height() - pixelSize);
    // QFontMetrics::leading can be negative, so it is clamped to 0.
    m_textMetrics.tmExternalLeading = std::max(0, m_metrics.leading());
    m_textMetrics.tmAveCharWidth = m_metrics.averageCharWidth();
    m_textMetrics.tmMaxCharWidth = m_metrics.maxWidth();
}

int32_t CQtTextMeasurer::GetCharWidth(unsigned char byte) const {
    return m_metrics.horizontalAdvance(QChar(static_cast<char16_t>(kv_gen::Cp1252ToUnicode(byte))));
}

// The run is converted and measured as one string, so its width can differ from the sum of
// GetCharWidth over its bytes.
int32_t CQtTextMeasurer::RunWidth(const char* bytes, int32_t count) const {
    if (count <= 0)
        return 0;
    const std::u16string utf16 =
        kv_gen::Cp1252ToUtf16(std::string_view(bytes, static_cast<size_t>(count)));
    return m_metrics.horizontalAdvance(QString::fromStdU16String(utf16));
}
