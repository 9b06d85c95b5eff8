#include "TextLine.h"
#include "TestLayout.h"
#include "TextFit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using ::testing::ElementsAreArray;

namespace {

struct Owner {
    char* buffer = nullptr;
    CBufMan man{&buffer};
    ~Owner() { delete[] buffer; }
    std::string Text() const { return std::string(buffer, man.GetLength()); }
};

TEST(BufManTest, ReplaceInsertsDeletesAndGrowsInGranules) {
    Owner o;
    EXPECT_EQ(o.man.Replace(0, 0, "hello", 5), 0);
    EXPECT_EQ(o.man.GetCapacity(), 20);
    EXPECT_EQ(o.man.Replace(5, 0, " world", 6), 0);
    EXPECT_EQ(o.man.Replace(0, 1, "J", 1), 0);
    EXPECT_EQ(o.Text(), "Jello world");
    EXPECT_EQ(o.man.Replace(2, 3, nullptr, 0), 0);
    EXPECT_EQ(o.Text(), "Je world");
    const std::string big(25, 'x');
    EXPECT_EQ(o.man.Replace(0, 8, big.data(), 25), 0);
    EXPECT_EQ(o.Text(), big);
    EXPECT_EQ(o.man.GetCapacity(), 40); // (25 / 20 + 1) * 20
    EXPECT_EQ(o.man.Replace(0, 25, nullptr, 0), 0);
    EXPECT_EQ(o.man.GetCapacity(), 40); // never shrinks
}

TEST(BufManTest, ReplaceOutsideTheBufferChangesNothing) {
    Owner o;
    ASSERT_EQ(o.man.Replace(0, 0, "abc", 3), 0);
    EXPECT_EQ(o.man.Replace(4, 0, "x", 1), -1);
    EXPECT_EQ(o.man.Replace(2, 2, nullptr, 0), -1);
    EXPECT_EQ(o.man.Replace(-1, 0, "x", 1), -1);
    EXPECT_EQ(o.man.Replace(0, 0, nullptr, 1), -1);
    EXPECT_EQ(o.Text(), "abc");
}

struct WrapCase {
    const char* name;
    const char* text;
    int32_t width; // pixels, 10 per byte
    std::vector<DisplayLine> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAsTheRuleSays) {
    const WrapCase& c = GetParam();
    FixedLayout layout;
    CTextLine line(c.text, static_cast<int32_t>(std::strlen(c.text)));
    line.Wrap(*layout.dc, layout.font, c.width);
    EXPECT_THAT(line.GetDisplayLines(), ElementsAreArray(c.lines));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"Empty", "", 100, {{0, 0, 0}}}, WrapCase{"FitsWhole", "hello", 100, {{0, 5, 5}}},
        // The space after "hello " fits, so it ends the first line.
        WrapCase{"AtSpace", "hello world", 60, {{0, 6, 5}, {6, 5, 11}}},
        // The run of spaces stays on the earlier line, up to the fitted position.
        WrapCase{"SpaceRun", "ab   cd", 50, {{0, 5, 4}, {5, 2, 7}}},
        // Never past the fitted position: the spaces that do not fit start the next line.
        WrapCase{"SpaceRunCut", "ab   cd", 30, {{0, 3, 2}, {3, 2, 4}, {5, 2, 7}}},
        WrapCase{"LongWord", "abcdefghij", 30, {{0, 3, 2}, {3, 3, 5}, {6, 3, 8}, {9, 1, 10}}},
        WrapCase{"WordThenLongWord", "ab cdefgh", 40, {{0, 3, 2}, {3, 4, 6}, {7, 2, 9}}},
        // A tab advances to the next multiple of 80 pixels.
        WrapCase{"Tab", "a\tb", 85, {{0, 2, 1}, {2, 1, 3}}},
        // Narrower than one character: one character a line, and it ends.
        WrapCase{"NarrowerThanAChar", "abc", 5, {{0, 1, 0}, {1, 1, 1}, {2, 1, 3}}},
        WrapCase{"ZeroWidthWithSpaces", "a b", 0, {{0, 1, 0}, {1, 1, 1}, {2, 1, 3}}},
        WrapCase{"NegativeWidth", "ab", -40, {{0, 1, 0}, {1, 1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineTest, PositionsAtAWrapPoint) {
    FixedLayout layout;
    CTextLine line("abcdef", 6);
    line.Wrap(*layout.dc, layout.font, 30); // "abc" | "def"
    int32_t k = -1;
    int32_t col = -1;
    line.OffsetToDisplay(3, k, col);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(col, 3); // the end of the earlier line
    line.OffsetToDisplay(4, k, col);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(col, 1);
    line.OffsetToDisplay(6, k, col);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(line.DisplayToOffset(1, 0), 1);
    EXPECT_EQ(line.DisplayToOffset(3, 0), 3); // past the end: the next line's first offset
    EXPECT_EQ(line.DisplayToOffset(9, 0), 3);
    EXPECT_EQ(line.DisplayToOffset(9, 1), 6); // the final line ends at the paragraph length
}

// Exact extents that differ from the cached widths, as kerning makes them.
class BiasedMeasurer : public CFixedTextMeasurer {
public:
    explicit BiasedMeasurer(int32_t bias) : m_bias(bias) {}

protected:
    int32_t RunWidth(const char* bytes, int32_t count) const override {
        const int32_t width = CFixedTextMeasurer::RunWidth(bytes, count);
        return count > 0 ? std::max(0, width + m_bias * count / 2) : 0;
    }

private:
    int32_t m_bias;
};

TEST(FitCharsTest, AgreesWithExactMeasurementWhenCachedWidthsAreOff) {
    const std::string text = "The quick\tbrown fox jumps";
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t bias : {-6, -1, 0, 3, 9}) {
        BiasedMeasurer device(bias);
        CTextFont font;
        COutlineDC dc(device, font);
        font.Measure(dc);
        for (int32_t from : {0, 4, 9}) {
            for (int32_t width = -5; width <= 260; width += 7) {
                int32_t expected = from;
                for (int32_t p = from + 1; p <= length; ++p)
                    if (TabbedExtent(dc, font, text.data() + from, p - from) <= width)
                        expected = p;
                EXPECT_EQ(FitChars(dc, font, width, text.data(), from, length), expected)
                    << "bias " << bias << " from " << from << " width " << width;
            }
        }
    }
}

TEST(FitCharsTest, ClickOffsets) {
    FixedLayout layout;
    const char* text = "abcdef";
    EXPECT_EQ(FitCharsFrom(5, 10, *layout.dc, layout.font, text, 6), 0);
    EXPECT_EQ(FitCharsFrom(50, 10, *layout.dc, layout.font, nullptr, 6), 0);
    EXPECT_EQ(FitCharsFrom(45, 10, *layout.dc, layout.font, text, 6), 3);
    EXPECT_EQ(FitCharsFrom(500, 10, *layout.dc, layout.font, text, 6), 6);
    EXPECT_EQ(TabbedExtent(*layout.dc, layout.font, text, 0), 0);
}

TEST(TextFontTest, MeasureCachesWidthsAndTabAndRestoresTheFont) {
    CFixedTextMeasurer device(7);
    device.SetCharWidth('W', 12);
    QFont before("Before");
    device.SelectFont(before);
    CTextFont font(QFont("Mine"));
    {
        COutlineDC dc(device, CTextFont(QFont("Other")));
        font.Measure(dc);
        const QFont current = dc.SelectFont(QFont("Other"));
        EXPECT_EQ(current.family(), "Other"); // Measure put the DC's font back
    }
    EXPECT_EQ(device.SelectFont(before).family(), "Before"); // the DC put its font back
    EXPECT_TRUE(font.IsMeasured());
    EXPECT_EQ(font.CharWidth('a'), 7);
    EXPECT_EQ(font.CharWidth('W'), 12);
    EXPECT_EQ(font.GetTabWidth(), 56); // eight average characters
    EXPECT_EQ(font.GetMetrics().tmAveCharWidth, 7);
}

} // namespace
