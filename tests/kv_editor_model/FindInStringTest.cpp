/*
 * Tests byte-string search, with an optional whole-word rule, forward from an offset and backward
 * below a limit. It also tests Windows-1252 upper-casing and which bytes count as word bytes.
 * Results are byte offsets, or -1 when nothing matches.
 */
#include "FindInString.h"

#include <gtest/gtest.h>

namespace {

TEST(FindInStringTest, WholeWordRejectsOccurrencesInsideWords) {
    EXPECT_EQ(FindInString("concat_x cat", "cat", false), 3);
    EXPECT_EQ(FindInString("concat_x cat", "cat", true), 9);
    // The match is followed by '_', a word byte, so the whole-word search finds nothing.
    EXPECT_EQ(FindInString("cat_", "cat", true), -1); // '_' is a word character
    EXPECT_EQ(FindInString("cat.", "cat", true), 0);
    EXPECT_EQ(FindInString("x9cat cat9 cat", "cat", true), 11);
    EXPECT_EQ(FindInString("dog", "cat", false), -1);
    EXPECT_EQ(FindInString("dog", "", false), -1);
    // Bytes after a NUL are searched too.
    EXPECT_EQ(FindInString(std::string_view("a\0cat", 5), "cat", true), 2);
}

TEST(FindInStringTest, FromAndLastKeepTheNeighboursBeforeTheLimit) {
    EXPECT_EQ(FindInStringFrom("concat cat", "cat", true, 3), 7);
    EXPECT_EQ(FindInStringFrom("concat cat", "cat", false, 3), 3);
    // Limit 8 excludes the match starting at 8 and limit 9 admits it, so a match must start below
    // the limit.
    EXPECT_EQ(FindLastInString("cat cat cat", "cat", false, 8), 4);
    EXPECT_EQ(FindLastInString("cat cat cat", "cat", false, 9), 8);
    // The later match at 5 follows 'x', so whole-word skips back to 0.
    EXPECT_EQ(FindLastInString("cat xcat", "cat", true, 8), 0);
    EXPECT_EQ(FindLastInString("cat", "cat", false, 0), -1);
    EXPECT_EQ(FindLastInString("ca", "cat", false, 2), -1);
}

TEST(FindInStringTest, UpperCaseCoversWindows1252Letters) {
    std::string text = "abc \xE9\xFF\x9A\xF7\xDF z";
    MakeUpperCp1252(text);
    EXPECT_EQ(text, "ABC \xC9\x9F\x8A\xF7\xDF Z");
    EXPECT_TRUE(IsWordByte(0xE9));
    EXPECT_FALSE(IsWordByte(0xD7)); // multiplication sign
    EXPECT_FALSE(IsWordByte(' '));
}

} // namespace
