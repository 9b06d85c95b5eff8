#pragma once

#include "PasteParagraph.h"

#include <vector>

// Levels of pasted formatted paragraphs from their indents, in order.
// Paragraphs without text are dropped. A paragraph whose indent was seen
// before gets that paragraph's level; otherwise, when some seen indent is
// larger, it gets one level less (not below 0) than the nearest larger seen
// indent; otherwise it gets the next new level: 0 for the first, then 1, 2,
// ... and 9 for every new indent after the tenth.
std::vector<TPasteParagraph> AssignLevels(const std::vector<TIndentedParagraph>& paragraphs);
