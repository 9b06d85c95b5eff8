/*
 * Tests HasFormattedText and ReadFormattedText on QMimeData: RTF under either MIME type, HTML, the
 * switch to HTML when RTF cannot be read, and null input. Items reduces the result to level and
 * text pairs. The cases also check that output and error are replaced on every call and that the
 * error is empty exactly when reading succeeds.
 */
#include "FormattedPaste.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::pair<int, std::string>> Items(const std::vector<TPasteParagraph>& paragraphs) {
    std::vector<std::pair<int, std::string>> items;
    for (const TPasteParagraph& p : paragraphs)
        items.emplace_back(p.level, p.text);
    return items;
}

using TItems = std::vector<std::pair<int, std::string>>;

// The \li indents of 0, 720, 1440 and 720 twips should give levels 0, 1, 2 and 1.
const char kIndentedRtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                            "\\pard\\li0 A\\par\\pard\\li720 B\\par"
                            "\\pard\\li1440 C\\par\\pard\\li720 D\\par}";

TEST(FormattedPaste, RtfIndentsBecomeLevels) {
    // Both MIME names count as RTF, and each is read separately.
    for (const char* format : {"text/rtf", "application/rtf"}) {
        QMimeData mime;
        mime.setData(format, QByteArray(kIndentedRtf));
        ASSERT_TRUE(HasFormattedText(&mime)) << format;
        std::vector<TPasteParagraph> paragraphs;
        std::string error;
        ASSERT_TRUE(ReadFormattedText(&mime, paragraphs, error)) << format << ": " << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(Items(paragraphs), (TItems{{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}})) << format;
    }
}

// A document converter's RTF of a nested bullet list: bullets are text
// there, indents from \li with hanging \fi, a \u fallback that is a hyphen.
const char kConverterRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "\\widowctrl\\hyphauto\n\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Groceries\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab Fruit\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li720 \\fi-360 \\endash \\tx360\\tab Apples\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li720 \\fi-360 \\endash \\tx360\\tab Pears\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li1080 \\fi-360 \\bullet \\tx360\\tab "
    "Conference\\sa180\\sa180\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab Bread\\sa180\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Caf\\u233? \\u8364?5 \\u8212- done\\line second "
    "line\\par}\n}\n";

// Bullets stay in the text as bytes and levels follow \li alone, so equal indents give equal
// levels; \line inside the last paragraph becomes CRLF, not a new item.
TEST(FormattedPaste, ConvertersNestedListKeepsItsShape) {
    QMimeData mime;
    mime.setData("text/rtf", QByteArray(kConverterRtf));
    std::vector<TPasteParagraph> paragraphs;
    std::string error;
    ASSERT_TRUE(ReadFormattedText(&mime, paragraphs, error)) << error;
    EXPECT_EQ(Items(paragraphs), (TItems{{0, "Groceries"},
                                         {1, "\x95\tFruit"},
                                         {2, "\x96\tApples"},
                                         {2, "\x96\tPears"},
                                         {3, "\x95\tConference"},
                                         {1, "\x95\tBread"},
                                         {0, "Caf\xE9 \x80"
                                             "5 \x97 done\r\nsecond line"}}));
}

// The cases show RTF read first when both are offered, HTML used only when RTF fails, failure when
// both hold text that cannot be mapped, and success with no items when no paragraph has text.
TEST(FormattedPaste, PicksRtfFirstAndHtmlWhenRtfFails) {
    struct Case {
        const char* what;
        const char* rtf;  // null: none offered
        const char* html; // null: none offered
        bool ok;
        TItems items;
    } cases[] = {
        {"rtf before html", "{\\rtf1 from rtf}", "<p>from html</p>", true, {{0, "from rtf"}}},
        {"html alone",
         nullptr,
         "<ul><li>a<ul><li>b</li></ul></li></ul>",
         true,
         {{0, "a"}, {1, "b"}}},
        {"unreadable rtf, html read", "not rtf", "<p>from html</p>", true, {{0, "from html"}}},
        {"unreadable rtf alone", "not rtf", nullptr, false, {}},
        {"unmappable in both", "{\\rtf1 \\u1071?}", "<p>\xD0\xAF</p>", false, {}},
        {"nothing formatted", nullptr, nullptr, false, {}},
        {"no paragraph with text", "{\\rtf1 \\par\\par}", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        // Plain text is always offered, so HasFormattedText must ignore it and count only RTF or
        // HTML.
        mime.setText("plain text is not formatted");
        if (c.rtf != nullptr)
            mime.setData("text/rtf", QByteArray(c.rtf));
        if (c.html != nullptr)
            mime.setHtml(QString::fromUtf8(c.html));
        EXPECT_EQ(HasFormattedText(&mime), c.rtf != nullptr || c.html != nullptr) << c.what;
        // Stale output and error show that each call replaces the paragraphs and clears the error
        // when it succeeds.
        std::vector<TPasteParagraph> paragraphs{{3, "stale"}};
        std::string error = "stale";
        EXPECT_EQ(ReadFormattedText(&mime, paragraphs, error), c.ok) << c.what;
        EXPECT_EQ(Items(paragraphs), c.items) << c.what;
        EXPECT_EQ(error.empty(), c.ok) << c.what << ": " << error;
    }
    std::vector<TPasteParagraph> paragraphs;
    std::string error;
    // A null mime is no formatted text, and reading it fails with a message.
    EXPECT_FALSE(HasFormattedText(nullptr));
    EXPECT_FALSE(ReadFormattedText(nullptr, paragraphs, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
