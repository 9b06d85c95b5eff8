#pragma once

#include <QFont>
#include <cstdint>

// The font metrics that the layout needs, in pixels.
struct TTextMetrics {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
};

// What the text model measures with: a device with one selected font.
// Text is Windows-1252 bytes; implementations convert as they need.
class CTextMeasurer {
public:
    virtual ~CTextMeasurer() = default;

    // Makes `font` the font of later measurements; returns the one it replaces.
    virtual QFont SelectFont(const QFont& font) = 0;
    virtual TTextMetrics GetTextMetrics() const = 0;
    // Advance width of one byte drawn alone.
    virtual int32_t GetCharWidth(unsigned char byte) const = 0;

    // Width of `count` bytes drawn from x = 0, where a tab advances to the next
    // multiple of `tabStop` (tabStop <= 0: multiples of eight average
    // character widths, the system default stops). 0 for count <= 0.
    int32_t GetTabbedTextExtent(const char* bytes, int32_t count, int32_t tabStop) const;

protected:
    // Width of `count` bytes that hold no tab.
    virtual int32_t RunWidth(const char* bytes, int32_t count) const = 0;
};
