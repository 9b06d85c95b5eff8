/*
 * Checks the plain-text outline format. CloseUpLevels narrows stored levels to the levels the
 * program loads. ExportText writes one tab per level, continues paragraphs on "+ " lines and notes
 * on "| " lines, and escapes a text with a backslash. ImportText reads that form back and refuses
 * bad input with its line number, or replaces unmappable characters when asked. GenerateOutline
 * supplies seeded outlines for round trips, and its own repeatability and spread are checked at
 * the end.
 */
#include "OutlineGenerator.h"
#include "PlainOutline.h"

#include <gtest/gtest.h>

using namespace kvtool;
using namespace std::string_literals;

namespace {

// Collects only the levels, so that the shape of a whole outline compares in one EXPECT_EQ.
std::vector<int> Levels(const std::vector<PlainItem>& items) {
    std::vector<int> levels;
    for (const auto& item : items)
        levels.push_back(item.level);
    return levels;
}

// Each level is capped at one deeper than the item before it, and the first item drops to 0. For
// example, {0, 1, 2, 0, 5, 9, 9} becomes {0, 1, 2, 0, 1, 2, 3}: 5 after 0 becomes 1, the first 9
// becomes 2 and the next 9 becomes 3. An empty outline stays empty.
TEST(PlainOutline, CloseUpLevelsAsTheProgramLoads) {
    const struct {
        std::vector<int> stored;
        std::vector<int> loaded;
    } cases[] = {
        {{0, 3, 1}, {0, 1, 1}},
        {{2}, {0}},
        {{0, 1, 2, 0, 5, 9, 9}, {0, 1, 2, 0, 1, 2, 3}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<PlainItem> items;
        for (int level : c.stored)
            items.push_back(PlainItem{level, "x", "", false, true});
        CloseUpLevels(items);
        EXPECT_EQ(Levels(items), c.loaded);
    }
}

// The stored byte 0xE9 is written as its UTF-8 pair. A CRLF inside a text starts a new "+ "
// paragraph line. Each note line gets "| ", so an empty note line becomes "| " with a trailing
// space. A text that starts with "|" gets a backslash so that import does not take it for a note.
// An empty level-0 item is an empty line.
TEST(PlainOutline, ExportFormat) {
    std::vector<PlainItem> items = {
        {0, "Caf\xe9", "", false, true},
        {1, "First\r\nsecond paragraph", "note line\r\n\r\nlast", false, true},
        {1, "| looks like a note", "", false, true},
        {0, "", "", false, true},
    };
    EXPECT_EQ(ExportText(items), "Caf\xc3\xa9\n"
                                 "\tFirst\n"
                                 "\t+ second paragraph\n"
                                 "\t| note line\n"
                                 "\t| \n"
                                 "\t| last\n"
                                 "\t\\| looks like a note\n"
                                 "\n");
}

TEST(PlainOutline, ImportRefusesOrReplacesUnmappableCharacters) {
    std::string text = "ok\n\tfine \xe2\x82\xac\n\tnot \xe4\xb8\xad\xe6\x96\x87\n";
    ImportResult strict = ImportText(text, false);
    EXPECT_NE(strict.error.find("line 3"), std::string::npos) << strict.error;
    ImportResult lossy = ImportText(text, true);
    ASSERT_TRUE(lossy.error.empty());
    ASSERT_EQ(lossy.items.size(), 3u);
    EXPECT_EQ(lossy.items[1].text, "fine \x80");
    EXPECT_EQ(lossy.items[2].text, "not ??");
    EXPECT_EQ(lossy.replaced, 2u);
}

// A note line with no item before it is an error. CRLF line ends are accepted. Three tabs under a
// level-0 item import at level 1, closed up as CloseUpLevels does. Empty input gives no items.
TEST(PlainOutline, ImportOfMalformedText) {
    EXPECT_FALSE(ImportText("| a note of nothing\n", false).error.empty());
    ImportResult crlf = ImportText("a\r\n\t\t\tdeep\r\n", false);
    ASSERT_TRUE(crlf.error.empty());
    EXPECT_EQ(Levels(crlf.items), (std::vector<int>{0, 1}));
    EXPECT_EQ(crlf.items[1].text, "deep");
    EXPECT_TRUE(ImportText("", false).items.empty());
}

// What the file could not keep as given is refused with the line: text after
// a NUL (a stored text ends there), levels past 9, overlong lines and items.
TEST(PlainOutline, ImportRefusesWhatAnOutlineCannotHold) {
    const std::string longText(kMaxItemTextBytes, 'x');
    const struct {
        std::string text;
        const char* error; // null: accepted
    } cases[] = {
        {"a\n\tb\0hidden\n"s, "line 2: a NUL byte"},
        {"a\n\t| note\0hidden\n"s, "line 2: a NUL byte"},
        {"0\n\t1\n\t\t2\n\t\t\t3\n\t\t\t\t4\n\t\t\t\t\t5\n\t\t\t\t\t\t6\n"
         "\t\t\t\t\t\t\t7\n\t\t\t\t\t\t\t\t8\n\t\t\t\t\t\t\t\t\t9\n"
         "\t\t\t\t\t\t\t\t\t\t10\n",
         "line 11: indented 10 levels; the deepest level is 9"},
        {"top\n" + std::string(14, '\t') + "deep\n", "line 2: indented 14 levels"},
        {"top\n" + std::string(9, '\t') + "nine\n", nullptr},
        {"top\n" + std::string(12, '\t') + "+ a paragraph is no level\n", nullptr},
        {longText + "\n", nullptr},
        {longText + "y\n", "line 1: longer than"},
        {"a\n+ " + longText.substr(4) + "\n+ more\n", "line 3: the item's text grows past"},
        {"a\n| " + longText.substr(4) + "\n| more\n", "line 3: the item's note grows past"},
    };
    for (const auto& c : cases) {
        ImportResult result = ImportText(c.text, false);
        if (c.error == nullptr) {
            EXPECT_TRUE(result.error.empty()) << result.error;
            for (const PlainItem& item : result.items)
                EXPECT_LE(item.level, kMaxLevel);
        } else {
            // rfind(c.error, 0) == 0 is a prefix test: the message must start with the expected
            // text but may add detail after it. Every refusal also returns no items.
            EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.error << " / " << result.error;
            EXPECT_TRUE(result.items.empty());
        }
    }
}

// A text that begins with a tab keeps it, and its level, through the text form.
TEST(PlainOutline, LeadingTabsSurviveExportAndImport) {
    // Unescaped, the leading tab would read as one more level, so export writes "\\" before it and
    // import strips only the backslash.
    std::vector<PlainItem> items = {{0, "top", "", false, true},
                                    {1, "\tindented text", "", false, true}};
    std::string text = ExportText(items);
    EXPECT_EQ(text, "top\n\t\\\tindented text\n");
    ImportResult back = ImportText(text, false);
    ASSERT_TRUE(back.error.empty()) << back.error;
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[1].level, 1);
    EXPECT_EQ(back.items[1].text, "\tindented text");
}

// Generated outlines survive export and import, in several seeds.
TEST(PlainOutline, GeneratedOutlinesRoundTrip) {
    // Besides matching item by item, exporting the imported items again must give back the same
    // text byte for byte.
    for (uint64_t seed : {1u, 2u, 99u}) {
        std::vector<PlainItem> items = GenerateOutline(500, seed);
        std::string text = ExportText(items);
        ImportResult back = ImportText(text, false);
        ASSERT_TRUE(back.error.empty()) << back.error;
        ASSERT_EQ(back.items.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(back.items[i].level, items[i].level) << "seed " << seed << " item " << i;
            EXPECT_EQ(back.items[i].text, items[i].text) << "seed " << seed << " item " << i;
            EXPECT_EQ(back.items[i].note, items[i].note) << "seed " << seed << " item " << i;
        }
        EXPECT_EQ(ExportText(back.items), text);
    }
}

// The same seed must repeat the texts and levels, and another seed must differ somewhere. Texts
// are 5 to 205 bytes. Each level is at most one deeper than the one before it. The counts show
// that notes and both flags occur often.
TEST(OutlineGenerator, SameSeedSameOutline) {
    auto a = GenerateOutline(2000, 7);
    auto b = GenerateOutline(2000, 7);
    auto c = GenerateOutline(2000, 8);
    ASSERT_EQ(a.size(), 2000u);
    bool same = true, differs = false;
    size_t notes = 0, checked = 0, collapsed = 0;
    int deepest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        same = same && a[i].text == b[i].text && a[i].level == b[i].level;
        differs = differs || a[i].text != c[i].text;
        EXPECT_GE(a[i].text.size(), 5u);
        EXPECT_LE(a[i].text.size(), 205u);
        EXPECT_LE(a[i].level, i == 0 ? 0 : a[i - 1].level + 1);
        notes += !a[i].note.empty();
        checked += a[i].checked;
        collapsed += !a[i].expanded;
        deepest = std::max(deepest, a[i].level);
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    EXPECT_EQ(deepest, 9); // every level shows up in a large outline
    EXPECT_GT(notes, 100u);
    EXPECT_GT(checked, 200u);
    EXPECT_GT(collapsed, 100u);
}

} // namespace
