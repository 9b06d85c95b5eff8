/*
 * Tests CTaggedDataManager on a block it owns through a pointer: each tag is a 15-byte header
 * (code bytes, version, flags, three zero bytes, 4-byte id, 4-byte size) followed by its payload,
 * kept in ascending unsigned id order. TagBytes builds expected tags byte by byte and Concat joins
 * them, so layouts are compared exactly. The tests cover empty and corrupt blocks, the changed
 * bit, sizes and overflow, text tags including UTF-16 ones, swapped byte order, self-copying,
 * allocation failure and CheckTag's error texts.
 */
#include "kv_fileio/Exception.h"
#include "kv_fileio/Memory.h"
#include "kv_fileio/TaggedDataManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kv_gen;

namespace {

// A record-like owner of a tagged block.
struct Block {
    // The manager receives this pointer's address, so a regrown block shows up here; it is
    // declared before tags so it is already null when the manager is built.
    unsigned char* data = nullptr;
    CTaggedDataManager tags;
    explicit Block(bool swap = false, uint32_t blockSize = kMemBlock)
        : tags(&data, 0, swap, 0, blockSize) {}
    // Loads raw bytes with insert at offset 0, which accepts even the corrupt blocks below;
    // CheckTag throws if the insert fails.
    Block(const std::vector<unsigned char>& bytes, bool swap = false) : Block(swap) {
        if (!bytes.empty())
            kv_gen::CheckTag(tags.insert(0, bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    ~Block() { tags.deleteBuff(); }
    std::vector<unsigned char> Bytes() const { return {data, data + tags.size()}; }
};

std::vector<unsigned char> TagBytes(uint32_t id, std::vector<unsigned char> payload,
                                    uint8_t flags = 0x01, uint8_t version = 0) {
    // Two code bytes, version, flags (0x01 by default, the changed bit new writes set), three zero
    // bytes, then the id and size little-endian.
    std::vector<unsigned char> out = {0x74, 0x61, version, flags, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(id >> (8 * i)));
    uint32_t size = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(size >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<unsigned char> Concat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(TaggedData, EmptyBlock) {
    Block b;
    bool has = true;
    EXPECT_EQ(b.tags.hasTag(1, has), kTagOk);
    EXPECT_FALSE(has);
    uint32_t size = 4;
    unsigned char out[4];
    EXPECT_EQ(b.tags.getData(1, out, size), kTagNotFound);
    EXPECT_EQ(b.tags.getDataPtr(1), nullptr);
    // Deleting a missing tag is not an error, but marking a missing tag as changed is.
    EXPECT_EQ(b.tags.deleteData(1), kTagOk);
    EXPECT_EQ(b.tags.setTagChanged(1, true), kTagNotFound);
    uint32_t value = 0x0A0B0C0D;
    ASSERT_EQ(b.tags.setData(1, &value, 4), kTagOk);
    EXPECT_EQ(b.Bytes(), TagBytes(1, {0x0D, 0x0C, 0x0B, 0x0A}));
}

// Golden layout: ids 5, 2, 9 land in the order 2, 5, 9, each with its
// changed bit set.
TEST(TaggedData, TagsKeepAscendingIdOrder) {
    Block b;
    ASSERT_EQ(setTaggedValue<uint8_t>(b.tags, 5, 0x55), kTagOk);
    ASSERT_EQ(setTaggedValue<uint16_t>(b.tags, 2, 0x1234), kTagOk);
    ASSERT_EQ(setTaggedValue<uint32_t>(b.tags, 9, 0xCAFEF00D), kTagOk);
    // Text 0 is stored under id 0x10000 with its terminator, so texts sort after every numeric id
    // below that.
    ASSERT_EQ(b.tags.setString(0, "hi"), kTagOk);
    EXPECT_EQ(b.Bytes(),
              Concat({TagBytes(2, {0x34, 0x12}), TagBytes(5, {0x55}),
                      TagBytes(9, {0x0D, 0xF0, 0xFE, 0xCA}), TagBytes(0x10000, {'h', 'i', 0})}));
    // Ids compare unsigned: 0x80000000 sorts after the texts.
    ASSERT_EQ(setTaggedValue<uint8_t>(b.tags, 0x80000000u, 1), kTagOk);
    ASSERT_EQ(setTaggedValue<uint8_t>(b.tags, 0, 2), kTagOk);
    uint8_t first = 0, last = 0;
    EXPECT_EQ(getTaggedValue(b.tags, 0, first), kTagOk);
    EXPECT_EQ(getTaggedValue(b.tags, 0x80000000u, last), kTagOk);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 1);
    // Offset 7 is the low byte of the first tag's id.
    EXPECT_EQ(b.data[7], 0); // id 0 is first in the block
}

// The changed bit: a write of an identical value is skipped only when the
// bit was cleared in between; any difference marks the field again.
TEST(TaggedData, ChangedBitRules) {
    Block b;
    uint32_t v = 7;
    bool changed = false;
    ASSERT_EQ(b.tags.setData(3, &v, 4, &changed), kTagOk);
    EXPECT_TRUE(changed);
    ASSERT_EQ(b.tags.setData(3, &v, 4, &changed), kTagOk);
    EXPECT_TRUE(changed); // still marked: rewritten, reported changed

    ASSERT_EQ(b.tags.setTagChanged(3, false), kTagOk);
    bool bit = true;
    ASSERT_EQ(b.tags.getTagChanged(3, bit), kTagOk);
    EXPECT_FALSE(bit);
    ASSERT_EQ(b.tags.setData(3, &v, 4, &changed), kTagOk);
    EXPECT_FALSE(changed);
    ASSERT_EQ(b.tags.getTagChanged(3, bit), kTagOk);
    EXPECT_FALSE(bit);

    const struct {
        const char* what;
        uint32_t value;
        uint32_t size;
        uint8_t version;
    } differences[] = {{"value", 8, 4, 0}, {"size", 7, 2, 0}, {"version", 7, 4, 3}};
    // Each difference starts from the same state: value 7, size 4, version 0, bit cleared.
    for (const auto& d : differences) {
        ASSERT_EQ(b.tags.setData(3, &v, 4), kTagOk);
        ASSERT_EQ(b.tags.setTagChanged(3, false), kTagOk);
        ASSERT_EQ(b.tags.setData(3, &d.value, d.size, &changed, d.version), kTagOk);
        EXPECT_TRUE(changed) << d.what;
        ASSERT_EQ(b.tags.getTagChanged(3, bit), kTagOk);
        EXPECT_TRUE(bit) << d.what;
    }
    uint8_t version = 0;
    ASSERT_EQ(b.tags.getTagVersion(3, version), kTagOk);
    // The last write in the loop set version 3, and it stays stored.
    EXPECT_EQ(version, 3);
}

TEST(TaggedData, ReadFieldSizesAndOverflow) {
    Block b;
    unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(b.tags.setData(4, ten, 10, nullptr, 2), kTagOk);
    unsigned char out[10] = {};
    uint32_t size = 4;
    // A buffer smaller than the stored 10 bytes gets nothing; size goes in as the buffer size and
    // comes out as the stored size on success.
    EXPECT_EQ(b.tags.getData(4, out, size), kTagBufferOverflow);
    EXPECT_EQ(out[0], 0); // nothing copied
    size = sizeof out;
    uint8_t version = 0;
    ASSERT_EQ(b.tags.getData(4, out, size, &version), kTagOk);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(std::memcmp(out, ten, 10), 0);
    uint32_t stored = 0;
    ASSERT_EQ(b.tags.getTagDataSize(4, stored), kTagOk);
    EXPECT_EQ(stored, 10u);
    EXPECT_EQ(b.tags.getTagDataSize(5, stored), kTagNotFound);

    // Typed reads: absent keeps the variable; a shorter value fills its first bytes.
    uint32_t keep = 0xAAAAAAAA;
    EXPECT_EQ(getTaggedValue(b.tags, 99, keep), kTagNotFound);
    EXPECT_EQ(keep, 0xAAAAAAAAu);
    ASSERT_EQ(setTaggedValue<uint8_t>(b.tags, 6, 0x11), kTagOk);
    ASSERT_EQ(getTaggedValue(b.tags, 6, keep), kTagOk);
    // One stored byte replaces only the first byte of the four-byte variable; the other three keep
    // 0xAA.
    EXPECT_EQ(keep, 0xAAAAAA11u);
    uint16_t narrow = 0;
    // A 2-byte variable cannot take the 10-byte tag 4.
    EXPECT_EQ(getTaggedValue(b.tags, 4, narrow), kTagBufferOverflow);
}

TEST(TaggedData, DeleteCutsTheWholeTag) {
    Block b;
    ASSERT_EQ(setTaggedValue<uint32_t>(b.tags, 1, 1), kTagOk);
    ASSERT_EQ(setTaggedValue<uint32_t>(b.tags, 2, 2), kTagOk);
    ASSERT_EQ(setTaggedValue<uint32_t>(b.tags, 3, 3), kTagOk);
    ASSERT_EQ(b.tags.deleteData(2), kTagOk);
    EXPECT_EQ(b.Bytes(), Concat({TagBytes(1, {1, 0, 0, 0}), TagBytes(3, {3, 0, 0, 0})}));
    ASSERT_EQ(b.tags.deleteData(2), kTagOk);
    // Removing tag 2 drops its whole 19 bytes (15 header + 4 payload); the two remaining tags make
    // 2 × 19 = 38, and the repeated delete changes nothing.
    EXPECT_EQ(b.tags.size(), 38u);
}

TEST(TaggedData, Strings) {
    Block b;
    ASSERT_EQ(b.tags.setString(7, ""), kTagOk);
    // An empty text still stores its terminator: a one-byte payload under id 0x10007.
    EXPECT_EQ(b.Bytes(), TagBytes(0x10007, {0}));
    _String s("junk");
    EXPECT_EQ(b.tags.getString(7, s), kTagOk);
    EXPECT_TRUE(s.empty());
    s = "junk";
    EXPECT_EQ(b.tags.getString(8, s), kTagNotFound);
    EXPECT_TRUE(s.empty()); // emptied first
    ASSERT_EQ(b.tags.setString(255, "caf\xe9"), kTagOk);
    ASSERT_EQ(b.tags.getString(255, s), kTagOk);
    EXPECT_EQ(s, "caf\xe9");
    bool has = false;
    ASSERT_EQ(b.tags.hasStringTag(255, has), kTagOk);
    EXPECT_TRUE(has);
    ASSERT_EQ(b.tags.setStringTagChanged(255, false), kTagOk);
    bool changed = true;
    // After the bit is cleared, writing the same text reports no change, as with numeric tags.
    ASSERT_EQ(b.tags.setString(255, "caf\xe9", &changed), kTagOk);
    EXPECT_FALSE(changed);
    ASSERT_EQ(b.tags.deleteStringData(255), kTagOk);
    ASSERT_EQ(b.tags.hasStringTag(255, has), kTagOk);
    EXPECT_FALSE(has);
}

// Texts written by the other side: UTF-16 tags are converted on reading,
// a text without its terminator is corrupt, and writing clears the UTF-16 mark.
TEST(TaggedData, ForeignTexts) {
    const struct {
        const char* what;
        std::vector<unsigned char> block;
        long code;
        const char* text;
    } cases[] = {
        {"utf16", TagBytes(0x10001, {'O', 0, 0xAC, 0x20, 'k', 0, 0, 0}, 0x05), kTagOk, "O\x80k"},
        {"utf16 beyond the code page", TagBytes(0x10001, {0x2D, 0x4E, 0, 0}, 0x04), kTagOk, "?"},
        {"no terminator", TagBytes(0x10001, {'a', 'b'}), kTagCorrupt, ""},
        {"zero size", TagBytes(0x10001, {}), kTagOk, ""},
        {"stops at first NUL", TagBytes(0x10001, {'a', 0, 'b', 0}), kTagOk, "a"},
    };
    for (const auto& c : cases) {
        Block b(c.block);
        _String s("x");
        EXPECT_EQ(b.tags.getString(1, s), c.code) << c.what;
        EXPECT_EQ(s, c.text) << c.what;
    }
    Block b(TagBytes(0x10001, {'A', 0}, 0x04));
    ASSERT_EQ(b.tags.setString(1, "A"), kTagOk);
    // Offset 3 is the flags byte: writing a code-page text must clear the UTF-16 mark the block
    // carried.
    EXPECT_EQ(b.data[3] & kTagFlagUnicode, 0);
}

// A block that lacks the code, or whose tag runs past the area, is corrupt
// for every operation; nothing reads outside the block.
TEST(TaggedData, CorruptBlocks) {
    std::vector<unsigned char> good = TagBytes(1, {1, 2, 3});
    std::vector<unsigned char> badCode = good;
    // Swapping the two code bytes leaves a correctly sized tag whose code no longer matches.
    badCode[0] = 0x61;
    badCode[1] = 0x74;
    std::vector<unsigned char> overrun = good;
    // Bytes 11 to 14 are the size field.
    overrun[11] = 4; // claims 4 bytes, has 3
    std::vector<unsigned char> hugeSize = good;
    // 0xFFFFFFFF plus the 15-byte header wraps to 14 in 32-bit arithmetic, less than the block's
    // 18 bytes.
    hugeSize[11] = hugeSize[12] = hugeSize[13] = hugeSize[14] = 0xFF; // 15 + size wraps
    // A valid first tag followed by 15 zero bytes, a full header lacking the code, so corruption
    // must be found past a good tag.
    std::vector<unsigned char> secondBad = Concat({good, std::vector<unsigned char>(15, 0)});
    for (const auto* bytes : {&badCode, &overrun, &hugeSize, &secondBad}) {
        Block b(*bytes);
        bool has;
        uint32_t size = 16;
        unsigned char out[16];
        EXPECT_EQ(b.tags.hasTag(2, has), kTagCorrupt);
        EXPECT_EQ(b.tags.getData(2, out, size), kTagCorrupt);
        EXPECT_EQ(b.tags.getDataPtr(2), nullptr);
        EXPECT_EQ(b.tags.setData(2, out, 1), kTagCorrupt);
        EXPECT_EQ(b.tags.deleteData(2), kTagCorrupt);
        EXPECT_EQ(b.tags.setTagChanged(2, false), kTagCorrupt);
        EXPECT_EQ(b.Bytes(), *bytes); // unchanged
    }
    // An area shorter than a tag header holds no tags.
    Block shortArea(std::vector<unsigned char>(14, 0xEE));
    bool has = true;
    EXPECT_EQ(shortArea.tags.hasTag(1, has), kTagOk);
    EXPECT_FALSE(has);
}

TEST(TaggedData, SwappedByteOrder) {
    Block b(true);
    ASSERT_EQ(setTaggedValue<uint32_t>(b.tags, 2, 0x01020304), kTagOk);
    ASSERT_EQ(setTaggedValue<uint16_t>(b.tags, 1, 0xABCD), kTagOk);
    // With swap set, the code bytes appear in reverse order and id, size and values are stored
    // most significant byte first; tag 1 still precedes tag 2.
    EXPECT_EQ(b.Bytes(), std::vector<unsigned char>({0x61, 0x74, 0, 1, 0, 0, 0, 0, 0, 0, 1,
                                                     0, 0, 0, 2, 0xAB, 0xCD, 0x61, 0x74, 0, 1,
                                                     0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 1, 2, 3, 4}));
    uint32_t v = 0;
    ASSERT_EQ(getTaggedValue(b.tags, 2, v), kTagOk);
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_TRUE(b.tags.getSwap());
}

// Copying a tag's value onto another tag from a pointer into the same block.
TEST(TaggedData, SetDataFromItsOwnBlock) {
    // A 16-byte block size forces a reallocation when tag 1 is added while p still points into the
    // old block; the 23 bytes are the 22 characters plus the terminator.
    Block b(false, 16);
    ASSERT_EQ(b.tags.setString(0, "some text that is long"), kTagOk);
    const unsigned char* p = b.tags.getDataPtr(kStringTagIDCode);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(b.tags.setData(1, p, 23), kTagOk); // grows the block before the source
    _String copy;
    unsigned char out[32];
    uint32_t size = sizeof out;
    ASSERT_EQ(b.tags.getData(1, out, size), kTagOk);
    EXPECT_STREQ(reinterpret_cast<const char*>(out), "some text that is long");
}

TEST(TaggedData, OutOfMemoryKeepsTheOldField) {
    Block b(false, 16);
    ASSERT_EQ(b.tags.setString(0, "old"), kTagOk);
    // A hook returning true fails every allocation, so the longer text cannot grow the block and
    // setString returns kTagNoMemory with the old field kept; the hook is restored before the
    // read.
    auto previous = SetAllocFailureForTesting([](size_t) { return true; });
    EXPECT_EQ(b.tags.setString(0, "a much longer text than fits"), kTagNoMemory);
    SetAllocFailureForTesting(previous);
    _String s;
    ASSERT_EQ(b.tags.getString(0, s), kTagOk);
    EXPECT_EQ(s, "old");
}

TEST(TaggedData, ProcessErrorTexts) {
    const struct {
        long code;
        const char* text;
    } cases[] = {{kTagCorrupt, "Data corruption error"},
                 {kTagNotFound, "Data class not found error"},
                 {kTagBufferOverflow, "Data buffer overflow error"},
                 {kTagNoMemory, "Unknown data error"},
                 {-7, "Unknown data error"}};
    for (const auto& c : cases) {
        try {
            CheckTag(c.code);
            ADD_FAILURE() << c.code;
        } catch (CException* e) {
            ExceptionPtr owner(e);
            EXPECT_STREQ(e->GetDescription(), c.text);
            EXPECT_EQ(e->GetErrNumber(), kNoErrNumber);
        }
    }
    EXPECT_NO_THROW(CheckTag(kTagOk));
}

} // namespace
