/*
 * Checks the byte format of CCompression against hand-worked streams, corrupt streams and round
 * trips, with helpers that turn its pointer-and-length outputs into vectors and build random or
 * repeating inputs. A stream starts with a four-byte flag field whose first byte is 1 when the
 * input is stored raw and 0 when it is coded. A coded body is a series of groups, each led by a
 * little-endian 16-bit control word in which set bit i makes item i a two-byte copy and clear bit
 * i makes it one literal byte. In a copy, the low nibble of b0 is the length minus 1, and the high
 * nibble of b0 joined with b1 is the backwards offset.
 */
#include "kv_fileio/Compression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace kv_gen;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the compressor's output into a vector the test owns, and records a failed Compress as a
// test error while still returning whatever range out and length then hold.
Bytes CompressBytes(CCompression& c, const Bytes& in) {
    const uint8_t* out = nullptr;
    size_t length = 0;
    EXPECT_TRUE(c.Compress(in.data(), in.size(), out, length));
    return Bytes(out, out + length);
}

// Unlike CompressBytes, a failure is returned to the caller so the corrupt-stream tests can expect
// it; result is left untouched then.
bool DecompressBytes(CCompression& c, const Bytes& in, Bytes& result) {
    const uint8_t* out = nullptr;
    size_t length = 0;
    if (!c.Decompress(in.data(), in.size(), out, length))
        return false;
    result.assign(out, out + length);
    return true;
}

// The same seed always gives the same bytes, so a failing size can be rerun exactly.
Bytes Random(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

// Repeats pattern up to n bytes, e.g. "abc" with n = 5 gives "abcab"; pattern must not be empty,
// since i % pattern.size() divides by its size.
Bytes Periodic(const std::string& pattern, size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(pattern[i % pattern.size()]);
    return b;
}

TEST(Compression, IncompressibleInputIsStoredWithFourBytesMore) {
    CCompression c;
    for (size_t n : {size_t{16}, size_t{1000}, size_t{65536}, size_t{200000}}) {
        Bytes in = Random(n, 3);
        Bytes out = CompressBytes(c, in);
        // Random bytes find no copies, so the output is the flag {1,0,0,0} followed by the input
        // unchanged.
        ASSERT_EQ(out.size(), n + 4);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{1, 0, 0, 0}));
        EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin() + 4));
        Bytes back;
        ASSERT_TRUE(DecompressBytes(c, out, back));
        EXPECT_EQ(back, in);
    }
}

TEST(Compression, EmptyInputAndEmptyBody) {
    CCompression c;
    // Empty input codes to the flag field alone, with no control word after it.
    EXPECT_EQ(CompressBytes(c, {}), (Bytes{0, 0, 0, 0}));
    // Seeded with one byte so that the empty result proves the vector is overwritten.
    Bytes back{9};
    ASSERT_TRUE(DecompressBytes(c, {0, 0xAA, 0xBB, 0xCC}, back)); // reserved bytes ignored
    EXPECT_TRUE(back.empty());
    // A stored-flag stream with no body also decodes to nothing.
    ASSERT_TRUE(DecompressBytes(c, {1, 0, 0, 0}, back));
    EXPECT_TRUE(back.empty());
}

// Hand-worked: three literals, then position 3 finds "abc" at 0 and copies
// the longest allowed run (16) from offset 3; the last byte is a literal.
TEST(Compression, ExactStreamOfSmallInput) {
    CCompression c;
    Bytes in = Periodic("abc", 20);
    // Control word 0x0008 sets bit 3 only, so items 0-2 are literals and item 3 is the copy
    // 0x0F,0x03 (length 15 + 1 = 16, offset 3). Item 4 is the literal for position 19, and 19 % 3
    // = 1 gives 'b'.
    EXPECT_EQ(CompressBytes(c, in),
              (Bytes{0, 0, 0, 0, 0x08, 0x00, 'a', 'b', 'c', 0x0F, 0x03, 'b'}));
}

// Sixteen items fill the control word exactly; the word reserved after them
// has no item and is left out.
TEST(Compression, TrailingEmptyControlWordIsDropped) {
    CCompression c;
    Bytes in = Periodic("abc", 3 + 16 * 13);
    // 3 + 16 * 13 = 211 bytes. Word 0xFFF8 marks items 3 to 15 as copies, so 3 literals plus 13
    // copies of 16 bytes fill all 16 items, and the stream ends with no further control word.
    Bytes want = {0, 0, 0, 0, 0xF8, 0xFF, 'a', 'b', 'c', 0x0F, 3, 0x0F, 18, 0x0F, 33};
    for (int i = 0; i < 10; ++i) {
        want.push_back(0x0F);
        want.push_back(48);
    }
    EXPECT_EQ(CompressBytes(c, in), want);
}

TEST(Compression, DecodesHandBuiltStreams) {
    const struct {
        const char* what;
        Bytes stream;
        Bytes want;
    } cases[] = {
        {"literals only", {0, 0, 0, 0, 0, 0, 'x', 'y'}, {'x', 'y'}},
        {"overlapping copy repeats", {0, 0, 0, 0, 0x02, 0, 'z', 0x04, 0x01}, Bytes(6, 'z')},
        {"copy of length 1", {0, 0, 0, 0, 0x02, 0, 'q', 0x00, 0x01}, {'q', 'q'}},
        {"control word without items", {0, 0, 0, 0, 0, 0}, {}},
    };
    CCompression c;
    for (const auto& t : cases) {
        Bytes back;
        ASSERT_TRUE(DecompressBytes(c, t.stream, back)) << t.what;
        EXPECT_EQ(back, t.want) << t.what;
    }

    // A copy from offset 0x123 = 291 needs the high nibble in b0: 300
    // literals in groups of 16, then item 12 of the last group copies 4 bytes.
    Bytes in = Random(300, 5);
    Bytes stream = {0, 0, 0, 0};
    for (size_t i = 0; i < 300; i += 16) {
        // 300 = 18 * 16 + 12, so only the last group is partial; its items 0-11 are literals, and
        // bit 12 marks the copy appended after the loop.
        const uint32_t word = (i + 16 > 300) ? (1u << 12) : 0;
        stream.push_back(static_cast<uint8_t>(word));
        stream.push_back(static_cast<uint8_t>(word >> 8));
        for (size_t k = i; k < std::min<size_t>(i + 16, 300); ++k)
            stream.push_back(in[k]);
    }
    stream.insert(stream.end(), {0x13, 0x23}); // length 4, offset 0x123
    Bytes back;
    ASSERT_TRUE(DecompressBytes(c, stream, back));
    ASSERT_EQ(back.size(), 304u);
    // At output position 300, offset 291 points back to byte 9, so the four copied bytes are input
    // bytes 9 to 12.
    EXPECT_TRUE(std::equal(in.begin() + 9, in.begin() + 13, back.begin() + 300));
}

TEST(Compression, CorruptStreamsFail) {
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"shorter than the flag field", {0, 0, 0}},
        {"nothing at all", {}},
        {"control word cut off", {0, 0, 0, 0, 0x01}},
        {"copy item cut off", {0, 0, 0, 0, 0x02, 0, 'a', 0x00}},
        {"copy before the start", {0, 0, 0, 0, 0x01, 0, 0x02, 0x01}},
        {"offset past the output", {0, 0, 0, 0, 0x02, 0, 'a', 0x00, 0x02}},
        {"offset 0", {0, 0, 0, 0, 0x02, 0, 'a', 0x03, 0x00}},
        {"second control word cut off", {0,   0,   0,   0,   0,   0,   'a', 'b', 'c', 'd', 'e', 'f',
                                         'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 0x01}},
    };
    CCompression c;
    for (const auto& t : cases) {
        // Non-null and non-zero starting values show that a failed Decompress resets both outputs.
        const uint8_t* out = reinterpret_cast<const uint8_t*>(1);
        size_t length = 99;
        EXPECT_FALSE(c.Decompress(t.stream.data(), t.stream.size(), out, length)) << t.what;
        EXPECT_EQ(out, nullptr) << t.what;
        EXPECT_EQ(length, 0u) << t.what;
    }
}

TEST(Compression, RoundTripsAcrossSizesAndShapes) {
    CCompression c;
    // Sizes sit on either side of 16 (one control group), 256, 4096 and 65536.
    const size_t sizes[] = {1,   2,    15,   16,    17,    255,   256,
                            257, 4095, 4097, 65535, 65536, 70001, 300000};
    for (size_t n : sizes) {
        for (int shape = 0; shape < 3; ++shape) {
            Bytes in;
            if (shape == 0)
                in = Periodic("outline drawing ", n);
            else if (shape == 1)
                in = Bytes(n, 0xFF);
            else {
                // Mostly runs with noise, like a line drawing.
                in = Random(n, uint32_t(n));
                // Keeps only bytes divisible by 8, about one in eight, and zeroes the rest,
                // leaving long zero runs.
                for (size_t i = 0; i < n; ++i)
                    if (in[i] % 8 != 0)
                        in[i] = 0;
            }
            Bytes packed = CompressBytes(c, in);
            // No shape may grow by more than the four-byte flag, which is the cost of storing raw.
            EXPECT_LE(packed.size(), n + 4);
            if (shape == 1 && n >= 4096) {
                // Worked bound: each two-byte copy item yields 16 bytes, giving n/8 bytes of
                // items, plus a two-byte control word per 16 items, n/128. That is about 0.133n,
                // under n/6.
                EXPECT_LT(packed.size(), n / 6) << n; // a copy item covers 16 bytes
            }
            Bytes back;
            ASSERT_TRUE(DecompressBytes(c, packed, back)) << n << " shape " << shape;
            EXPECT_EQ(back, in) << n << " shape " << shape;
        }
    }
}

} // namespace
