#pragma once

#include "TextMeasurer.h"

#include <cstdint>

// The heights and widths of one outline font that the layout needs.
struct TLineMetrics {
    // The images of the item columns are 15 pixels tall; a row keeps 2 pixels
    // above and below them however small the font.
    static constexpr int32_t kImageHeight = 15;
    static constexpr int32_t kImageWidth = 16;
    static constexpr int32_t kMinLineHeight = kImageHeight + 4;

    int32_t textHeight = 0; // height + external leading
    int32_t lineHeight = kMinLineHeight;
    int32_t ascent = 0;
    int32_t aveCharWidth = 0;

    // From the metrics of the selected font: lineHeight is textHeight
    // raised to kMinLineHeight, and at least 1.
    static TLineMetrics From(const TTextMetrics& metrics);
    // Where text sits in a row: (lineHeight - textHeight) / 2 below its top.
    int32_t TextOffset() const { return (lineHeight - textHeight) / 2; }
};
