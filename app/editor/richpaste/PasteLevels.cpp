/*
 * Assigns outline levels by remembering, in an ordered map, the level first given to each indent,
 * so later paragraphs at that indent reuse it.
 */
#include "PasteLevels.h"

#include <algorithm>
#include <map>

namespace {
constexpr int kMaxLevel = 9;
}

std::vector<TPasteParagraph> AssignLevels(const std::vector<TIndentedParagraph>& paragraphs) {
    std::vector<TPasteParagraph> result;
    result.reserve(paragraphs.size());
    std::map<int32_t, int> seen; // indent -> level of the first paragraph with it
    int nextNew = 0;
    for (const TIndentedParagraph& paragraph : paragraphs) {
        if (paragraph.text.empty())
            continue;
        int level = 0;
        const auto same = seen.find(paragraph.indentTwips);
        if (same != seen.end()) {
            level = same->second;
        } else {
            // Example: indents 0, 720 and 360 in turn get levels 0 and 1; then 360 finds 720 as
            // the nearest larger indent and gets 1 − 1 = 0.
            const auto above = seen.upper_bound(paragraph.indentTwips);
            if (above != seen.end()) {
                level = std::max(above->second - 1, 0);
            } else {
                level = nextNew;
                if (nextNew < kMaxLevel)
                    ++nextNew;
            }
            seen.emplace(paragraph.indentTwips, level);
        }
        result.push_back(TPasteParagraph{level, paragraph.text});
    }
    return result;
}
