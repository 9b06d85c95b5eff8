#pragma once

#include <deque>
#include <string>

namespace wordgate {

// Styles of a document: Normal, and Heading 1 to 9 at their outline levels.
inline constexpr int kStyleNormal = 0;
inline constexpr int kHeadingStyles = 9;
// List levels of the bullet list: 0 to 8.
inline constexpr int kListLevels = 9;
// One step of Indent and of each list level, in twentieths of a point (half an inch).
inline constexpr int kIndentStepTwips = 720;

// One paragraph as the package writes it.
struct TDocxParagraph {
    // Windows-1252; 9 is a tab, 11 (and CR, LF) a line break.
    std::string text;
    // kStyleNormal, or the heading level 1 to 9.
    int style = kStyleNormal;
    // 0: the style's; 1 to 9 a heading level, 10 body text.
    int outlineLevel = 0;
    // -1: not a list item; otherwise the bullet list level 0 to 8.
    int listLevel = -1;
    // Indent steps of the left edge.
    int indentSteps = 0;
    // A paragraph read from a file: its left indent in twentieths of a point,
    // settled from its own formatting, its list level and its style; -1: the
    // indent follows from listLevel and indentSteps. Its outlineLevel is
    // settled too (1 to 10).
    int leftIndentTwips = -1;
};

// Everything a .docx package holds of one document. A deque, so that
// paragraphs keep their place in memory while more are added.
struct TDocxContent {
    std::deque<TDocxParagraph> paragraphs;
    std::string title; // Windows-1252; empty: none
    // The view the document opens in: 0 the word processor's default, or
    // kViewNormal, kViewOutline.
    int view = 0;
};

} // namespace wordgate
