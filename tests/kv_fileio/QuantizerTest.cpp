/*
 * Tests that the quantizer builds a palette from a 24-bit DIB: a single colour comes back exactly,
 * many colours shrink to no more than the limit, merged entries average their pixels, and palette
 * images are rejected. FilledDib paints a test image pixel by pixel, ProcessImage builds the
 * palette, and Table copies it out.
 */
#include "DibTestUtil.h"

#include "kv_fileio/Quantizer.h"

#include <gtest/gtest.h>

#include <set>

using namespace kv_gen;
using kv_test::MakeDib;

namespace {

// The colour is packed as 0xRRGGBB and split into red, green and blue bytes; pixels are written
// from byte 40, just past the header, since MakeDib is asked for no palette entries.
HMEMBLOCK FilledDib(int32_t width, int32_t height, uint32_t (*colour)(int32_t x, int32_t y)) {
    HMEMBLOCK dib = MakeDib(width, height, 24, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            BMP_SetBits24bpp(width, dib.Data() + 40, x, y, uint8_t(c >> 16), uint8_t(c >> 8),
                             uint8_t(c), 32);
        }
    return dib;
}

std::vector<RGBQUAD> Table(const CQuantizer& q) {
    // Sized from GetColorCount first, so GetColorTable has room for every entry.
    std::vector<RGBQUAD> table(q.GetColorCount());
    q.GetColorTable(table.data());
    return table;
}

TEST(Quantizer, SingleColourGivesThatColour) {
    HMEMBLOCK dib = FilledDib(17, 9, [](int32_t, int32_t) { return 0x3A7FC1u; });
    TDibInfo info;
    ASSERT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
    CQuantizer q(256, 8);
    EXPECT_EQ(q.ProcessImage(info), 1);
    ASSERT_EQ(q.GetColorCount(), 1u);
    const RGBQUAD c = Table(q)[0];
    EXPECT_EQ(c.rgbRed, 0x3A);
    EXPECT_EQ(c.rgbGreen, 0x7F);
    EXPECT_EQ(c.rgbBlue, 0xC1);
    EXPECT_EQ(c.rgbReserved, 0);
}

TEST(Quantizer, ManyColoursReduceToTheLimit) {
    // 300 distinct colours.
    HMEMBLOCK dib = FilledDib(30, 10, [](int32_t x, int32_t y) {
        // Red is x*8 (0 to 232) and green is y*25 (0 to 225), so each of the 30 by 10 pixels is
        // distinct.
        return uint32_t(x * 8) << 16 | uint32_t(y * 25) << 8 | uint32_t((x * 7 + y * 3) & 0xFF);
    });
    TDibInfo info;
    ASSERT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
    for (uint32_t limit : {256u, 16u, 1u}) {
        CQuantizer q(limit, 8);
        ASSERT_EQ(q.ProcessImage(info), 1);
        EXPECT_LE(q.GetColorCount(), limit);
        EXPECT_GE(q.GetColorCount(), 1u);
        EXPECT_EQ(Table(q).size(), q.GetColorCount());
    }
}

TEST(Quantizer, MergedLeavesAverageTheirPixels) {
    // Two black pixels and one white reduced to one colour: the mean, truncated.
    HMEMBLOCK dib = FilledDib(3, 1, [](int32_t x, int32_t) { return x == 2 ? 0xFFFFFFu : 0u; });
    TDibInfo info;
    ASSERT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
    CQuantizer q(1, 8);
    ASSERT_EQ(q.ProcessImage(info), 1);
    ASSERT_EQ(q.GetColorCount(), 1u);
    // Two black pixels and one white: (0 + 0 + 255) / 3 = 85.
    EXPECT_EQ(Table(q)[0].rgbRed, 85);

    // With room for both, the table lists leaves in child order: black first.
    CQuantizer both(2, 8);
    ASSERT_EQ(both.ProcessImage(info), 1);
    auto table = Table(both);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].rgbGreen, 0);
    EXPECT_EQ(table[1].rgbGreen, 255);
}

TEST(Quantizer, OnlyTrueColourIsAccepted) {
    HMEMBLOCK dib = MakeDib(4, 4, 8, 256);
    TDibInfo info;
    ASSERT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
    CQuantizer q(16, 8);
    // An 8-bit palette image is refused: the result is 0 and no colours are kept.
    EXPECT_EQ(q.ProcessImage(info), 0);
    EXPECT_EQ(q.GetColorCount(), 0u);
}

} // namespace
