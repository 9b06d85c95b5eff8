// The text conversions between outline texts and the word processor's.
#include "wordgate/WordGate.h"

#include <gtest/gtest.h>

namespace {

using wordgate::CWordGate;

// One input and what each of the four conversions must make of it.
struct TTextCase {
    std::string in;
    std::string removeCRs, addCRs, importNewLine, exportNewLine;
};

TEST(WordGateTextTest, Conversions) {
    // RemoveCRs drops each CR and an LF right after one; AddCRs puts a CR after each LF and one at
    // the end unless the text already ends in CR; import turns a vertical tab into CR LF; export
    // turns CR LF into a vertical tab and drops a lone CR. Bytes of 0x80 and above pass through.
    const TTextCase cases[] = {
        {"", "", "\r", "", ""},
        {"plain", "plain", "plain\r", "plain", "plain"},
        {"a\r\nb", "ab", "a\r\n\rb\r", "a\r\nb", "a\vb"},
        {"a\rb\r", "ab", "a\rb\r", "a\rb\r", "ab"},
        {"a\nb\n", "a\nb\n", "a\n\rb\n\r", "a\nb\n", "a\nb\n"},
        {"a\vb\t", "a\vb\t", "a\vb\t\r", "a\r\nb\t", "a\vb\t"},
        {"\r\n\r\n", "", "\r\n\r\r\n\r", "\r\n\r\n", "\v\v"},
        {"\r\r\n", "", "\r\r\n\r", "\r\r\n", "\v"},
        {std::string("\x80\x9f\xff", 3), std::string("\x80\x9f\xff", 3),
         std::string("\x80\x9f\xff\r", 4), std::string("\x80\x9f\xff", 3),
         std::string("\x80\x9f\xff", 3)},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        EXPECT_EQ(std::string(CWordGate::RemoveCRs(c.in)), c.removeCRs);
        EXPECT_EQ(std::string(CWordGate::AddCRs(c.in)), c.addCRs);
        EXPECT_EQ(std::string(CWordGate::importReplaceNewLine(c.in)), c.importNewLine);
        EXPECT_EQ(std::string(CWordGate::exportReplaceNewLine(c.in)), c.exportNewLine);
        EXPECT_EQ(std::string(CWordGate::duplicateString(c.in)), c.in);
    }
    // Texts far past the old fixed buffers come back whole.
    const std::string longText(200000, 'x');
    // 200000 characters plus CR LF come back as 200001.
    EXPECT_EQ(CWordGate::exportReplaceNewLine(longText + "\r\n").size(), longText.size() + 1);
}

} // namespace
