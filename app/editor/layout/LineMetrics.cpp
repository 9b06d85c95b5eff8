/*
 * Builds a row's heights and widths from a font's text metrics, never letting the row be shorter
 * than kMinLineHeight.
 */
#include "LineMetrics.h"

#include <algorithm>

TLineMetrics TLineMetrics::From(const TTextMetrics& metrics) {
    TLineMetrics m;
    m.textHeight = metrics.tmHeight + metrics.tmExternalLeading;
    m.lineHeight = std::max({m.textHeight, kMinLineHeight, 1});
    m.ascent = metrics.tmAscent;
    m.aveCharWidth = metrics.tmAveCharWidth;
    return m;
}
