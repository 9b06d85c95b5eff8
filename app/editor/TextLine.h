#pragma once

#include "BufMan.h"

#include <cstdint>
#include <vector>

class COutlineDC;
class CTextFont;

// One wrapped line of a paragraph. `length` counts the spaces that end the
// line. `last` is start + length - 1, except on the paragraph's final line,
// where it is the paragraph length.
struct DisplayLine {
    int32_t start = 0;
    int32_t length = 0;
    int32_t last = 0;
    bool operator==(const DisplayLine&) const = default;
};

// One paragraph: the bytes between two line breaks, and its display lines.
// A paragraph that was never wrapped has no display lines.
class CTextLine : public CBufMan {
public:
    // Copies `length` bytes (none for length 0). Throws std::bad_alloc when
    // memory runs out.
    CTextLine(const char* bytes, int32_t length);
    virtual ~CTextLine();

    // The bytes (null while the paragraph has never held any).
    const char* GetData() const { return m_buffer; }

    // Recomputes the display lines for `width` pixels. Every display line
    // but the last of an empty paragraph holds at least one byte, however
    // narrow the width.
    void Wrap(COutlineDC& dc, const CTextFont& font, int32_t width);

    // Offset of column `col` on display line `k`: start + col inside the
    // line, else the first offset of the next line (the paragraph length on
    // the final line).
    int32_t DisplayToOffset(int32_t col, int32_t k) const;
    // Display line and column of an offset; an offset at a wrap point lands at
    // the end of the earlier line. (0, 0) when no line holds it.
    void OffsetToDisplay(int32_t pos, int32_t& k, int32_t& col) const;

    const std::vector<DisplayLine>& GetDisplayLines() const { return m_displayLines; }
    int32_t GetDisplayLineCount() const { return static_cast<int32_t>(m_displayLines.size()); }

private:
    char* m_buffer = nullptr;
    std::vector<DisplayLine> m_displayLines;
};
