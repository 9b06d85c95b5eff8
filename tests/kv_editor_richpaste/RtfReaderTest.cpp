#include "RtfReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TRead {
    bool ok = false;
    std::vector<TIndentedParagraph> paragraphs;
    std::string error;
};

TRead ReadRtf(const std::string& rtf) {
    CRtfReader reader;
    TRead read;
    read.ok = reader.Read(rtf, read.paragraphs);
    read.error = reader.Error();
    return read;
}

std::vector<std::string> Texts(const TRead& read) {
    std::vector<std::string> texts;
    for (const TIndentedParagraph& p : read.paragraphs)
        texts.push_back(p.text);
    return texts;
}

std::vector<int32_t> IndentsOf(const TRead& read) {
    std::vector<int32_t> indents;
    for (const TIndentedParagraph& p : read.paragraphs)
        indents.push_back(p.indentTwips);
    return indents;
}

using Strings = std::vector<std::string>;

TEST(RtfReader, ReadsParagraphsWithTheirLeftIndents) {
    const TRead read = ReadRtf("{\\rtf1\\ansi\\ansicpg1252\\deff0"
                               "{\\fonttbl{\\f0\\fswiss Arial;}}"
                               "{\\colortbl;\\red0\\green0\\blue0;}"
                               "\\pard\\li0 Top\\par"
                               "\\pard\\fi-360\\li720 Child\\par"
                               "\\pard\\li1440 Grandchild\\par"
                               "\\pard\\li720 Second child\\par}");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(Texts(read), (Strings{"Top", "Child", "Grandchild", "Second child"}));
    EXPECT_EQ(IndentsOf(read), (std::vector<int32_t>{0, 720, 1440, 720}));
}

TEST(RtfReader, ParagraphStateFollowsGroupsAndPard) {
    struct Case {
        const char* rtf;
        Strings texts;
        std::vector<int32_t> indents;
    } cases[] = {
        // Without \pard the indent carries on to the next paragraph.
        {"{\\rtf1 \\li720 a\\par b\\par}", {"a", "b"}, {720, 720}},
        {"{\\rtf1 \\li720 a\\par\\pard b\\par}", {"a", "b"}, {720, 0}},
        // A group restores the indent it changed; the paragraph takes the
        // indent in force at its end.
        {"{\\rtf1 {\\li720 inner\\par}outer\\par}", {"inner", "outer"}, {720, 0}},
        {"{\\rtf1 \\li360 {\\li1440 x}y\\par}", {"xy"}, {360}},
        {"{\\rtf1 \\lin1080 a\\par}", {"a"}, {1080}},
        {"{\\rtf1 \\li-360 a\\par}", {"a"}, {-360}},
        // The last paragraph needs no \par; empty paragraphs are left out.
        {"{\\rtf1 \\par\\par a\\par\\par b}", {"a", "b"}, {0, 0}},
        // \sect, \page and \row end paragraphs too; \cell is a tab.
        {"{\\rtf1 a\\sect b\\page c\\cell d\\row}", {"a", "b", "c\td"}, {0, 0, 0}},
        // A backslash before a line end is \par.
        {"{\\rtf1 a\\\nb}", {"a", "b"}, {0, 0}},
        // Line ends of the source are no text.
        {"{\\rtf1 a\r\nb}", {"ab"}, {0}},
        // \line breaks the line inside the paragraph.
        {"{\\rtf1 one\\line two\\par\\line\\line x\\line\\par}", {"one\r\ntwo", "x"}, {0, 0}},
    };
    for (const Case& c : cases) {
        const TRead read = ReadRtf(c.rtf);
        ASSERT_TRUE(read.ok) << c.rtf << ": " << read.error;
        EXPECT_EQ(Texts(read), c.texts) << c.rtf;
        EXPECT_EQ(IndentsOf(read), c.indents) << c.rtf;
    }
}

TEST(RtfReader, TurnsEscapesAndUnicodeIntoWindows1252) {
    struct Case {
        const char* rtf;
        std::string text;
    } cases[] = {
        {"{\\rtf1 caf\\'e9 \\'E9}", "caf\xE9 \xE9"},
        {"{\\rtf1 \\\\ \\{ \\}}", "\\ { }"},
        {"{\\rtf1 a\\~b\\_c\\-d}", "a\xA0"
                                   "b-cd"},
        {"{\\rtf1 a\\tab b}", "a\tb"},
        {"{\\rtf1 \\lquote x\\rquote \\ldblquote y\\rdblquote \\bullet\\endash\\emdash}",
         "\x91x\x92\x93y\x94\x95\x96\x97"},
        // Literal bytes above 0x7F are Windows-1252 text.
        {"{\\rtf1\\ansi\\ansicpg1252 \xE9t\xE9}", "\xE9t\xE9"},
        // \uN replaces its fallback of \ucN characters (default 1).
        {"{\\rtf1 \\u8364?5}", "\x80"
                               "5"},
        {"{\\rtf1 \\u233\\'e9x}", "\xE9x"},
        {"{\\rtf1 \\uc2\\u8364??x}", "\x80x"},
        {"{\\rtf1 \\uc2\\u8364\\'80\\'80x}", "\x80x"},
        {"{\\rtf1 \\uc0\\u233 x}", "\xE9x"},
        // A fallback control word counts as one character.
        {"{\\rtf1 \\u8212\\emdash x}", "\x97x"},
        // \ucN belongs to its group.
        {"{\\rtf1 {\\uc3 \\u233 abc}\\u233 xy}", "\xE9\xE9y"},
        // Zero-width and direction marks show nothing and are dropped.
        {"{\\rtf1 a\\u8203?b\\u8206?c\\u-257?d}", "abcd"},
        // A fallback never reaches past a brace.
        {"{\\rtf1 {\\u233}xy}", "\xE9xy"},
        // Unknown control words and symbols are ignored.
        {"{\\rtf1 \\b bold\\b0 \\i\\fs24 \\frobnicate42 x\\| y}", "boldx y"},
    };
    for (const Case& c : cases) {
        const TRead read = ReadRtf(c.rtf);
        ASSERT_TRUE(read.ok) << c.rtf << ": " << read.error;
        ASSERT_EQ(read.paragraphs.size(), 1u) << c.rtf;
        EXPECT_EQ(read.paragraphs[0].text, c.text) << c.rtf;
    }
}

TEST(RtfReader, SkipsTextThatIsNotShown) {
    const TRead read = ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1\\fcharset204 \\u1071?;}}"
                               "{\\stylesheet{\\s1 Heading 1;}}{\\info{\\title T}{\\author A}}"
                               "{\\*\\generator Writer\\par}{\\*\\unknownthing junk\\u1071?\\par}"
                               "{\\pict\\pngblip 89504e47\\bin4 \x01}\x02\x03}"
                               "{\\listtext\\'b7\\tab}Item"
                               "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt  link}}"
                               "{\\v hidden\\par}{\\header head\\par}{\\footnote note\\par}\\par}");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(Texts(read), (Strings{"Item link"}));
}

TEST(RtfReader, RefusesWhatWindows1252CannotHold) {
    const char* cases[] = {
        "{\\rtf1 a\\u1071?b}",               // Cyrillic
        "{\\rtf1 \\u-10179?\\u-8704?}",      // a surrogate pair: beyond the first plane
        "{\\rtf1 \\u-3?}",                   // negative: U+FFFD
        "{\\rtf1\\ansi\\ansicpg1251 \\'cf}", // a byte of another code page
        "{\\rtf1\\mac \xE9}",
    };
    for (const char* rtf : cases) {
        const TRead read = ReadRtf(rtf);
        EXPECT_FALSE(read.ok) << rtf;
        EXPECT_TRUE(read.paragraphs.empty()) << rtf;
        EXPECT_FALSE(read.error.empty()) << rtf;
    }
    // Another code page is fine while the text stays ASCII.
    const TRead ascii = ReadRtf("{\\rtf1\\ansi\\ansicpg1251 plain}");
    ASSERT_TRUE(ascii.ok) << ascii.error;
    EXPECT_EQ(Texts(ascii), (Strings{"plain"}));
}

TEST(RtfReader, SurvivesBrokenInput) {
    struct Case {
        std::string rtf;
        bool ok;
        Strings texts;
    } cases[] = {
        {"", false, {}},
        {"plain text", false, {}},
        {"{\\rtf", true, {}},
        {"  \r\n{\\rtf1 lead}", true, {"lead"}},
        // Truncated: what was read is kept.
        {"{\\rtf1 abc\\par de", true, {"abc", "de"}},
        {"{\\rtf1 abc\\'4", true, {"abc"}},
        {"{\\rtf1 abc\\", true, {"abc"}},
        {"{\\rtf1 abc\\li", true, {"abc"}},
        {"{\\rtf1 a\\bin99999 xyz}", true, {"a"}},
        {"{\\rtf1 a\\bin-5 b}", true, {"ab"}},
        {"{\\rtf1 a\\bin2 }}b}", true, {"ab"}},
        // Bad hex digits are dropped with their escape.
        {"{\\rtf1 a\\'zzb}", true, {"ab"}},
        // Over-long words and parameters are malformed and ignored.
        {"{\\rtf1 \\li99999999999999 a}", true, {"a"}},
        {"{\\rtf1 \\" + std::string(40, 'x') + " a}", true, {"a"}},
        {"{\\rtf1 \\u99999 ab}", true, {"b"}},
        // Text after the document's group is not read.
        {"{\\rtf1 in}out\\par more", true, {"in"}},
        {"{\\rtf1 a}}}}", true, {"a"}},
        {std::string("{\\rtf1 a\0b\x01"
                     "c}",
                     13),
         true,
         {"abc"}},
    };
    for (const Case& c : cases) {
        const TRead read = ReadRtf(c.rtf);
        EXPECT_EQ(read.ok, c.ok) << c.rtf;
        EXPECT_EQ(Texts(read), c.texts) << c.rtf;
        EXPECT_EQ(read.error.empty(), c.ok) << c.rtf;
    }
}

TEST(RtfReader, CapsNestingAndSize) {
    const size_t deepest = CRtfReader::kMaxDepth;
    const std::string fits =
        "{\\rtf1 " + std::string(deepest - 1, '{') + "deep" + std::string(deepest, '}');
    const TRead ok = ReadRtf(fits);
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(Texts(ok), (Strings{"deep"}));

    const TRead tooDeep = ReadRtf("{\\rtf1 " + std::string(deepest, '{') + "x");
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_FALSE(tooDeep.error.empty());

    const TRead tooLarge =
        ReadRtf("{\\rtf1 " + std::string(CRtfReader::kMaxTextBytes + 1, 'a') + "}");
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(tooLarge.paragraphs.empty());
    EXPECT_FALSE(tooLarge.error.empty());
}

TEST(RtfReader, ReadsAgainFromAFreshStart) {
    CRtfReader reader;
    std::vector<TIndentedParagraph> paragraphs;
    EXPECT_FALSE(reader.Read("{\\rtf1\\ansicpg1251\\li720 \\u1071?", paragraphs));
    ASSERT_TRUE(reader.Read("{\\rtf1 \xE9}", paragraphs)) << reader.Error();
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0].text, "\xE9");
    EXPECT_EQ(paragraphs[0].indentTwips, 0);
    EXPECT_TRUE(reader.Error().empty());
}

} // namespace
