/*
 * Measures text with tabs by summing the widths of tab-free runs and moving up to the next stop at
 * each tab.
 */
#include "TextMeasurer.h"

int32_t CTextMeasurer::GetTabbedTextExtent(const char* bytes, int32_t count,
                                           int32_t tabStop) const {
    if (bytes == nullptr || count <= 0)
        return 0;
    int32_t stop = tabStop > 0 ? tabStop : 8 * GetTextMetrics().tmAveCharWidth;
    if (stop <= 0)
        stop = 1; // a font without width still moves a tab forward
    int32_t x = 0;
    int32_t runStart = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (bytes[i] != '\t')
            continue;
        x += RunWidth(bytes + runStart, i - runStart);
        // Example: with stop 32, x 40 goes to 64 and x 64 goes to 96, so a tab always advances.
        x = (x / stop + 1) * stop;
        runStart = i + 1;
    }
    return x + RunWidth(bytes + runStart, count - runStart);
}
