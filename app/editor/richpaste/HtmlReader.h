#pragma once

#include "PasteParagraph.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// Pasted HTML as paragraphs with indents, through QTextDocument: one
// paragraph per text block, in document order (table cells included).
//
// A block's indent is its left margin plus its indent steps, plus, for a
// list item, the indent of its list (each nesting one step deeper), all in
// the document's pixels at 96 dpi and turned into twips at 15 twips per
// pixel (1440 / 96). Inline left margins in pt, pc, in, cm or mm count at
// 96 pixels per inch too (QTextDocument itself reads px and em only).
//
// A line break inside a block (<br>) becomes "\r\n"; images, other objects,
// zero-width and direction marks are dropped. Blocks without text are left
// out.
//
// Text that Windows-1252 cannot hold fails the read (nothing is stored as
// '?'), as does HTML longer than kMaxHtmlChars.
class CHtmlReader {
public:
    static constexpr qsizetype kMaxHtmlChars = qsizetype{16} << 20;
    static constexpr int kTwipsPerPixel = 15;

    // True with the paragraphs in `paragraphs` (replaced); false with
    // Error() set and `paragraphs` empty.
    bool Read(const QString& html, std::vector<TIndentedParagraph>& paragraphs);
    const std::string& Error() const { return m_error; }

private:
    std::string m_error;
};
