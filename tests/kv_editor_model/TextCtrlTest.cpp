/*
 * Tests CTextCtrl: splitting text into paragraphs at CR and CRLF, inserting and deleting across
 * paragraphs, reading ranges, rewrapping only dirty paragraphs, converting between text and
 * display positions, and Find. Paragraphs and Range turn the control's state into plain strings
 * for comparison. Wrapping tests use FixedLayout at 10 pixels a byte, so a width of 50 holds five
 * bytes.
 */
#include "TextCtrl.h"
#include "TestLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Empty paragraphs become "" without reading GetData, so only non-empty lines have their bytes
// copied.
std::vector<std::string> Paragraphs(const CTextCtrl& text) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < text.GetLineCount(); ++i) {
        const CTextLine* line = text.GetLine(i);
        out.emplace_back(line->GetLength() > 0 ? std::string(line->GetData(), line->GetLength())
                                               : "");
    }
    return out;
}

std::string Range(const CTextCtrl& text, int32_t la, int32_t ca, int32_t lb, int32_t cb) {
    kv_gen::_String out;
    text.GetRange(la, ca, lb, cb, out);
    return out;
}

TEST(TextCtrlTest, EmptyItemHasOneEmptyParagraphAndOneDisplayLine) {
    FixedLayout layout;
    CTextCtrl text;
    text.SetText("");
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.GetText(), "");
    EXPECT_EQ(text.Rewrap(*layout.dc, layout.font, 100), 1);
    // The pointer starts non-null, so the check below proves GetDisplayLine writes null for an
    // empty line instead of leaving the pointer alone.
    const char* bytes = reinterpret_cast<const char*>(1);
    EXPECT_EQ(text.GetDisplayLine(0, bytes), 0);
    EXPECT_EQ(bytes, nullptr);
    // A control that never had text behaves as empty text too.
    CTextCtrl fresh;
    EXPECT_EQ(fresh.GetText(), "");
    EXPECT_EQ(fresh.InsertText(3, 3, "x"), (TextPos{1, 0}));
    EXPECT_EQ(fresh.GetText(), "x");
}

TEST(TextCtrlTest, SplitsAtCrAndCrLfButNotAtALoneLf) {
    CTextCtrl text;
    text.SetText("a\r\nb\rc\nd");
    EXPECT_THAT(Paragraphs(text), ElementsAre("a", "b", "c\nd"));
    // The lone LF stays inside its paragraph, while the lone CR comes back as CRLF because GetText
    // rejoins paragraphs with CRLF.
    EXPECT_EQ(text.GetText(), "a\r\nb\r\nc\nd");
    text.SetText("x\r\n\r\n");
    EXPECT_THAT(Paragraphs(text), ElementsAre("x", "", ""));
    EXPECT_FALSE(text.IsEmpty());
}

TEST(TextCtrlTest, InsertTextReturnsThePositionAfterIt) {
    CTextCtrl text;
    text.SetText("hello world");
    EXPECT_EQ(text.InsertText(0, 5, ","), (TextPos{6, 0}));
    EXPECT_EQ(text.InsertText(0, 6, "\r\nbig\r\nwide"), (TextPos{4, 2}));
    EXPECT_THAT(Paragraphs(text), ElementsAre("hello,", "big", "wide world"));
    EXPECT_EQ(text.InsertText(1, 1, ""), (TextPos{1, 1}));
    EXPECT_EQ(text.InsertText(2, 10, "\r"), (TextPos{0, 3}));
    EXPECT_THAT(Paragraphs(text), ElementsAre("hello,", "big", "wide world", ""));
}

TEST(TextCtrlTest, DeleteRangeJoinsParagraphs) {
    CTextCtrl text;
    text.SetText("alpha\r\nbeta\r\ngamma\r\ndelta");
    // Deleting from (0,2) to (2,3) keeps "al" and "ma", drops "beta" and joins the two ends into
    // "alma".
    text.DeleteRange(0, 2, 2, 3);
    EXPECT_THAT(Paragraphs(text), ElementsAre("alma", "delta"));
    text.DeleteRange(1, 4, 1, 1); // reversed ends are put in order
    EXPECT_THAT(Paragraphs(text), ElementsAre("alma", "da"));
    text.DeleteRange(0, 2, 0, 2);
    EXPECT_THAT(Paragraphs(text), ElementsAre("alma", "da"));
    // A range covering every byte leaves one empty paragraph, which counts as empty text.
    text.DeleteRange(0, 0, 1, 2);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(TextCtrlTest, GetRangeAcrossParagraphs) {
    CTextCtrl text;
    text.SetText("one\r\ntwo\r\nthree");
    EXPECT_EQ(Range(text, 0, 1, 2, 2), "ne\r\ntwo\r\nth");
    EXPECT_EQ(Range(text, 1, 0, 1, 3), "two");
    // From the end of one paragraph to the start of the next, the range is only the separator.
    EXPECT_EQ(Range(text, 0, 3, 1, 0), "\r\n");
    EXPECT_EQ(Range(text, 2, 2, 0, 1), "ne\r\ntwo\r\nth");
}

TEST(TextCtrlTest, RewrapWrapsOnlyDirtyParagraphs) {
    FixedLayout layout;
    CTextCtrl text;
    text.SetText("aaaa bbbb\r\ncccc\r\ndd");
    EXPECT_EQ(text.GetDirtyLines().size(), 3u);
    // At width 50, "aaaa bbbb" needs two display lines and the other two paragraphs one each, so
    // the total is 4.
    EXPECT_EQ(text.Rewrap(*layout.dc, layout.font, 50), 4);
    EXPECT_TRUE(text.GetDirtyLines().empty());
    text.InsertText(1, 4, " eeee");
    text.InsertText(1, 0, "x");
    // Two edits to the same paragraph leave it on the dirty list only once.
    ASSERT_EQ(text.GetDirtyLines().size(), 1u);
    EXPECT_EQ(text.GetDirtyLines()[0], text.GetLine(1));
    EXPECT_EQ(text.GetDisplayLineCount(), 4); // stale until the rewrap
    // "xcccc eeee" now takes two display lines, so the total is 2 + 2 + 1 = 5.
    EXPECT_EQ(text.Rewrap(*layout.dc, layout.font, 50), 5);
    // Deleting a dirty paragraph takes it off the dirty list.
    text.InsertText(2, 0, "y");
    text.DeleteRange(1, 0, 2, 0);
    for (CTextLine* dirty : text.GetDirtyLines()) {
        EXPECT_EQ(dirty, text.GetLine(1));
    }
    EXPECT_EQ(text.Rewrap(*layout.dc, layout.font, 50), 3);
    // At width 1000 each of the two paragraphs fits on one display line.
    EXPECT_EQ(text.RewrapAll(*layout.dc, layout.font, 1000), 2);
}

// Every text position maps to a display position and back, and every display
// position inside a line maps to a text position and back.
TEST(TextCtrlTest, PositionConversionsRoundTrip) {
    FixedLayout layout;
    CTextCtrl text;
    text.SetText("the cat sat on   the mat\r\n\r\nsupercalifragilistic\r\nx");
    // Width 1 is narrower than one byte and forces one byte a line, while 1000 keeps each
    // paragraph whole.
    for (int32_t width : {1, 30, 45, 70, 1000}) {
        const int32_t count = text.RewrapAll(*layout.dc, layout.font, width);
        for (int32_t line = 0; line < text.GetLineCount(); ++line) {
            // The column runs up to the paragraph's length, so the end-of-paragraph position is
            // checked too.
            for (int32_t col = 0; col <= text.GetLineLength(line); ++col) {
                const TextPos pos{col, line};
                const DisplayPos display = text.TextToDisplay(pos);
                ASSERT_TRUE(text.IsValidDisplayPos(display)) << width << " " << line << ":" << col;
                EXPECT_EQ(text.DisplayToText(display), pos) << width << " " << line << ":" << col;
            }
        }
        std::string joined;
        for (int32_t d = 0; d < count; ++d) {
            const char* bytes = nullptr;
            const int32_t length = text.GetDisplayLine(d, bytes);
            int32_t paragraph = 0;
            int32_t k = 0;
            ASSERT_TRUE(text.LocateDisplayLine(d, paragraph, k));
            // k is 0 only on a paragraph's first display line, so a separator goes in before each
            // paragraph after the first, and the joined text must equal GetText.
            if (d > 0 && k == 0)
                joined += "\r\n";
            if (length > 0)
                joined.append(bytes, length);
            // Column 0 of a continuation line is the wrap point, which
            // belongs to the end of the earlier line.
            for (int32_t col = k == 0 ? 0 : 1; col < length; ++col) {
                EXPECT_EQ(text.TextToDisplay(text.DisplayToText({col, d})), (DisplayPos{col, d}));
            }
        }
        EXPECT_EQ(joined, std::string(text.GetText())) << width;
        // count is one past the last display line, so it is no valid position.
        EXPECT_FALSE(text.IsValidDisplayPos({0, count}));
    }
}

TEST(TextCtrlTest, ColumnPastANonFinalLineIsTheNextLinesStart) {
    FixedLayout layout;
    CTextCtrl text;
    text.SetText("ab\r\nabcdef");
    text.RewrapAll(*layout.dc, layout.font, 30); // "ab" | "abc" | "def"
    EXPECT_EQ(text.DisplayToText({9, 1}), (TextPos{3, 1}));
    EXPECT_EQ(text.TextToDisplay({3, 1}), (DisplayPos{3, 1}));
    EXPECT_EQ(text.DisplayToText({9, 0}), (TextPos{2, 0}));
    EXPECT_FALSE(text.IsValidDisplayPos({4, 1}));
    EXPECT_TRUE(text.IsValidTextPos({6, 1}));
    EXPECT_FALSE(text.IsValidTextPos({7, 1}));
    EXPECT_FALSE(text.IsValidTextPos({0, 2}));
}

// One Find case: search from start with flags, optionally wrapping around the text, expecting
// found and, when found, the match start at.
struct FindCase {
    const char* name;
    const char* text;
    const char* needle;
    TextPos start;
    int32_t flags;
    bool wrap;
    bool found;
    TextPos at;
};

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsWhereExpected) {
    const FindCase& c = GetParam();
    CTextCtrl text;
    text.SetText(c.text);
    // The sentinel makes the check fail if Find reports a match without writing its position.
    TextPos at{-7, -7};
    ASSERT_EQ(text.Find(c.needle, c.start, c.flags, c.wrap, at), c.found);
    if (c.found) {
        EXPECT_EQ(at, c.at);
    }
}

constexpr int32_t kCase = kFindMatchCase;
// The whole-word and upward flags also carry match case, so these cases change only the flag under
// test.
constexpr int32_t kWord = kFindWholeWord | kFindMatchCase;
constexpr int32_t kUp = kFindUp | kFindMatchCase;

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(
        FindCase{"Down", "a cat\r\nthe cat", "cat", {3, 0}, kCase, false, true, {4, 1}},
        FindCase{"DownFromStart", "a cat\r\nthe cat", "cat", {0, 0}, kCase, false, true, {2, 0}},
        FindCase{"NegativeStart", "cat", "cat", {-1, 0}, kCase, false, true, {0, 0}},
        FindCase{"WholeWord", "concat_x cat", "cat", {0, 0}, kWord, false, true, {9, 0}},
        // The bytes before the start column still make "cat" part of "concat".
        FindCase{"WholeWordMidWord", "concat x", "cat", {3, 0}, kWord, false, false, {}},
        FindCase{"WholeWordAccent", "caf\xE9 caf", "caf", {0, 0}, kWord, false, true, {5, 0}},
        FindCase{"NoWrap", "cat\r\ndog", "cat", {1, 0}, kCase, false, false, {}},
        FindCase{"Wrap", "cat\r\ndog", "cat", {1, 0}, kCase, true, true, {0, 0}},
        FindCase{"CaseBlind", "The CAT and caf\xE9", "CAF\xC9", {0, 0}, 0, false, true, {12, 0}},
        FindCase{"CaseMatters", "The CAT", "cat", {0, 0}, kCase, false, false, {}},
        FindCase{
            "UpTakesTheLastBeforeStart", "cat cat cat", "cat", {8, 0}, kUp, false, true, {4, 0}},
        FindCase{
            "UpPreviousParagraph", "cat cat\r\ndog cat", "cat", {4, 1}, kUp, false, true, {4, 0}},
        FindCase{"UpNoWrap", "dog\r\ncat", "cat", {0, 1}, kUp, false, false, {}},
        FindCase{"UpWrap", "dog\r\ncat", "cat", {0, 1}, kUp, true, true, {0, 1}},
        FindCase{"EmptyNeedle", "cat", "", {0, 0}, kCase, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
