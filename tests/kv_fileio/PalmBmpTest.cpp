/*
 * Tests for converting between handheld bitmap data and Windows DIBs. They cover the fixed
 * handheld palettes at 1, 2, 4 and 8 bits, row-size rounding, nearest-colour lookup, palette
 * writing, 2-to-4-bit widening and row flipping. They also cover both conversion directions and
 * their refusal of bad input, and finally the memory-block helpers the conversions allocate with.
 * DIBs here have a 40-byte info header followed by the colour table at 4 bytes per entry and then
 * the rows, which is why pixel data is addressed from offset 40 plus the table size.
 */
#include "DibTestUtil.h"

#include "kv_fileio/Memory.h"
#include "kv_fileio/PalmBmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace kv_gen;
using kv_test::Bytes;
using kv_test::MakeDib;

namespace {

// Compares colour channels only; the palette entry's other bytes are ignored.
bool Same(const TPalmRGB& c, int r, int g, int b) {
    return c.red == r && c.green == g && c.blue == b;
}

TEST(PalmPalette, NamedEntries) {
    EXPECT_TRUE(Same(CPalmBmp::PalmPalette1bpp[0], 255, 255, 255));
    EXPECT_TRUE(Same(CPalmBmp::PalmPalette1bpp[1], 0, 0, 0));

    EXPECT_TRUE(Same(CPalmBmp::PalmPalette2bpp[0], 255, 255, 255));
    EXPECT_TRUE(Same(CPalmBmp::PalmPalette2bpp[1], 192, 192, 192));
    EXPECT_TRUE(Same(CPalmBmp::PalmPalette2bpp[2], 128, 128, 128));
    // The 2-bit table has 16 entries: three greys, black at 3, and black again for every entry
    // past that.
    for (int i = 3; i < 16; ++i)
        EXPECT_TRUE(Same(CPalmBmp::PalmPalette2bpp[i], 0, 0, 0)) << i;

    for (int i = 0; i < 16; ++i) {
        // Greys fall in steps of 17 from 255 at entry 0 to 0 at entry 15.
        int v = 255 - 17 * i;
        EXPECT_TRUE(Same(CPalmBmp::PalmPalette4bpp[i], v, v, v)) << i;
    }

    const int colour[16][3] = {{255, 255, 255}, {128, 128, 128}, {128, 0, 0}, {128, 128, 0},
                               {0, 128, 0},     {0, 128, 128},   {0, 0, 128}, {128, 0, 128},
                               {255, 0, 255},   {192, 192, 192}, {255, 0, 0}, {255, 255, 0},
                               {0, 255, 0},     {0, 255, 255},   {0, 0, 255}, {0, 0, 0}};
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(
            Same(CPalmBmp::PalmPalette4bppColor[i], colour[i][0], colour[i][1], colour[i][2]))
            << i;

    // Sampled 8-bit entries: a colour cube up to 214, a grey ramp of step 17 from 215 (17) to 224
    // (238), five fixed colours at 225 to 229, then black from 230 through 255.
    const struct {
        int index, r, g, b;
    } p8[] = {{0, 255, 255, 255}, {1, 255, 204, 255},   {6, 255, 255, 204},   {18, 204, 255, 255},
              {107, 0, 0, 153},   {108, 255, 255, 102}, {214, 0, 51, 0},      {215, 17, 17, 17},
              {216, 34, 34, 34},  {224, 238, 238, 238}, {225, 192, 192, 192}, {226, 128, 0, 0},
              {227, 128, 0, 128}, {228, 0, 128, 0},     {229, 0, 128, 128},   {230, 0, 0, 0},
              {255, 0, 0, 0}};
    for (const auto& e : p8)
        EXPECT_TRUE(Same(CPalmBmp::PalmPalette8bpp[e.index], e.r, e.g, e.b)) << e.index;
    // The colour cube holds no black; the first black is entry 230.
    for (int i = 0; i < 230; ++i)
        EXPECT_FALSE(Same(CPalmBmp::PalmPalette8bpp[i], 0, 0, 0)) << i;
}

// BMP_CbRow rounds width × bits up to a multiple of align bits and returns bytes. For example, 17
// × 1 = 17 bits rounds to 32, giving 4 bytes, and 161 × 24 = 3864 bits rounds to 3872, giving 484.
// The last row checks that 0x8000 × 32 bits gives 0x20000 without overflow.
TEST(PalmBmp, CbRow) {
    const struct {
        int64_t width;
        int32_t bits, align;
        int64_t bytes;
    } rows[] = {
        {1, 1, 16, 2},     {16, 1, 16, 2},     {17, 1, 16, 4},
        {160, 1, 16, 20},  {160, 2, 16, 40},   {9, 2, 16, 4},
        {3, 4, 16, 2},     {5, 4, 16, 4},      {3, 4, 32, 4},
        {160, 8, 32, 160}, {161, 8, 32, 164},  {161, 24, 32, 484},
        {1, 8, 8, 1},      {160, 24, 32, 480}, {0x8000, 32, 32, 0x20000},
    };
    for (const auto& r : rows)
        EXPECT_EQ(BMP_CbRow(r.width, r.bits, r.align), r.bytes)
            << r.width << "x" << r.bits << " align " << r.align;
}

TEST(PalmBmp, NearestColourPrefersHighestIndexOnTies) {
    // Black fills entries 230 to 255, so the tie goes to 255. In the 2-bit table, a count of 4
    // gives 3 and a count of 16 gives 15.
    EXPECT_EQ(BMP_RGBToColorIndex(0, 0, 0, CPalmBmp::PalmPalette8bpp, 256), 255);
    EXPECT_EQ(BMP_RGBToColorIndex(255, 255, 255, CPalmBmp::PalmPalette8bpp, 256), 0);
    EXPECT_EQ(BMP_RGBToColorIndex(0, 0, 0, CPalmBmp::PalmPalette2bpp, 4), 3);
    EXPECT_EQ(BMP_RGBToColorIndex(0, 0, 0, CPalmBmp::PalmPalette2bpp, 16), 15);
    EXPECT_EQ(BMP_RGBToColorIndex(200, 190, 180, CPalmBmp::PalmPalette2bpp, 4), 1);
    // 127 grey is nearer black (127 away) than white (128 away), and 128 is the reverse.
    EXPECT_EQ(BMP_RGBToColorIndex(127, 127, 127, CPalmBmp::PalmPalette1bpp, 2), 1);
    EXPECT_EQ(BMP_RGBToColorIndex(128, 128, 128, CPalmBmp::PalmPalette1bpp, 2), 0);
    EXPECT_EQ(BMP_RGBToColorIndex(250, 5, 5, CPalmBmp::PalmPalette4bppColor, 16), 10);
}

// SetPalette writes blue, green, red and a zero byte per entry and returns the count it wrote. The
// third argument picks the colour table at depth 4. Depths 0, 3, 16 and 24 write nothing and
// return 0.
TEST(PalmBmp, SetPaletteWritesBlueGreenRedZero) {
    std::vector<uint8_t> table(1024, 0xAA);
    EXPECT_EQ(CPalmBmp::SetPalette(table.data(), 2, 0), 16);
    const uint8_t start[] = {255, 255, 255, 0, 192, 192, 192, 0, 128, 128, 128, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(table.data(), start, sizeof start));
    EXPECT_EQ(table[64], 0xAA); // nothing past 16 entries

    EXPECT_EQ(CPalmBmp::SetPalette(table.data(), 4, 1), 16);
    const uint8_t maroon[] = {0, 0, 128, 0}; // colour entry 2 is (128, 0, 0)
    EXPECT_EQ(0, std::memcmp(table.data() + 8, maroon, 4));
    EXPECT_EQ(CPalmBmp::SetPalette(table.data(), 4, 0), 16);
    const uint8_t grey1[] = {238, 238, 238, 0};
    EXPECT_EQ(0, std::memcmp(table.data() + 4, grey1, 4));

    std::vector<uint8_t> untouched(1024, 0xAA);
    for (int depth : {0, 3, 16, 24})
        EXPECT_EQ(CPalmBmp::SetPalette(untouched.data(), depth, 0), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(1024, 0xAA));
}

// Arguments are two rows of width 5, with 16-bit source and 32-bit destination alignment. 0x1B
// holds the 2-bit values 0 1 2 3 and 0xC0 starts with 3, giving nibbles 0x01 0x23 0x30. The
// padding byte is zeroed over the 0x55 fill.
TEST(PalmBmp, Convert2to4bitsKeepsValues) {
    // Width 5, 16-bit source rows (2 bytes), 32-bit destination rows (4 bytes).
    const uint8_t src[] = {0x1B, 0xC0, 0xE4, 0x40};
    uint8_t dst[8];
    std::memset(dst, 0x55, sizeof dst);
    CPalmBmp::Convert2to4bits(src, dst, 2, 5, 16, 32);
    const uint8_t want[] = {0x01, 0x23, 0x30, 0x00, 0x32, 0x10, 0x10, 0x00};
    EXPECT_EQ(0, std::memcmp(dst, want, sizeof want));
}

TEST(PalmBmp, FlipBitmapReversesRows) {
    std::vector<uint8_t> bits = {1, 1, 2, 2, 3, 3};
    CPalmBmp::FlipBitmap(bits.data(), 2, bits.size());
    EXPECT_EQ(bits, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
    // With 4 bytes of 2-byte rows, only the first two rows are swapped; the third is untouched.
    CPalmBmp::FlipBitmap(bits.data(), 2, 4); // only the first two rows
    EXPECT_EQ(bits, (std::vector<uint8_t>{2, 2, 3, 3, 1, 1}));
}

TEST(PalmBmp, TwoBitDrawingBecomesFourBitDib) {
    // 4 x 2 pixels: row 0 = 0 1 2 3, row 1 = 3 2 1 0; 16-bit aligned rows.
    const uint8_t palm[] = {0x1B, 0x00, 0xE4, 0x00};
    HMEMBLOCK dib;
    ASSERT_EQ(CPalmBmp::ConvertPalmBitmap(palm, sizeof palm, 2, 4, 2, 16, dib), 1);
    // The size is the 40-byte header, 16 palette entries of 4 bytes, and 2 rows of 4 bytes (4
    // pixels × 4 bits = 16 bits, rounded to 32).
    ASSERT_EQ(MemGetSize(dib), 40u + 16 * 4 + 2 * 4);
    auto h = LoadStruct<BITMAPINFOHEADER>(dib.Data());
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 4);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 8u);
    EXPECT_EQ(h.biClrUsed, 16u);
    EXPECT_EQ(h.biClrImportant, 0u);
    const uint8_t table[] = {255, 255, 255, 0, 192, 192, 192, 0, 128, 128, 128, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(dib.Data() + 40, table, sizeof table));
    // Row 0 of the handheld data comes first in the DIB, so the rows are not reordered here.
    const uint8_t rows[] = {0x01, 0x23, 0, 0, 0x32, 0x10, 0, 0};
    EXPECT_EQ(0, std::memcmp(dib.Data() + 40 + 64, rows, sizeof rows));
}

TEST(PalmBmp, ConvertPalmBitmapRejectsBadInput) {
    std::vector<uint8_t> palm(4096, 0);
    const struct {
        const char* what;
        size_t size;
        int32_t height, width, depth, align;
    } cases[] = {
        {"depth 16", palm.size(), 4, 4, 16, 16},    {"depth 3", palm.size(), 4, 4, 3, 16},
        {"depth 0", palm.size(), 4, 4, 0, 16},      {"width 0", palm.size(), 4, 0, 8, 16},
        {"height 0", palm.size(), 0, 4, 8, 16},     {"huge width", palm.size(), 1, 1 << 20, 1, 16},
        {"align 0", palm.size(), 4, 4, 8, 0},       {"align 12", palm.size(), 4, 4, 8, 12},
        {"one byte short", 4 * 4 - 1, 4, 4, 8, 16},
    };
    // Every case must return 0 and leave the 3-byte output block as it was. In the short case, 4
    // rows of 4 bytes need 16 bytes but only 15 are given.
    for (const auto& c : cases) {
        HMEMBLOCK out = MemAlloc(3);
        EXPECT_EQ(CPalmBmp::ConvertPalmBitmap(palm.data(), c.size, c.height, c.width, c.depth,
                                              c.align, out),
                  0)
            << c.what;
        EXPECT_EQ(MemGetSize(out), 3u) << c.what; // left as it was
    }
}

// Handheld data -> DIB -> handheld data gives the same bytes for every format,
// over the colours the palette holds once (the 8-bit palette repeats black in
// 230..255, which comes back as 255).
TEST(PalmBmp, HandheldDataRoundTripsThroughDib) {
    const struct {
        // Values is how many colour indices each format draws from; format 3 is the 4-bit colour
        // table. For 8 bits, 0 to 230 are drawn but 230 is replaced by 255, since black maps back
        // to the highest black index.
        int format, depth, colour, values;
    } formats[] = {{0, 1, 0, 2}, {1, 2, 0, 4}, {2, 4, 0, 16}, {3, 4, 1, 16}, {4, 8, 0, 231}};
    const int32_t width = 13, height = 7;
    for (const auto& f : formats) {
        const size_t rowBytes = size_t(BMP_CbRow(width, f.depth, 16));
        std::vector<uint8_t> palm(rowBytes * height, 0);
        // A fixed seed per format keeps the pixel data the same on every run.
        std::mt19937 rng(f.format + 7);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                int v = int(rng() % f.values);
                if (f.depth == 8 && v == 230)
                    v = 255;
                switch (f.depth) {
                case 1:
                    // The buffer starts zeroed, so only pixels with value 1 need a bit set.
                    if (v)
                        BMP_SetBits1bpp(width, palm.data(), x, y, 16);
                    break;
                case 2:
                    BMP_SetBits2bpp(width, palm.data(), x, y, v, 16);
                    break;
                case 4:
                    BMP_SetBits4bpp(width, palm.data(), x, y, v, 16);
                    break;
                default:
                    BMP_SetBits8bpp(width, palm.data(), x, y, v, 16);
                    break;
                }
            }
        HMEMBLOCK dib;
        ASSERT_EQ(
            CPalmBmp::ConvertPalmBitmap(palm.data(), palm.size(), height, width, f.depth, 16, dib),
            1)
            << f.format;
        TDibInfo info;
        ASSERT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
        // The DIB keeps handheld row order; a DIB is read bottom-up.
        CPalmBmp::FlipBitmap(const_cast<uint8_t*>(info.bits), info.rowBytes,
                             size_t(info.rowBytes) * info.rows);
        // ConvertPalmBitmap takes no colour argument, so for the colour format the table is
        // overwritten with the 4-bit colour palette, and each index's colour maps back to that
        // same index.
        if (f.colour)
            CPalmBmp::SetPalette(dib.Data() + 40, 4, 1);
        std::vector<uint8_t> back(palm.size(), 0);
        ASSERT_EQ(CPalmBmp::ConvertWindowsBitmap(dib, back.data(), back.size(), f.format, 16), 1);
        EXPECT_EQ(back, palm) << "format " << f.format;
    }
}

TEST(PalmBmp, TrueColourDibToHandheldFormats) {
    // 2 x 2, 24 bits, bottom-up: bottom row black, white; top row red, grey 128.
    HMEMBLOCK dib = MakeDib(2, 2, 24, 0);
    uint8_t* bits = dib.Data() + 40;
    const uint8_t rows[] = {0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 128, 128, 128, 0, 0};
    std::memcpy(bits, rows, sizeof rows);
    // The 24-bit rows are 6 bytes padded to 8. The output is top row first, each 2-pixel row
    // aligned to 16 bits, so the second byte is padding except at 8 bits.
    const struct {
        int format;
        std::vector<uint8_t> want;
    } cases[] = {
        {0, {0x80, 0, 0x80, 0}}, // red and black are darker than mid grey
        {1, {0xA0, 0, 0xC0, 0}}, // red and grey 128 -> dark grey 2; black 3
        {3, {0xA1, 0, 0xF0, 0}}, // red 10, grey 1; black 15, white 0
        {4, {125, 220, 255, 0}}, // red 125, grey 128 -> grey 136 (220)
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.want.size(), 0);
        ASSERT_EQ(CPalmBmp::ConvertWindowsBitmap(dib, out.data(), out.size(), c.format, 16), 1);
        EXPECT_EQ(out, c.want) << "format " << c.format;
    }
}

TEST(PalmBmp, SixteenAndThirtyTwoBitPixelsUseTheirMasks) {
    HMEMBLOCK dib16 = MakeDib(2, 1, 16, 0);
    // Little-endian 0x7C00 is full 5-bit red and 0x03E0 full green; in the colour table they map
    // to 10 and 12, packed as 0xAC.
    const uint8_t px16[] = {0x00, 0x7C, 0xE0, 0x03}; // 5-5-5 red, green
    std::memcpy(dib16.Data() + 40, px16, sizeof px16);
    std::vector<uint8_t> out(2, 0);
    ASSERT_EQ(CPalmBmp::ConvertWindowsBitmap(dib16, out.data(), out.size(), 3, 16), 1);
    EXPECT_EQ(out[0], 0xAC); // red 10, green 12

    HMEMBLOCK dib32 = MakeDib(1, 1, 32, 0);
    // 32-bit pixels are stored blue, green, red, alpha.
    const uint8_t px32[] = {255, 0, 0, 0x80}; // blue, alpha 0x80
    std::memcpy(dib32.Data() + 40, px32, sizeof px32);
    TDibInfo info;
    ASSERT_TRUE(ParseDib(dib32.Data(), dib32.Size(), info));
    uint8_t a, r, g, b;
    EXPECT_EQ(BMP_GetBits32bpp(info, 1, info.bits, 0, 0, 32, a, r, g, b), -1);
    EXPECT_EQ((std::vector<int>{a, r, g, b}), (std::vector<int>{0x80, 0, 0, 255}));
}

TEST(PalmBmp, ConvertWindowsBitmapRejectsBadInput) {
    HMEMBLOCK good = MakeDib(8, 4, 8, 256);
    std::vector<uint8_t> out(64, 0);
    // An 8 × 4 image in format 4 needs 8 bytes per row at 16-bit alignment, so 32 bytes pass and
    // 31 fail.
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(good, out.data(), 8 * 4, 4, 16), 1);
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(good, out.data(), 8 * 4 - 1, 4, 16), 0);
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(good, out.data(), out.size(), 5, 16), 0);
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(good, out.data(), out.size(), -1, 16), 0);
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(HMEMBLOCK{}, out.data(), out.size(), 4, 16), 0);

    HMEMBLOCK truncated = MemDuplicate(good);
    ASSERT_TRUE(MemRealloc(truncated, truncated.Size() - 1));
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(truncated, out.data(), out.size(), 4, 16), 0);

    HMEMBLOCK rle = MemDuplicate(good);
    auto h = LoadStruct<BITMAPINFOHEADER>(rle.Data());
    h.biCompression = kBiRle8;
    StoreStruct(rle.Data(), h);
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(rle, out.data(), out.size(), 4, 16), 0);

    HMEMBLOCK twoBit = MemDuplicate(good);
    h = LoadStruct<BITMAPINFOHEADER>(twoBit.Data());
    h.biBitCount = 2;
    StoreStruct(twoBit.Data(), h);
    EXPECT_EQ(CPalmBmp::ConvertWindowsBitmap(twoBit, out.data(), out.size(), 4, 16), 0);
}

// The expected rules: MemAlloc zero-fills, and MemDuplicate returns separate storage. MemRealloc
// keeps the old bytes and zero-fills the growth. A freed handle reads as null with size 0 and a
// null pointer, and duplicating or resizing it fails.
TEST(MemHandle, OwnershipAndCopies) {
    HMEMBLOCK h = MemAlloc(10);
    ASSERT_FALSE(h.IsNull());
    EXPECT_EQ(MemGetSize(h), 10u);
    EXPECT_EQ(Bytes(h), std::vector<uint8_t>(10, 0));
    MemGetPtr(h)[9] = 7;
    MemReleasePtr(h);
    HMEMBLOCK copy = MemDuplicate(h);
    EXPECT_EQ(Bytes(copy), Bytes(h));
    EXPECT_NE(MemGetPtr(copy), MemGetPtr(h));
    ASSERT_TRUE(MemRealloc(copy, 12));
    EXPECT_EQ(copy.Data()[9], 7);
    EXPECT_EQ(copy.Data()[11], 0);
    MemFree(h);
    EXPECT_TRUE(h.IsNull());
    EXPECT_EQ(MemGetSize(h), 0u);
    EXPECT_EQ(MemGetPtr(h), nullptr);
    EXPECT_TRUE(MemDuplicate(h).IsNull());
    EXPECT_FALSE(MemRealloc(h, 4));

    // The hook makes every 12-byte allocation fail; the previous hook is put back afterwards so
    // later tests allocate normally.
    auto previous = SetAllocFailureForTesting([](size_t size) { return size == 12; });
    EXPECT_TRUE(MemDuplicate(copy).IsNull());
    EXPECT_TRUE(MemAlloc(12).IsNull());
    SetAllocFailureForTesting(previous);
}

} // namespace
