/*
 * Stores one paragraph's bytes through CBufMan and splits them into display lines by pixel width.
 * Wrap fills the display lines that DisplayToOffset and OffsetToDisplay then use to convert
 * between byte offsets and display columns. Both conversions fall back to plain offsets while the
 * paragraph has never been wrapped.
 */
#include "TextLine.h"

#include "OutlineDC.h"
#include "TextFit.h"
#include "TextFont.h"
#include "kv_fileio/SoftAssert.h"

#include <algorithm>
#include <new>

CTextLine::CTextLine(const char* bytes, int32_t length) : CBufMan(&m_buffer) {
    // A nonzero result from Replace counts as failure and becomes std::bad_alloc.
    if (length > 0 && Replace(0, 0, bytes, length) != 0)
        throw std::bad_alloc();
}

CTextLine::~CTextLine() {
    delete[] m_buffer;
}

void CTextLine::Wrap(COutlineDC& dc, const CTextFont& font, int32_t width) {
    m_displayLines.clear();
    const int32_t length = GetLength();
    if (length == 0) {
        m_displayLines.push_back({0, 0, 0});
        return;
    }
    int32_t s = 0;
    do {
        int32_t c = FitChars(dc, font, width, m_buffer, s, length);
        // Narrower than one character: place one anyway, or the loop stalls.
        if (c <= s)
            c = s + 1;
        int32_t i = c;
        if (c != length) {
            // Searches back for a space from the first byte that did not fit, so a space right
            // after the fitted part breaks there.
            while (i > s && m_buffer[i] != ' ')
                --i;
            if (i == s)
                i = c; // no space to break at: break inside the word
        }
        while (i < c && m_buffer[i] == ' ')
            ++i;
        // Example: "ab cd" with four bytes fitting gives c 4, a break back at the space at 2, then
        // i 3. The line is {0, 3, 2} and keeps the space, and the final line is {3, 2, 5}.
        m_displayLines.push_back({s, std::max(i - s, 0), i < length ? i - 1 : i});
        s = i;
    } while (s < length);
}

int32_t CTextLine::DisplayToOffset(int32_t col, int32_t k) const {
    if (m_displayLines.empty())
        return std::clamp(col, 0, GetLength());
    // Callers ask for a display line they were given by this line.
    KV_ASSERT(k >= 0 && k < GetDisplayLineCount(), k = std::clamp(k, 0, GetDisplayLineCount() - 1));
    const DisplayLine& line = m_displayLines[static_cast<size_t>(k)];
    if (col < 0)
        return line.start;
    if (col < line.length)
        return line.start + col;
    return std::min(line.last + 1, GetLength());
}

void CTextLine::OffsetToDisplay(int32_t pos, int32_t& k, int32_t& col) const {
    k = 0;
    col = 0;
    if (m_displayLines.empty())
        return;
    if (pos == GetLength()) {
        k = GetDisplayLineCount() - 1;
        col = m_displayLines.back().length;
        return;
    }
    for (size_t n = 0; n < m_displayLines.size(); ++n) {
        const DisplayLine& line = m_displayLines[n];
        if (line.start + line.length >= pos) {
            k = static_cast<int32_t>(n);
            col = pos - line.start;
            return;
        }
    }
}
