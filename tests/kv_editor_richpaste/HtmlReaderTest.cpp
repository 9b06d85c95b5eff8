/*
 * Tests CHtmlReader, which reads HTML into paragraphs with left indents in twips; LevelsOf passes
 * those paragraphs through AssignLevels so cases can state levels. The cases cover lists, margins,
 * blockquotes, line breaks, dropped invisible characters, entities, CSS units at 96 pixels an
 * inch, and refusal of text that Windows-1252 cannot hold.
 */
#include "HtmlReader.h"
#include "PasteLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TLevel {
    int level;
    std::string text;
    bool operator==(const TLevel&) const = default;
};

// GoogleTest uses this operator to print TLevel values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TLevel& l) {
    return out << l.level << ":" << l.text;
}

std::vector<TLevel> LevelsOf(const QString& html) {
    CHtmlReader reader;
    std::vector<TIndentedParagraph> paragraphs;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed read is reported and the levels are still compared.
    EXPECT_TRUE(reader.Read(html, paragraphs)) << reader.Error();
    std::vector<TLevel> levels;
    for (const TPasteParagraph& p : AssignLevels(paragraphs))
        levels.push_back({p.level, p.text});
    return levels;
}

// Each list step or blockquote adds an indent, which AssignLevels turns into the next level; empty
// blocks are dropped before levels are set.
TEST(HtmlReader, ListsAndMarginsGiveLevels) {
    struct Case {
        const char* html;
        std::vector<TLevel> levels;
    } cases[] = {
        {"<ul><li>a<ul><li>b<ul><li>c</li></ul></li><li>d</li></ul></li><li>e</li></ul>",
         {{0, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {0, "e"}}},
        {"<p>Title</p><ol><li>one</li><li>two<ol><li>sub</li></ol></li></ol><p>End</p>",
         {{0, "Title"}, {1, "one"}, {1, "two"}, {2, "sub"}, {0, "End"}}},
        {"<p style=\"margin-left:0px\">a</p><p style=\"margin-left:48px\">b</p>"
         "<p style=\"margin-left:96px\">c</p><p style=\"margin-left:48px\">d</p>",
         {{0, "a"}, {1, "b"}, {2, "c"}, {1, "d"}}},
        {"<p>a</p><blockquote>quoted</blockquote><p>b</p>", {{0, "a"}, {1, "quoted"}, {0, "b"}}},
        // Empty blocks are left out; <br> breaks the line inside the item.
        {"<p>x<br>y</p><p></p><p><br></p><p>z</p>", {{0, "x\r\ny"}, {0, "z"}}},
        {"<p>a&#8203;b&#x200E;c&#xFEFF;d</p>", {{0, "abcd"}}},
        {"<p>caf&eacute; &euro;5&nbsp;&mdash;</p>",
         {{0, "caf\xE9 \x80"
              "5\xA0\x97"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelsOf(QString::fromUtf8(c.html)), c.levels) << c.html;
}

TEST(HtmlReader, IndentsAreTwipsAtFifteenPerPixel) {
    CHtmlReader reader;
    std::vector<TIndentedParagraph> paragraphs;
    ASSERT_TRUE(reader.Read("<p style=\"margin-left:48px\">a</p><ul><li>b</li></ul>", paragraphs));
    ASSERT_EQ(paragraphs.size(), 2u);
    // 48 pixels at 15 twips a pixel is 720.
    EXPECT_EQ(paragraphs[0].indentTwips, 720);
    // One list step: the document's indent width (40 pixels).
    EXPECT_EQ(paragraphs[1].indentTwips, 600);
}

// 36pt is half an inch, 48 pixels, 720 twips; 3pc equals 36pt, and 2.54cm or 25.4mm is one inch,
// 1440. Property names and units match in any case, text-indent does not change the indent, a
// quoted > does not end the tag, and text or comments are never read as styles.
TEST(HtmlReader, MarginsInPrintUnitsCountAtNinetySixPixelsPerInch) {
    struct Case {
        const char* html;
        int32_t twips;
        const char* text;
    } cases[] = {
        {"<p style=\"margin-left:36pt\">a</p>", 720, "a"},
        {"<p style=\"text-indent:-18.0pt; MARGIN-LEFT: 36.0PT\">a</p>", 720, "a"},
        {"<p style='margin-left:3pc'>a</p>", 720, "a"},
        {"<p style=\"margin-left:0.5in\">a</p>", 720, "a"},
        {"<p style=\"margin-left:2.54cm\">a</p>", 1440, "a"},
        {"<p style=\"margin-left:25.4mm\">a</p>", 1440, "a"},
        {"<p style=\"margin-left:48px\">a</p>", 720, "a"},
        {"<p class=\"x>y\" style=\"margin-left:36pt\">a</p>", 720, "a"},
        // Words between tags are never rewritten.
        {"<p>margin-left:36pt</p>", 0, "margin-left:36pt"},
        {"<!-- <p style=\"margin-left:36pt\"> --><p>b &lt;i style=\"margin-left:1in\"&gt;</p>", 0,
         "b <i style=\"margin-left:1in\">"},
    };
    for (const Case& c : cases) {
        CHtmlReader reader;
        std::vector<TIndentedParagraph> paragraphs;
        ASSERT_TRUE(reader.Read(QString::fromUtf8(c.html), paragraphs)) << c.html;
        ASSERT_EQ(paragraphs.size(), 1u) << c.html;
        EXPECT_EQ(paragraphs[0].indentTwips, c.twips) << c.html;
        EXPECT_EQ(paragraphs[0].text, c.text) << c.html;
    }
}

// The first case has a readable paragraph before the failing one, yet the output must be empty: a
// failed read keeps nothing.
TEST(HtmlReader, RefusesWhatWindows1252CannotHold) {
    const char* cases[] = {"<p>ok</p><p>\xD0\xAF</p>", "<p>&#x1F600;</p>", "<p>&#8593;</p>"};
    for (const char* html : cases) {
        CHtmlReader reader;
        std::vector<TIndentedParagraph> paragraphs;
        EXPECT_FALSE(reader.Read(QString::fromUtf8(html), paragraphs)) << html;
        EXPECT_TRUE(paragraphs.empty()) << html;
        EXPECT_FALSE(reader.Error().empty()) << html;
    }
}

} // namespace
