/*
 * Checks the conversions between a DIB memory block and the compact internal picture format, in
 * both directions. One 8 x 2 one-bit picture is pinned to its exact internal bytes, field by
 * field, while other tests round-trip DIBs of many sizes and depths built by MakeDib. The rest
 * feed damaged DIBs and internal blocks, failing allocations and two threads at once, and expect a
 * null block for each bad input.
 */
#include "DibTestUtil.h"

#include "kv_fileio/InternalFormat.h"
#include "kv_fileio/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace kv_gen;
using kv_test::Bytes;
using kv_test::MakeDib;

namespace {

using ByteVec = std::vector<uint8_t>;

// Copies bytes into a fresh MemAlloc block, skipping the copy when there is nothing to copy, so
// the "empty" case below can still be built.
HMEMBLOCK Block(const ByteVec& bytes) {
    HMEMBLOCK h = MemAlloc(bytes.size());
    if (!bytes.empty())
        std::memcpy(h.Data(), bytes.data(), bytes.size());
    return h;
}

// 8 x 2 pixels, 1 bit: white/black table, rows F0 and 0F.
ByteVec SmallDib(uint32_t imageSize) {
    // 40 header bytes, 2 colour entries of 4 bytes, and 2 rows of 8 one-bit pixels, each padded
    // from 1 byte to 4: 56 bytes.
    ByteVec dib(40 + 8 + 8, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 8;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 1;
    h.biSizeImage = imageSize;
    StoreStruct(dib.data(), h);
    const uint8_t tail[] = {255, 255, 255, 0, 0, 0, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    std::memcpy(dib.data() + 40, tail, sizeof tail);
    return dib;
}

// Field offsets used below: version at 0, width at 1, height at 5, image size at 9, bits at 13,
// colour table at 14, length at 22, body at 26; 38 bytes in all.
const ByteVec kSmallInternal = {
    2,                                              // version
    8,   0,   0,   0,                               // width
    2,   0,   0,   0,                               // height
    8,   0,   0,   0,                               // image size
    1,                                              // bits per pixel
    255, 255, 255, 0, 0,    0, 0, 0,                // colour table
    12,  0,   0,   0,                               // compressed length
    1,   0,   0,   0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0, // stored: too short to shrink
};

TEST(InternalFormat, ExactBytesOfSmallDrawing) {
    HMEMBLOCK dib = Block(SmallDib(8));
    HMEMBLOCK internal = ConvertDibToInternalFormat(dib);
    ASSERT_FALSE(internal.IsNull());
    // The two-entry table is stored as 8 bytes, and the 12-byte body is a flag field of 1 followed
    // by the 8 row bytes unchanged.
    EXPECT_EQ(Bytes(internal), kSmallInternal);
    EXPECT_EQ(Bytes(dib), SmallDib(8)); // argument kept

    HMEMBLOCK back = ConvertInternalFormatToDib(internal);
    ASSERT_FALSE(back.IsNull());
    // Only biSizeImage differs from the input: it comes back as 0.
    EXPECT_EQ(Bytes(back), SmallDib(0)); // image size field is not written back
}

TEST(InternalFormat, ImageSizeZeroIsComputedAndWrittenIntoTheDib) {
    HMEMBLOCK dib = Block(SmallDib(0));
    HMEMBLOCK internal = ConvertDibToInternalFormat(dib);
    ASSERT_FALSE(internal.IsNull());
    EXPECT_EQ(Bytes(internal), kSmallInternal);
    // The argument is changed: a zero biSizeImage is replaced by the computed 8 bytes of rows.
    EXPECT_EQ(LoadStruct<BITMAPINFOHEADER>(dib.Data()).biSizeImage, 8u);
    HMEMBLOCK back = ConvertInternalFormatToDib(internal);
    EXPECT_EQ(Bytes(back), SmallDib(0));
}

TEST(InternalFormat, DibRoundTripsAtEveryDepth) {
    const struct {
        int32_t width, height;
        uint16_t bits;
        uint32_t colors;
    } cases[] = {
        {160, 140, 1, 2}, {13, 7, 1, 2},     {160, 140, 4, 16}, {31, 3, 4, 16}, {160, 140, 8, 256},
        {17, -5, 8, 256}, {160, 140, 24, 0}, {5, 9, 24, 0},     {33, 4, 16, 0}, {7, 3, 32, 0},
    };
    for (const auto& c : cases) {
        // Sizes include widths that need row padding and a negative height, whose sign must
        // survive the trip.
        HMEMBLOCK dib = MakeDib(c.width, c.height, c.bits, c.colors, uint32_t(c.width + c.bits));
        HMEMBLOCK internal = ConvertDibToInternalFormat(dib);
        ASSERT_FALSE(internal.IsNull()) << c.width << "x" << c.height << "x" << c.bits;
        HMEMBLOCK back = ConvertInternalFormatToDib(internal);
        ASSERT_FALSE(back.IsNull());
        ASSERT_EQ(back.Size(), dib.Size());
        auto h = LoadStruct<BITMAPINFOHEADER>(back.Data());
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biSizeImage, 0u);
        EXPECT_EQ(h.biClrUsed, 0u);
        // Everything past the 40-byte header, colour table and rows, must come back byte for byte.
        EXPECT_EQ(0, std::memcmp(back.Data() + 40, dib.Data() + 40, dib.Size() - 40))
            << c.width << "x" << c.height << "x" << c.bits;
    }
}

// A colour table shorter than the depth's is stored padded with zero entries,
// and the rows are taken from where they really start.
TEST(InternalFormat, ShortColourTableIsPadded) {
    HMEMBLOCK dib = MakeDib(6, 4, 8, 3);
    HMEMBLOCK internal = ConvertDibToInternalFormat(dib);
    ASSERT_FALSE(internal.IsNull());
    // The 3 real entries, 12 bytes, open the internal table at offset 14.
    EXPECT_EQ(0, std::memcmp(internal.Data() + 14, dib.Data() + 40, 12));
    // An 8-bit table takes 256 * 4 = 1024 bytes, so bytes 26 to 1037 must be zero padding.
    EXPECT_EQ(ByteVec(internal.Data() + 26, internal.Data() + 14 + 1024), ByteVec(1012, 0));
    HMEMBLOCK back = ConvertInternalFormatToDib(internal);
    // 6 pixels at 8 bits make 8-byte rows after padding, and 4 rows make 32 bytes.
    ASSERT_EQ(back.Size(), 40u + 1024 + 8 * 4);
    // The rows sat right after the 12-byte short table in the input and must follow the full
    // 1024-byte table in the output.
    EXPECT_EQ(0, std::memcmp(back.Data() + 40 + 1024, dib.Data() + 40 + 12, 32));
}

TEST(InternalFormat, UnreadableDibsAreRefused) {
    auto withHeader = [](auto edit) {
        // An 8 x 4 eight-bit DIB with a full table has 32 bytes of rows, so the edits below miss
        // that by one row or one byte.
        HMEMBLOCK dib = MakeDib(8, 4, 8, 256);
        auto h = LoadStruct<BITMAPINFOHEADER>(dib.Data());
        edit(h);
        StoreStruct(dib.Data(), h);
        return dib;
    };
    HMEMBLOCK cases[] = {
        HMEMBLOCK{},
        withHeader([](BITMAPINFOHEADER& h) { h.biCompression = kBiRle8; }),
        withHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 2; }),
        withHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0; }),
        withHeader([](BITMAPINFOHEADER& h) { h.biHeight = 5; }),       // rows past the end
        withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 31; }),   // smaller than the rows
        withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 4096; }), // past the end
        withHeader([](BITMAPINFOHEADER& h) { h.biSize = 39; }),
        withHeader([](BITMAPINFOHEADER& h) { h.biClrUsed = 300; }),
    };
    // Every damaged header, and the null block, must give a null result rather than a partial
    // conversion.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(ConvertDibToInternalFormat(cases[i]).IsNull()) << "case " << i;
}

TEST(InternalFormat, CorruptInternalBlocksGiveNoDib) {
    auto edited = [](auto edit) {
        ByteVec b = kSmallInternal;
        edit(b);
        return b;
    };
    auto put32 = [](ByteVec& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    const struct {
        const char* what;
        ByteVec bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut off", ByteVec(kSmallInternal.begin(), kSmallInternal.begin() + 13)},
        {"colour table cut off", ByteVec(kSmallInternal.begin(), kSmallInternal.begin() + 20)},
        {"length field cut off", ByteVec(kSmallInternal.begin(), kSmallInternal.begin() + 24)},
        {"body cut off", ByteVec(kSmallInternal.begin(), kSmallInternal.end() - 1)},
        {"version 1", edited([](ByteVec& b) { b[0] = 1; })},
        {"version 3", edited([](ByteVec& b) { b[0] = 3; })},
        {"2 bits per pixel", edited([](ByteVec& b) { b[13] = 2; })},
        {"0 bits per pixel", edited([](ByteVec& b) { b[13] = 0; })},
        {"8 bits per pixel, short table", edited([](ByteVec& b) { b[13] = 8; })},
        {"width 0", edited([&](ByteVec& b) { put32(b, 1, 0); })},
        {"negative width", edited([&](ByteVec& b) { put32(b, 1, 0xFFFFFFF8); })},
        {"height 0", edited([&](ByteVec& b) { put32(b, 5, 0); })},
        {"huge height", edited([&](ByteVec& b) { put32(b, 5, 0x7FFFFFFF); })},
        {"height larger than the rows", edited([&](ByteVec& b) { put32(b, 5, 3); })},
        {"image size above the rows", edited([&](ByteVec& b) { put32(b, 9, 12); })},
        {"image size below the rows", edited([&](ByteVec& b) { put32(b, 9, 7); })},
        {"image size 4 GB", edited([&](ByteVec& b) { put32(b, 9, 0xFFFFFFFF); })},
        {"length past the end", edited([&](ByteVec& b) { put32(b, 22, 13); })},
        {"length 4 GB", edited([&](ByteVec& b) { put32(b, 22, 0xFFFFFFFF); })},
        {"length shorter than the flag field", edited([&](ByteVec& b) { put32(b, 22, 3); })},
        {"copy before the start", edited([&](ByteVec& b) {
             // Keeps the 26 header and table bytes and replaces the body with a flag field of 0
             // and four coded bytes, described by a length of 8.
             b.resize(26);
             b.insert(b.end(), {0, 0, 0, 0, 0x01, 0x00, 0x07, 0x01});
             put32(b, 22, 8);
         })},
    };
    for (const auto& c : cases) {
        HMEMBLOCK h = Block(c.bytes);
        EXPECT_TRUE(ConvertInternalFormatToDib(h).IsNull()) << c.what;
    }
    // Trailing bytes after the compressed rows are ignored.
    ByteVec padded = kSmallInternal;
    // 5 extra bytes after the body still convert to the same DIB.
    padded.resize(padded.size() + 5, 0xEE);
    HMEMBLOCK h = Block(padded);
    EXPECT_EQ(Bytes(ConvertInternalFormatToDib(h)), SmallDib(0));
}

TEST(InternalFormat, OutOfMemoryGivesNoBlock) {
    HMEMBLOCK internal = Block(kSmallInternal);
    // 56 is the size of the 8 x 2 DIB, so only the output block of the conversion fails; the
    // 38-byte input was allocated before the hook.
    auto previous = SetAllocFailureForTesting([](size_t size) { return size == 56; });
    EXPECT_TRUE(ConvertInternalFormatToDib(internal).IsNull());
    // 38 is the internal size; the 56-byte input DIB is built after this hook, so only the
    // conversion's output fails.
    SetAllocFailureForTesting([](size_t size) { return size == 38; });
    HMEMBLOCK dib = Block(SmallDib(8));
    EXPECT_TRUE(ConvertDibToInternalFormat(dib).IsNull());
    // Puts the earlier hook back so later tests allocate normally.
    SetAllocFailureForTesting(previous);
}

// Each thread converts with its own coder; shared state would mix pictures.
TEST(InternalFormat, ThreadsConvertIndependently) {
    auto work = [](uint32_t seed, bool* ok) {
        *ok = true;
        // Each thread makes 40 different pictures from its own seed and stops at the first
        // mismatch.
        for (int i = 0; i < 40 && *ok; ++i) {
            HMEMBLOCK dib = MakeDib(160, 140, 8, 256, seed + uint32_t(i));
            HMEMBLOCK internal = ConvertDibToInternalFormat(dib);
            HMEMBLOCK back = ConvertInternalFormatToDib(internal);
            *ok = !back.IsNull() && back.Size() == dib.Size() &&
                  std::memcmp(back.Data() + 40, dib.Data() + 40, dib.Size() - 40) == 0;
        }
    };
    bool ok1 = false, ok2 = false;
    // Seeds 100 and 200 give the threads different pictures, so content crossing between them
    // would show up in the comparison.
    std::thread t1(work, 100u, &ok1);
    std::thread t2(work, 200u, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

} // namespace
