/*
 * Tests _String's conversions and edge cases and the code-page helpers: line ends between platform
 * and handheld form, space trimming, buffer access, bounds-checked indexing, null input, loading
 * strings from a table, bounded formatting, and Windows-1252 conversion from UTF-16 and UTF-8 with
 * counts of unmappable characters.
 */
#include "kv_fileio/CodePage.h"
#include "kv_fileio/String.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kv_gen::_String;

namespace {

struct LineEndCase {
    std::string input;
    std::string toPlatform;
    std::string toPalm;
};

class LineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, ConvertBothWays) {
    // Each direction starts from its own copy of the input, so neither result depends on the
    // other.
    _String platform(GetParam().input);
    platform.palmToPlatform();
    EXPECT_EQ(platform, _String(GetParam().toPlatform));
    _String palm(GetParam().input);
    palm.platformToPalm();
    EXPECT_EQ(palm, _String(GetParam().toPalm));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEnds,
    testing::Values(LineEndCase{"a\nb", "a\r\nb", "a\nb"},
                    // A CR already before an LF is kept: CR CR LF.
                    LineEndCase{"a\r\nb", "a\r\r\nb", "a\nb"},
                    // Every CR goes on the way to the handheld, not only those before LF.
                    LineEndCase{"a\r\nb\rc", "a\r\r\nb\rc", "a\nbc"},
                    LineEndCase{"", "", ""}, LineEndCase{"\n\n", "\r\n\r\n", "\n\n"},
                    LineEndCase{std::string("x\0\ny", 4), std::string("x\0\r\ny", 5),
                                std::string("x\0\ny", 4)}));

TEST(String, TrimOnlySpaces) {
    const struct {
        const char* input;
        const char* left;
        const char* right;
    } cases[] = {
        {"\tx ", "\tx ", "\tx"}, {"x  ", "x  ", "x"}, {"  x", "x", "  x"},
        {"   ", "", ""},         {"", "", ""},       {" a\n ", "a\n ", " a\n"},
    };
    // Only the space character is trimmed: tabs and newlines stay, and an all-space input trims to
    // empty from either side.
    for (const auto& c : cases) {
        _String left(c.input), right(c.input);
        left.TrimLeft();
        right.TrimRight();
        EXPECT_EQ(left, c.left) << '"' << c.input << '"';
        EXPECT_EQ(right, c.right) << '"' << c.input << '"';
    }
}

TEST(String, GetBufferKeepsLengthNPlusOne) {
    _String s;
    // Asking for 4 characters gives a size of 5, all zero, so the buffer always ends in a NUL;
    // writing two characters leaves the size at 5 while the C-string view stops at the first zero.
    char* p = s.GetBuffer(4);
    EXPECT_EQ(s.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p[i], 0);
    p[0] = 'h';
    p[1] = 'i';
    EXPECT_EQ(s.size(), 5u);
    EXPECT_STREQ(static_cast<const char*>(s), "hi");
}

TEST(String, IndexOutOfRangeThrows) {
    _String s("ab");
    EXPECT_EQ(s[1], 'b');
    s[0] = 'x';
    EXPECT_EQ(s[0u], 'x');
    // Index 2 equals the size of "ab", so the terminator position is out of range; negative int
    // indexes throw too.
    EXPECT_THROW((void)s[2], std::out_of_range);
    EXPECT_THROW((void)s[-1], std::out_of_range);
    try {
        (void)s[5u];
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid string position");
    }
}

TEST(String, NullAndEmptyText) {
    _String fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    EXPECT_STREQ(static_cast<const char*>(fromNull), "");
    EXPECT_TRUE(_String() == "");
    _String s("x");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(_String("abc") != "abC");
    EXPECT_EQ(_String("ab") + _String("cd"), "abcd");
    EXPECT_EQ(_String("ab") + 'c', "abc");
}

TEST(String, LoadStringFromLibraryTable) {
    _String s("keep");
    // An unknown id returns false and leaves the old text in place.
    EXPECT_FALSE(s.LoadStringA(9999));
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(s.LoadStringA(8));
    EXPECT_EQ(s, "File IO read error");
}

TEST(String, FormatStringCutsAt1023Characters) {
    _String s;
    s.FormatString("%d-%s", 42, "x");
    EXPECT_EQ(s, "42-x");
    std::string big(3000, 'z');
    s.FormatString("%s", big.c_str());
    EXPECT_EQ(s.size(), 1023u);
}

// UTF-16 -> Windows-1252: an unmappable character becomes '?', a surrogate
// pair is one character, and null or empty input leaves the string alone.
TEST(String, AssignUnicode) {
    const struct {
        std::u16string input;
        std::string expected;
    } cases[] = {
        {u"plain", "plain"},
        {u"caf\u00e9 \u20ac5", "caf\xe9 \x80" "5"},
        {u"\u201cq\u201d \u2122", "\x93q\x94 \x99"},
        {u"\u4e2d!", "?!"},
        {u"a\U0001F600b", "a?b"},   // one '?' for a pair
        {u"x\xD800y", "x?y"},       // a lone surrogate
        {u"\u0081\u009d", "\x81\x9d"}, // undefined bytes round-trip through C1
    };
    for (const auto& c : cases) {
        _String s;
        s.AssignUnicode(c.input.c_str());
        EXPECT_EQ(s, _String(c.expected));
        // Converting the expected bytes back must give one UTF-16 unit per byte, the undefined C1
        // bytes included.
        EXPECT_EQ(kv_gen::Cp1252ToUtf16(c.expected).size(), s.size());
    }
    _String keep("keep");
    // Null and empty input leave the string unchanged, while assigning a null pointer through
    // operator= empties it.
    keep.AssignUnicode(static_cast<const char16_t*>(nullptr));
    keep.AssignUnicode(u"");
    EXPECT_EQ(keep, "keep");
    keep = static_cast<const char16_t*>(nullptr);
    EXPECT_TRUE(keep.empty());
}

TEST(CodePage, EveryByteRoundTripsThroughUnicodeAndUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    // Seeded with 99 so the test shows the count is written rather than left alone; byte 0 is kept
    // out of the round trip.
    size_t bad = 99;
    EXPECT_EQ(kv_gen::Utf16ToCp1252(kv_gen::Cp1252ToUtf16(all), &bad), all);
    EXPECT_EQ(bad, 0u);
    EXPECT_EQ(kv_gen::Utf8ToCp1252(kv_gen::Cp1252ToUtf8(all), &bad), all);
    EXPECT_EQ(bad, 0u);
}

TEST(CodePage, MalformedUtf8CountsAsUnmappable) {
    const struct {
        std::string input;
        std::string expected;
        size_t bad;
    } cases[] = {
        {"\xC3\xA9", "\xE9", 0},          // é
        {"\xE2\x82\xAC", "\x80", 0},      // €
        {"\xC3", "?", 1},                 // cut short
        {"\xC0\xA9", "??", 2},            // overlong
        {"\xFF" "a", "?a", 1},
        {"\xE4\xB8\xAD", "?", 1},         // 中
        {"\xF0\x9F\x98\x80z", "?z", 1},   // an emoji
    };
    for (const auto& c : cases) {
        size_t bad = 0;
        // A well-formed sequence outside the code page gives one '?' and one count whatever its
        // length, while an overlong form counts each of its bytes.
        EXPECT_EQ(kv_gen::Utf8ToCp1252(c.input, &bad), c.expected);
        EXPECT_EQ(bad, c.bad);
    }
}

} // namespace
