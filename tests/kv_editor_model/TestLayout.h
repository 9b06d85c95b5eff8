/*
 * Gives the tests a fixed-width measuring device with a font already measured against a DC, plus
 * PrintTo overloads for the editor's position types. FixedLayout builds the device, the font and
 * the DC in that order and measures the font before any test wraps text. GoogleTest calls PrintTo
 * when it prints these values, so failed comparisons show their fields.
 */
#pragma once

#include "FixedTextMeasurer.h"
#include "OutlineDC.h"
#include "TextCtrl.h"
#include "TextFont.h"

#include <memory>
#include <ostream>

// A fixed-width device (10 pixels a byte, tabs every 80) with a measured font
// selected, for wrapping in tests.
struct FixedLayout {
    explicit FixedLayout(int32_t charWidth = 10) : device(charWidth) {
        // The DC is made in the body because it needs the finished device and font, and Measure
        // needs the DC, so this order cannot change.
        dc = std::make_unique<COutlineDC>(device, font);
        font.Measure(*dc);
    }
    CFixedTextMeasurer device;
    CTextFont font;
    std::unique_ptr<COutlineDC> dc;
};

inline void PrintTo(const TextPos& pos, std::ostream* os) {
    *os << "TextPos{col " << pos.col << ", line " << pos.line << "}";
}
inline void PrintTo(const DisplayPos& pos, std::ostream* os) {
    *os << "DisplayPos{col " << pos.col << ", displayLine " << pos.displayLine << "}";
}
inline void PrintTo(const DisplayLine& line, std::ostream* os) {
    *os << "{" << line.start << ", " << line.length << ", " << line.last << "}";
}
