/*
 * Tests AssignLevels, which gives each paragraph a level from its indent compared with the indents
 * of earlier non-empty paragraphs. Indents builds paragraphs named p0, p1 and so on by position,
 * with the listed positions left empty. The cases check levels, order and which paragraphs are
 * dropped.
 */
#include "PasteLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Paragraphs named "p0", "p1", ... by position; an empty name is an empty
// paragraph.
std::vector<TIndentedParagraph> Indents(const std::vector<int32_t>& indents,
                                        const std::vector<int>& empty = {}) {
    std::vector<TIndentedParagraph> paragraphs;
    for (size_t i = 0; i < indents.size(); ++i) {
        bool isEmpty = false;
        for (int e : empty)
            isEmpty = isEmpty || static_cast<size_t>(e) == i;
        paragraphs.push_back({indents[i], isEmpty ? std::string() : "p" + std::to_string(i)});
    }
    return paragraphs;
}

std::vector<int> Levels(const std::vector<TPasteParagraph>& paragraphs) {
    std::vector<int> levels;
    for (const TPasteParagraph& p : paragraphs)
        levels.push_back(p.level);
    return levels;
}

// For example, with 0, 720 and 1440 seen as levels 0, 1 and 2, an indent of 360 lies between 0 and
// 720; the nearest seen indent above it is 720 at level 1, so it gets level 0. Levels never go
// below 0 and stop at 9.
TEST(AssignLevels, FollowsTheIndentsSeenSoFar) {
    struct Case {
        const char* what;
        std::vector<int32_t> indents;
        std::vector<int> levels;
    } cases[] = {
        {"deeper and back", {0, 720, 1440, 720}, {0, 1, 2, 1}},
        {"nothing pasted", {}, {}},
        {"same indent, same level", {360, 360, 360}, {0, 0, 0}},
        {"between two seen: one less than the nearest above", {0, 720, 1440, 360}, {0, 1, 2, 0}},
        {"between the second and third indent", {0, 720, 1440, 1000}, {0, 1, 2, 1}},
        {"never below 0", {720, 0}, {0, 0}},
        {"a level from the less rule is remembered", {0, 1440, 720, 720}, {0, 1, 0, 0}},
        {"new levels count new indents only", {720, 0, 1440}, {0, 0, 1}},
        {"negative indents are indents", {-360, 0, -360}, {0, 1, 0}},
        {"new levels stop at 9",
         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}},
        {"the first indent seen decides its level", {0, 1440, 720, 1440}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<TPasteParagraph> result = AssignLevels(Indents(c.indents));
        EXPECT_EQ(Levels(result), c.levels) << c.what;
        // None of these cases has an empty paragraph, so every name must come back in order.
        for (size_t i = 0; i < result.size(); ++i)
            EXPECT_EQ(result[i].text, "p" + std::to_string(i)) << c.what;
    }
}

// With p1 left out, 1440 becomes level 1, and 720 sits below it, so it gets level 0.
TEST(AssignLevels, DropsEmptyParagraphsBeforeTheyCountAsSeen) {
    // The empty paragraph at 720 is not seen: 1440 is the second new level.
    const std::vector<TPasteParagraph> result = AssignLevels(Indents({0, 720, 1440, 720}, {1}));
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(Levels(result), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(result[0].text, "p0");
    EXPECT_EQ(result[1].text, "p2");
    EXPECT_EQ(result[2].text, "p3");
}

} // namespace
