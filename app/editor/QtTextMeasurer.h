#pragma once

#include "TextMeasurer.h"

#include <QFontMetrics>

// The program's measurer: Qt's metrics of the selected font. Bytes are taken
// as Windows-1252 and converted here, and only here, for measuring. Needs a
// QGuiApplication.
class CQtTextMeasurer : public CTextMeasurer {
public:
    explicit CQtTextMeasurer(const QFont& font = QFont());

    QFont SelectFont(const QFont& font) override;
    TTextMetrics GetTextMetrics() const override { return m_textMetrics; }
    int32_t GetCharWidth(unsigned char byte) const override;

protected:
    int32_t RunWidth(const char* bytes, int32_t count) const override;

private:
    void Update();

    QFont m_font;
    QFontMetrics m_metrics;
    TTextMetrics m_textMetrics;
};
