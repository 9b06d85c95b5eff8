/*
 * Tests CTaggedDataHeader, which keeps a tagged-data block in a fixed-size slot of a stream: Write
 * puts a 4-byte length, the tags and zero padding up to the slot size, and Read takes back only
 * the length and data. Further cases cover lengths that fit neither slot nor stream, allocation
 * size, clearing, deep copies, and corruption found on first use.
 */
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/Memory.h"
#include "kv_fileio/MemFile.h"
#include "kv_fileio/TaggedDataHeader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace kv_gen;

namespace {

class TestHeader : public CTaggedDataHeader {
public:
    int created = 0;
    void CreateNewFields() override { ++created; }
};

// Fills a header with `dataSize` bytes of tags: one raw field sized to fit.
void FillTo(TestHeader& h, uint32_t dataSize) {
    // One tag costs kTagHeaderSize plus its payload, so this payload makes the whole data exactly
    // dataSize; dataSize must be at least kTagHeaderSize or the subtraction wraps.
    std::vector<unsigned char> payload(dataSize - kTagHeaderSize, 0x5A);
    ASSERT_EQ(h.getTaggedDataManager().setData(1, payload.data(),
                                               static_cast<uint32_t>(payload.size())),
              kTagOk);
    ASSERT_EQ(h.GetDataSize(), dataSize);
}

// Runs the call and returns the error number of a thrown CException, or 0 when nothing is thrown;
// ExceptionPtr takes ownership so the exception is released.
uint32_t ErrNumberOf(auto&& call) {
    try {
        call();
    } catch (CException* e) {
        ExceptionPtr owner(e);
        return e->GetErrNumber();
    }
    return 0;
}

// A slot of 255 bytes holds 251 data bytes exactly; 252 do not fit.
TEST(TaggedDataHeader, SlotBoundary) {
    // The slot also carries the 4-byte length, so 4 + 251 = 255 fills it exactly and 252
    // overflows; the refused write must leave the stream empty.
    for (uint32_t dataSize : {251u, 252u}) {
        TestHeader h;
        FillTo(h, dataSize);
        MemFile file;
        CFileStream stream(&file);
        uint32_t err = ErrNumberOf([&] { h.Write(stream, 255); });
        if (dataSize == 251) {
            EXPECT_EQ(err, 0u);
            EXPECT_EQ(file.GetLength(), 255u);
        } else {
            EXPECT_EQ(err, 11u);
            EXPECT_EQ(file.GetLength(), 0u); // nothing written
        }
    }
}

TEST(TaggedDataHeader, WriteLayoutAndReadBack) {
    TestHeader h;
    ASSERT_EQ(setTaggedValue<uint16_t>(h.getTaggedDataManager(), 2, 0x0102), kTagOk);
    MemFile file;
    CFileStream stream(&file);
    h.Write(stream, 40);
    ASSERT_EQ(file.GetLength(), 40u);
    std::vector<unsigned char> bytes(40);
    file.SeekToBegin();
    file.Read(bytes.data(), 40);
    // Worked layout: one 2-byte tag is 15 header bytes plus 2, so the length field reads 17, the
    // data ends at 4 + 17 = 21, and zeros pad to the 40-byte slot.
    std::vector<unsigned char> expected = {17, 0, 0, 0, 0x74, 0x61, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                                           2,  0, 0, 0, 0x02, 0x01};
    expected.resize(40, 0);
    EXPECT_EQ(bytes, expected);

    TestHeader back;
    file.SeekToBegin();
    back.Read(stream, 40);
    EXPECT_EQ(back.GetDataSize(), 17u);
    EXPECT_TRUE(back.hasTag(2));
    EXPECT_FALSE(back.hasTag(3));
    EXPECT_EQ(stream.GetPosition(), 21u); // the padding is not read
}

// Slot bytes from a file: lengths are checked against the slot and against
// what the stream holds, and nothing is allocated for what is not there.
TEST(TaggedDataHeader, ReadRejectsBadLengths) {
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        uint32_t slot;
        uint32_t errNumber;
    } cases[] = {
        {"length 252 in a 255 slot", {252, 0, 0, 0}, 255, 13},
        {"L + 4 wraps 32 bits", {0xFE, 0xFF, 0xFF, 0xFF}, 255, 13},
        {"slot shorter than its length field", {0, 0, 0, 0}, 3, 13},
        {"length past the end of the file", {100, 0, 0, 0, 1, 2}, 255, 7},
        {"length field cut short", {1, 0}, 255, 7},
        {"huge slot, small data", {2, 0, 0, 0, 1, 2}, 0xFFFFFFF0u, 0},
    };
    // Static so the capture-free hook can reach it; the hook records the largest size requested
    // and lets every allocation succeed, so the test sees how much a read would have allocated.
    static std::atomic<size_t> largest{0};
    auto previous = SetAllocFailureForTesting([](size_t size) {
        size_t seen = largest.load();
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
        return false;
    });
    for (const auto& c : cases) {
        largest = 0;
        std::vector<unsigned char> bytes = c.bytes;
        MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        CFileStream stream(&file);
        TestHeader h;
        // The table expects one error number when the length does not fit the slot and another
        // when the stream runs out, and a refused read must leave no data behind.
        EXPECT_EQ(ErrNumberOf([&] { h.Read(stream, c.slot); }), c.errNumber) << c.what;
        EXPECT_LE(largest.load(), 4096u) << c.what;
        if (c.errNumber != 0) {
            EXPECT_EQ(h.GetHeaderDataPtr(), nullptr) << c.what;
        }
    }
    SetAllocFailureForTesting(previous);
}

TEST(TaggedDataHeader, ReadOfEmptySlotAndFreeData) {
    TestHeader h;
    FillTo(h, 40);
    MemFile file;
    CFileStream stream(&file);
    // A zero slot discards the existing data and reads nothing from the stream.
    h.Read(stream, 0); // reads nothing
    EXPECT_EQ(h.GetDataSize(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    FillTo(h, 40);
    h.FreeData();
    EXPECT_EQ(h.GetHeaderDataPtr(), nullptr);
    EXPECT_EQ(h.getTaggedDataManager().capacity(), 0u);
    EXPECT_EQ(h.getTaggedDataManager().blockSize(), kHeaderMemBlock);
}

TEST(TaggedDataHeader, CopiesNeverShareABlock) {
    TestHeader a;
    ASSERT_EQ(a.getTaggedDataManager().setString(0, "first"), kTagOk);
    TestHeader b;
    b = a;
    ASSERT_NE(a.GetHeaderDataPtr(), b.GetHeaderDataPtr());
    // Assignment allocates a fresh block sized to the data, so growing b's string cannot move or
    // alter a's.
    EXPECT_EQ(b.getTaggedDataManager().capacity(), a.GetDataSize()); // sized exactly
    ASSERT_EQ(b.getTaggedDataManager().setString(0, "second, longer"), kTagOk);
    _String s;
    ASSERT_EQ(a.getTaggedDataManager().getString(0, s), kTagOk);
    EXPECT_EQ(s, "first");
    ASSERT_EQ(b.getTaggedDataManager().getString(0, s), kTagOk);
    EXPECT_EQ(s, "second, longer");
    TestHeader c(b);
    ASSERT_EQ(c.getTaggedDataManager().getString(0, s), kTagOk);
    EXPECT_EQ(s, "second, longer");
}

TEST(TaggedDataHeader, CorruptBlockThrowsOnFirstTouch) {
    // A length of 15 followed by 15 bytes whose first two are zero: Read accepts it, and the
    // missing tag code shows only when hasTag parses the block.
    std::vector<unsigned char> bytes = {15, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0, 0,
                                        1,  0, 0, 0, 0,    0,    0, 0};
    MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    CFileStream stream(&file);
    TestHeader h;
    h.Read(stream, 64);
    try {
        h.hasTag(1);
        FAIL();
    } catch (CException* e) {
        ExceptionPtr owner(e);
        EXPECT_STREQ(e->GetDescription(), "Data corruption error");
    }
}

} // namespace
