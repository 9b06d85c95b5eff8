#pragma once

#include <cstdint>
#include <string>

// One paragraph of pasted formatted text: its start indent as the source
// gave it (twips) and its text in Windows-1252.
struct TIndentedParagraph {
    int32_t indentTwips = 0;
    std::string text;
};

// One paragraph of pasted formatted text made an outline item: its level
// (0..9) and its text in Windows-1252.
struct TPasteParagraph {
    int level = 0;
    std::string text;
};
