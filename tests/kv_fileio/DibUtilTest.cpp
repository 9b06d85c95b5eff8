/*
 * Checks the DIB helpers on pictures built in memory: creation, size and colour-table queries,
 * clipping, shrinking, enlarging, conversion to and from screen bitmaps and other depths, BMP file
 * reading and writing, and run-length expansion. Dib24 and Pixel24 write and read 24-bit pixels by
 * rows counted from the top. They go through the MemoryRow of the parsed header, so both bottom-up
 * and top-down storage work. The DibFile fixture gives each file test its own temporary directory,
 * made in SetUp and removed in TearDown. RleDib builds compressed pictures with a full table of
 * distinct colours, and TableColour gives the opaque colour expected for an index.
 */
#include "DibTestUtil.h"

#include "kv_fileio/Dib.h"
#include "kv_fileio/DibUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace kv_gen;
using kv_test::Bytes;
using kv_test::MakeDib;

namespace {

using ByteVec = std::vector<uint8_t>;

// A 24-bit DIB from top-down rows of 0xRRGGBB values.
HMEMBLOCK Dib24(int32_t width, const std::vector<std::vector<uint32_t>>& rows) {
    HMEMBLOCK dib = MakeDib(width, int32_t(rows.size()), 24, 0);
    TDibInfo info;
    EXPECT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
    // A 24-bit picture made with 0 colours has no table, so the pixel rows start right after the
    // 40-byte header.
    uint8_t* bits = dib.Data() + 40;
    for (size_t y = 0; y < rows.size(); ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Red is taken from bits 16 to 23, green from bits 8 to 15 and blue from the low byte.
            uint32_t c = rows[y][size_t(x)];
            BMP_SetBits24bpp(width, bits, x, int32_t(info.MemoryRow(uint32_t(y))), uint8_t(c >> 16),
                             uint8_t(c >> 8), uint8_t(c), 32);
        }
    return dib;
}

// Returns 0xRRGGBB for the pixel at column x, counting rows from the top, and drops alpha.
uint32_t Pixel24(const HMEMBLOCK& dib, int32_t x, int32_t yTop) {
    TDibInfo info;
    EXPECT_TRUE(ParseDib(dib.Data(), dib.Size(), info));
    uint8_t a, r, g, b;
    BMP_GetBits24bpp(info, info.Width(), info.bits, x, int32_t(info.MemoryRow(uint32_t(yTop))), 32,
                     a, r, g, b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

class DibFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's with a unique suffix, creates the directory and writes the
        // final name back into pattern.
        char pattern[] = "/tmp/kv_dib_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // Removes the directory and everything the test wrote into it through the shell, with the path
    // in single quotes.
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

TEST(DibUtil, CreateDibIsWhiteWithNormalisedDepth) {
    // 160 × 3 = 480 bytes per row, already a multiple of 4. Times 140 rows, that gives 67200 bytes
    // after the 40-byte header, with no colour table at 24 bits.
    HMEMBLOCK dib = CreateDIB(160, 140, 24);
    ASSERT_EQ(dib.Size(), 40u + 67200u);
    auto h = LoadStruct<BITMAPINFOHEADER>(dib.Data());
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 160);
    EXPECT_EQ(h.biHeight, 140);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biClrUsed, 0u);
    // Every pixel byte is 0xFF, so a new picture is white.
    EXPECT_EQ(ByteVec(dib.Data() + 40, dib.Data() + dib.Size()), ByteVec(67200, 0xFF));

    // Asked depths are rounded to supported ones: for example, 2 becomes 4, 5 becomes 8 and 16
    // becomes 24. The table holds 4 bytes for each of the 2^bits colours: 8, 64 or 1024 bytes, and
    // none at 24 bits.
    const struct {
        int asked, got;
        size_t table;
    } depths[] = {{0, 1, 8},    {1, 1, 8},   {2, 4, 64},  {4, 4, 64}, {5, 8, 1024},
                  {8, 8, 1024}, {16, 24, 0}, {24, 24, 0}, {32, 4, 64}};
    for (const auto& d : depths) {
        HMEMBLOCK made = CreateDIB(3, 2, d.asked);
        ASSERT_FALSE(made.IsNull()) << d.asked;
        EXPECT_EQ(LoadStruct<BITMAPINFOHEADER>(made.Data()).biBitCount, d.got) << d.asked;
        EXPECT_EQ(PaletteSize(made), d.table) << d.asked;
        // The colour table is also filled with 0xFF.
        EXPECT_EQ(ByteVec(made.Data() + 40, made.Data() + 40 + d.table), ByteVec(d.table, 0xFF));
    }
    // A zero width, a negative height or a side above kMaxDibSide gives a null block.
    EXPECT_TRUE(CreateDIB(0, 5, 8).IsNull());
    EXPECT_TRUE(CreateDIB(5, -1, 8).IsNull());
    EXPECT_TRUE(CreateDIB(kMaxDibSide + 1, 1, 8).IsNull());
}

TEST(DibUtil, SizesAndColourCounts) {
    HMEMBLOCK full8 = MakeDib(7, 3, 8, 256);
    HMEMBLOCK short8 = MakeDib(7, 3, 8, 3);
    HMEMBLOCK true24 = MakeDib(9, -4, 24, 0);
    // A core header DIB: 12-byte header, 16 three-byte entries, 4-bit rows.
    HMEMBLOCK core = MemAlloc(12 + 48 + 4 * 2);
    // Size 12, width 5, height 2, one plane, 4 bits. Five four-bit pixels take 20 bits, which pad
    // to a 4-byte row, and two rows give the final 8 bytes.
    const BITMAPCOREHEADER ch{12, 5, 2, 1, 4};
    StoreStruct(core.Data(), ch);
    // The colour count is the number of used colours when set (3 here, giving a 12-byte table),
    // otherwise 2^bits below 24 bits. Core-header entries take 3 bytes instead of 4, and a
    // top-down height of -4 is reported as 4.
    const struct {
        const char* what;
        const HMEMBLOCK& dib;
        int32_t width, height;
        uint32_t colors, tableBytes;
        size_t bitsOffset;
    } cases[] = {
        {"8 bits, full table", full8, 7, 3, 256, 1024, 40 + 1024},
        {"8 bits, 3 colours used", short8, 7, 3, 3, 12, 40 + 12},
        {"24 bits, top-down", true24, 9, 4, 0, 0, 40},
        {"core header, 4 bits", core, 5, 2, 16, 48, 12 + 48},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DIBWidth(c.dib), c.width) << c.what;
        EXPECT_EQ(DIBHeight(c.dib), c.height) << c.what;
        EXPECT_EQ(DIBNumColors(c.dib), c.colors) << c.what;
        EXPECT_EQ(PaletteSize(c.dib), c.tableBytes) << c.what;
        // The pixel rows start right after the header and the colour table.
        EXPECT_EQ(FindDIBBits(c.dib), c.dib.Data() + c.bitsOffset) << c.what;
    }
    HMEMBLOCK none;
    // An empty block reports width 0.
    EXPECT_EQ(DIBWidth(none), 0);

    // Room for a header whose image size is left 0: computed and stored.
    BITMAPINFOHEADER h{40, 7, -3, 1, 4, 0, 0, 0, 0, 0, 0};
    HMEMBLOCK room = AllocRoomForDIB(h);
    // 7 pixels of 4 bits take 28 bits, padded to a 4-byte row. Three rows give the 12 bytes stored
    // as biSizeImage, after the 40 header bytes and a 64-byte 16-colour table.
    ASSERT_EQ(room.Size(), 40u + 64 + 3 * 4);
    EXPECT_EQ(LoadStruct<BITMAPINFOHEADER>(room.Data()).biSizeImage, 12u);
    // Height -3 is reported as 3.
    EXPECT_EQ(DIBHeight(room), 3);
    h.biBitCount = 3;
    // 3 bits per pixel is not a valid depth, so no block is made.
    EXPECT_TRUE(AllocRoomForDIB(h).IsNull());
    EXPECT_EQ(FindDIBBits(none), nullptr);
}

TEST(DibUtil, ClipKeepsTopLeftDepthAndTable) {
    // 8-bit 5 x 4; pixel value = 10 * row from top + column.
    HMEMBLOCK dib = MakeDib(5, 4, 8, 256);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            dib.Data()[40 + 1024 + size_t(3 - y) * 8 + size_t(x)] = uint8_t(10 * y + x);
    HMEMBLOCK clip = ClipDIB(dib, 3, 2);
    // 3 columns of 8 bits pad to 4-byte rows, so two rows take 8 bytes after the header and the
    // 1024-byte table.
    ASSERT_EQ(clip.Size(), 40u + 1024 + 2 * 4);
    EXPECT_EQ(DIBWidth(clip), 3);
    EXPECT_EQ(DIBHeight(clip), 2);
    // The clip copies the whole colour table unchanged.
    EXPECT_EQ(0, std::memcmp(clip.Data() + 40, dib.Data() + 40, 1024));
    const uint8_t rows[] = {10, 11, 12, 0, 0, 1, 2, 0}; // bottom-up: picture row 1, then 0
    EXPECT_EQ(0, std::memcmp(clip.Data() + 40 + 1024, rows, sizeof rows));

    // 1 bit: the pixels right of the cut are cleared in the shared byte.
    HMEMBLOCK mono = MakeDib(10, 1, 1, 2);
    // Header 40 plus a two-entry table of 8 bytes puts the single row at offset 48. 0xFF followed
    // by 0xC0 sets all 10 pixels.
    mono.Data()[48] = 0xFF;
    mono.Data()[49] = 0xC0;
    HMEMBLOCK cut = ClipDIB(mono, 3, 5);
    EXPECT_EQ(DIBHeight(cut), 1); // clamped to the picture
    // Pixels fill each byte from the most significant bit, so only the top three bits of the first
    // byte survive.
    EXPECT_EQ(cut.Data()[48], 0xE0);
    // A zero width gives a null block.
    EXPECT_TRUE(ClipDIB(mono, 0, 1).IsNull());
}

TEST(DibUtil, ShrinkAveragesAreas) {
    HMEMBLOCK dib = Dib24(4, {{0x000000, 0x0A0A0A, 0xFF0000, 0xFF0000},
                              {0x141414, 0x1E1E1E, 0xFF0000, 0x00FF00},
                              {0x102030, 0x102030, 0x102030, 0x102030},
                              {0x102030, 0x102030, 0x102030, 0x102030}});
    // Each output pixel averages the 2 × 2 source area it covers.
    HMEMBLOCK half = ShrinkDIB(dib, 2, 2);
    ASSERT_EQ(LoadStruct<BITMAPINFOHEADER>(half.Data()).biBitCount, 24);
    EXPECT_EQ(Pixel24(half, 0, 0), 0x0F0F0Fu); // (0+10+20+30)/4
    // Red 3 × 255 / 4 = 191.25 gives 0xBF, and green 255 / 4 = 63.75 gives 0x3F, so the averages
    // are truncated.
    EXPECT_EQ(Pixel24(half, 1, 0), 0xBF3F00u); // 3/4 red, 1/4 green
    EXPECT_EQ(Pixel24(half, 0, 1), 0x102030u); // one colour stays exact
    EXPECT_EQ(Pixel24(half, 1, 1), 0x102030u);

    // Three columns into two: the middle one is split half and half.
    HMEMBLOCK row = Dib24(3, {{0x000000, 0x303030, 0x969696}});
    HMEMBLOCK two = ShrinkDIB(row, 2, 1);
    EXPECT_EQ(Pixel24(two, 0, 0), 0x101010u); // (2 * 0 + 48) / 3
    EXPECT_EQ(Pixel24(two, 1, 0), 0x747474u); // (48 + 2 * 150) / 3 = 116

    // An 8-bit picture is brought to 24 bits first.
    HMEMBLOCK indexed = MakeDib(4, 4, 8, 256);
    // Every pixel index is 7, so the single output pixel must equal table entry 7 exactly.
    std::memset(indexed.Data() + 40 + 1024, 7, 16);
    HMEMBLOCK shrunk = ShrinkDIB(indexed, 1, 1);
    // Table entries are stored as blue, green, red, so the expected value puts them back together
    // as 0xRRGGBB.
    const uint8_t* entry = indexed.Data() + 40 + 4 * 7;
    EXPECT_EQ(Pixel24(shrunk, 0, 0), (uint32_t{entry[2]} << 16) | (entry[1] << 8) | entry[0]);
    // A zero width gives a null block.
    EXPECT_TRUE(ShrinkDIB(dib, 0, 2).IsNull());
}

TEST(DibUtil, ResizeAddsWhiteRightAndBelow) {
    HMEMBLOCK dib = Dib24(2, {{0x010203, 0x040506}, {0x070809, 0x0A0B0C}});
    // The old pixels stay at the top left, and the added column and row are white.
    HMEMBLOCK big = ResizeDIB(dib, 3, 3);
    ASSERT_FALSE(big.IsNull());
    const uint32_t want[3][3] = {{0x010203, 0x040506, 0xFFFFFF},
                                 {0x070809, 0x0A0B0C, 0xFFFFFF},
                                 {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel24(big, x, y), want[y][x]) << x << "," << y;
    // Resizing only enlarges: the same size, or any side that shrinks, gives null, while growing
    // just one side works.
    EXPECT_TRUE(ResizeDIB(dib, 2, 2).IsNull());
    EXPECT_TRUE(ResizeDIB(dib, 1, 5).IsNull());
    EXPECT_FALSE(ResizeDIB(dib, 2, 3).IsNull());
}

TEST(DibUtil, ScreenBitmapsAndFormatChanges) {
    HMEMBLOCK dib = MakeDib(13, 5, 24, 0, 9);
    TScreenBitmap bitmap = DIBToBitmap(dib, nullptr);
    ASSERT_EQ(bitmap.width, 13);
    ASSERT_EQ(bitmap.height, 5);
    // pixels[0] is the top-left pixel, with alpha forced to 0xFF.
    EXPECT_EQ(bitmap.pixels[0], 0xFF000000u | Pixel24(dib, 0, 0));
    HMEMBLOCK back = BitmapToDIB(bitmap, nullptr);
    // Converting back must give the same block size and every byte after the header.
    ASSERT_EQ(back.Size(), dib.Size());
    EXPECT_EQ(0, std::memcmp(back.Data() + 40, dib.Data() + 40, dib.Size() - 40));
    // Rows of 13 × 3 = 39 bytes pad to 40, so five rows store 200 as biSizeImage.
    EXPECT_EQ(LoadStruct<BITMAPINFOHEADER>(back.Data()).biSizeImage, 5u * 40);

    // An indexed picture keeps its indices through 24 bits and back, as long
    // as its colours differ.
    HMEMBLOCK indexed = MakeDib(6, 3, 4, 16, 4);
    // The picture is widened to 24 bits, then narrowed with the original 16-entry palette. Because
    // the colours are distinct, each pixel maps back to its own index.
    HMEMBLOCK wide = ChangeDIBFormat(indexed, 24, kBiRgb);
    TPalette palette;
    ASSERT_TRUE(CreateDIBPalette(indexed, palette));
    ASSERT_EQ(palette.entries.size(), 16u);
    HMEMBLOCK narrow = ChangeBitmapFormat(DIBToBitmap(wide, nullptr), 4, kBiRgb, &palette);
    ASSERT_EQ(narrow.Size(), indexed.Size());
    EXPECT_EQ(0, std::memcmp(narrow.Data() + 40, indexed.Data() + 40, indexed.Size() - 40));

    // Run-length output and a 12-bit depth are both refused.
    EXPECT_TRUE(ChangeDIBFormat(dib, 8, kBiRle8).IsNull());
    EXPECT_TRUE(ChangeDIBFormat(dib, 12, kBiRgb).IsNull());
    TPalette halftone;
    // A 24-bit picture has no table, yet a 216-entry palette is still built for it.
    ASSERT_TRUE(CreateDIBPalette(dib, halftone));
    EXPECT_EQ(halftone.entries.size(), 216u);
    HMEMBLOCK mono = ChangeDIBFormat(Dib24(2, {{0x000000, 0xFFFFFF}}), 1, kBiRgb);
    ASSERT_FALSE(mono.IsNull());
    // Pixels fill from the most significant bit: black gives 0 and white gives 1, which yields
    // 0b01000000.
    EXPECT_EQ(mono.Data()[40 + 8], 0x40); // default table: 0 black, 1 white
}

TEST_F(DibFile, SaveAndReadBmpFiles) {
    HMEMBLOCK dib = MakeDib(5, 3, 8, 256, 11);
    const std::string path = Path("picture.bmp");
    ASSERT_TRUE(SaveDIB(dib, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    ByteVec file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is a 14-byte file header followed by the DIB exactly as held in memory.
    ASSERT_EQ(file.size(), 14 + dib.Size());
    // Magic "BM", then the 32-bit file size, which is below 65536 here, so its upper bytes are 0.
    // Then four reserved zero bytes and the little-endian pixel offset 54 + 4 × 256.
    const ByteVec head = {
        'B', 'M', uint8_t(file.size()), uint8_t(file.size() >> 8), 0, 0, 0, 0, 0, 0, 14 + 40, 4,
        0,   0}; // rows at 14 + 40 + 1024 = 0x436
    EXPECT_EQ(ByteVec(file.begin(), file.begin() + 14), head);
    // ReadDIBFile drops the file header and gives back the DIB byte for byte.
    EXPECT_EQ(Bytes(ReadDIBFile(path.c_str())), Bytes(dib));

    CDib holder;
    ASSERT_TRUE(holder.LoadDIBFile(path.c_str()));
    EXPECT_EQ(holder.GetSize().cx, 5);
    EXPECT_EQ(holder.GetSize().cy, 3);
    ASSERT_NE(holder.GetPalette(), nullptr);
    EXPECT_EQ(holder.GetPalette()->entries.size(), 256u);
    EXPECT_TRUE(holder.SaveDIBFile(Path("copy.bmp").c_str()));
    // DetachDib hands out the block and leaves the holder empty, so saving from the holder then
    // fails.
    HMEMBLOCK taken = holder.DetachDib();
    EXPECT_EQ(Bytes(taken), Bytes(dib));
    EXPECT_TRUE(holder.GetHDIB().IsNull());
    EXPECT_FALSE(holder.SaveDIBFile(Path("none.bmp").c_str()));
    // Puts the block back, so InitDIBData has a picture to work on.
    holder.ReplaceHDIB(std::move(taken));
    EXPECT_TRUE(holder.InitDIBData());

    // Rows placed after a gap are moved up behind the colour table.
    ByteVec gapped(file.begin(), file.begin() + 14 + 40 + 1024);
    gapped.insert(gapped.end(), 6, 0xEE);
    gapped.insert(gapped.end(), file.begin() + 14 + 40 + 1024, file.end());
    // Only the low byte of the offset changes: 0x436 + 6 = 0x43C keeps the high byte at 4.
    gapped[10] = uint8_t(0x436 + 6);
    std::ofstream(Path("gap.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gapped.data()), std::streamsize(gapped.size()));
    // The reader follows the stored offset and drops the gap, so the result equals the original
    // DIB.
    EXPECT_EQ(Bytes(ReadDIBFile(Path("gap.bmp").c_str())), Bytes(dib));

    auto writeFile = [&](const char* name, const ByteVec& bytes) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    };
    // Broken inputs: a wrong magic byte, a file one byte short, and only the first 20 bytes.
    ByteVec wrongMagic = file;
    wrongMagic[0] = 'X';
    ByteVec truncated(file.begin(), file.end() - 1);
    ByteVec headerOnly(file.begin(), file.begin() + 20);
    EXPECT_TRUE(ReadDIBFile(writeFile("magic.bmp", wrongMagic).c_str()).IsNull());
    EXPECT_TRUE(ReadDIBFile(writeFile("short.bmp", truncated).c_str()).IsNull());
    EXPECT_TRUE(ReadDIBFile(writeFile("header.bmp", headerOnly).c_str()).IsNull());
    EXPECT_TRUE(ReadDIBFile(Path("missing.bmp").c_str()).IsNull());
    // A failed load keeps the picture the holder already had.
    EXPECT_FALSE(holder.LoadDIBFile(Path("missing.bmp").c_str()));
    EXPECT_EQ(holder.GetSize().cx, 5); // unchanged
    // Saving fails when the file cannot be created in a directory that does not exist.
    EXPECT_FALSE(SaveDIB(dib, Path("no/such/dir.bmp").c_str()));
}

} // namespace

namespace {

HMEMBLOCK RleDib(int32_t width, int32_t height, uint32_t compression, const ByteVec& codes) {
    // 8 bits only for RLE8 and 4 bits otherwise. The table always has all 2^bits entries, and
    // biSizeImage is the length of the codes.
    const uint16_t bits = compression == kBiRle8 ? 8 : 4;
    const uint32_t colors = 1u << bits;
    HMEMBLOCK rle = MemAlloc(40 + 4 * colors + codes.size());
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biSizeImage = uint32_t(codes.size());
    StoreStruct(rle.Data(), h);
    for (uint32_t i = 0; i < colors; ++i) { // distinct colours
        // Blue alone already differs for each index, so every entry has its own colour.
        rle.Data()[40 + 4 * i] = uint8_t(i);
        rle.Data()[40 + 4 * i + 1] = uint8_t(255 - i);
        rle.Data()[40 + 4 * i + 2] = uint8_t(i * 3);
    }
    std::memcpy(rle.Data() + 40 + 4 * colors, codes.data(), codes.size());
    return rle;
}

uint32_t TableColour(const HMEMBLOCK& dib, int index) {
    // Entries hold blue, green, red. The result is the opaque 0xAARRGGBB form the screen bitmap's
    // pixels use.
    const uint8_t* e = dib.Data() + 40 + 4 * index;
    return 0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
}

TEST(DibUtil, RunLengthRowsAreExpanded) {
    // Codes are decoded bottom-up, so the first codes fill the last row of topDown, and pixels no
    // code reaches stay at index 0. In 4 bits, a run's two nibbles alternate and a literal is
    // padded to an even byte count. A run longer than the rest of the row stops at the right edge,
    // so nine sevens leave only two.
    const struct {
        const char* what;
        int32_t width, height;
        uint32_t compression;
        ByteVec codes;
        std::vector<std::vector<int>> topDown; // expected indices, top row first
    } cases[] = {
        {"8 bits: run, literal, delta",
         4,
         3,
         kBiRle8,
         {3, 5, 0, 0,              // bottom row: 5 5 5, then end of row
          0, 3, 1, 2, 3, 0, 0, 0,  // literal 1 2 3 with a pad byte
          0, 2, 2, 0, 1, 9, 0, 1}, // move right 2, one 9, end of picture
         {{0, 0, 9, 0}, {1, 2, 3, 0}, {5, 5, 5, 0}}},
        {"4 bits: alternating run, odd literal, run past the edge",
         5,
         2,
         kBiRle4,
         {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 9, 0x77},
         {{3, 4, 5, 7, 7}, {1, 2, 1, 2, 1}}},
    };
    for (const auto& c : cases) {
        HMEMBLOCK rle = RleDib(c.width, c.height, c.compression, c.codes);
        TScreenBitmap bitmap = DIBToBitmap(rle, nullptr);
        // One pixel for each picture position, top row first.
        ASSERT_EQ(bitmap.pixels.size(), size_t(c.width * c.height)) << c.what;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(bitmap.pixels[size_t(y * c.width + x)],
                          TableColour(rle, c.topDown[size_t(y)][size_t(x)]))
                    << c.what << " at " << x << "," << y;
        // Shrinking goes through the same expansion.
        EXPECT_EQ(DIBWidth(ShrinkDIB(rle, 2, 1)), 2) << c.what;
    }

    // Each of these must fail and give null rather than a partial picture: a literal or a delta
    // whose bytes are missing, a run count with no value byte, and a picture of kMaxDibSide on
    // both sides even though its single code ends the picture.
    const struct {
        const char* what;
        int32_t width, height;
        ByteVec codes;
    } bad[] = {
        {"literal cut off", 4, 1, {0, 4, 1, 2}},
        {"delta cut off", 4, 1, {0, 2, 1}},
        {"code cut off", 4, 1, {3}},
        {"rows beyond the bound", kMaxDibSide, kMaxDibSide, {0, 1}},
    };
    for (const auto& b : bad)
        EXPECT_TRUE(DIBToBitmap(RleDib(b.width, b.height, kBiRle8, b.codes), nullptr).IsNull())
            << b.what;
    // ClipDIB gives null for a run-length picture.
    EXPECT_TRUE(ClipDIB(RleDib(4, 1, kBiRle8, {0, 1}), 2, 1).IsNull());
}

} // namespace
