#include "CaughtException.h"

#include "kv_fileio/MemFile.h"
#include "kv_fileio/Memory.h"
#include "kv_fileio/SharedFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kv_gen::CFile;
using kv_gen::CMemBlock;
using kv_gen::MemFile;
using kv_gen::SharedFile;
using kv_test::AsFile;
using kv_test::Caught;

namespace {

// Exposes the buffer size and records every block size asked for, so that
// growth in whole steps is visible.
class ProbeFile : public MemFile {
public:
    using MemFile::MemFile;
    uint32_t BufferSize() const { return m_bufferSize; }
    std::vector<uint32_t> requests;

    unsigned char* Alloc(uint32_t size) override {
        requests.push_back(size);
        return MemFile::Alloc(size);
    }
    unsigned char* Realloc(unsigned char* block, uint32_t size) override {
        requests.push_back(size);
        return MemFile::Realloc(block, size);
    }
};

std::string Content(MemFile& file) {
    uint64_t position = file.GetPosition();
    std::string bytes(file.GetLength(), '?');
    file.SeekToBegin();
    EXPECT_EQ(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())), bytes.size());
    file.Seek(static_cast<int64_t>(position), CFile::begin);
    return bytes;
}

void ExpectOutOfMemory(const kv_gen::ExceptionPtr& e) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AsFile(e), nullptr);
    EXPECT_STREQ(e->GetDescription(), "Out of memory");
    EXPECT_EQ(e->GetErrNumber(), 10u);
}

// Makes every allocation of at least `threshold` bytes fail while it lives.
class FailAllocationsFrom {
public:
    explicit FailAllocationsFrom(size_t threshold) {
        s_threshold = threshold;
        m_previous =
            kv_gen::SetAllocFailureForTesting([](size_t size) { return size >= s_threshold; });
    }
    ~FailAllocationsFrom() { kv_gen::SetAllocFailureForTesting(m_previous); }

private:
    static inline size_t s_threshold = 0;
    kv_gen::AllocFailurePredicate m_previous;
};

TEST(MemFile, FixedCallerBlockTakesItsSizeAndNoMore) {
    unsigned char block[10];
    std::memcpy(block, "abcdefghij", 10);
    {
        MemFile file(block, sizeof block, 0);
        // A fixed block holds content: it is readable at once.
        EXPECT_EQ(file.GetLength(), 10u);
        EXPECT_EQ(Content(file), "abcdefghij");

        EXPECT_EQ(file.Write("0123", 4), 4u);
        EXPECT_EQ(file.Write("456789", 6), 6u);
        ExpectOutOfMemory(Caught([&] { file.Write("X", 1); }));
        EXPECT_EQ(file.GetPosition(), 10u);
        EXPECT_EQ(file.GetLength(), 10u);

        // A write that straddles the end is refused whole.
        file.Seek(8, CFile::begin);
        ExpectOutOfMemory(Caught([&] { file.Write("XYZ", 3); }));
        EXPECT_EQ(Content(file), "0123456789");
    }
    // The caller's block holds what was written and was never freed
    // (ASan would report a bad free otherwise).
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 10), "0123456789");
}

TEST(MemFile, AfterCloseAnyGrowingWriteIsOutOfMemory) {
    MemFile own(16);
    own.Write("abc", 3);
    own.Close();
    EXPECT_EQ(own.GetLength(), 0u);
    EXPECT_EQ(own.GetPosition(), 0u);
    ExpectOutOfMemory(Caught([&] { own.Write("x", 1); }));

    unsigned char block[10] = {};
    MemFile wrapped(block, sizeof block, 0);
    wrapped.Close();
    ExpectOutOfMemory(Caught([&] { wrapped.Write("x", 1); }));
    ExpectOutOfMemory(Caught([&] { wrapped.SetLength(1); }));
}

// Each row: writes at given positions; the block sizes asked for must be
// whole grow steps (16) and the smallest that hold the write.
TEST(MemFile, GrowsInWholeSteps) {
    struct Step {
        uint32_t position;
        uint32_t count;
        uint32_t bufferSize;
    };
    const Step steps[] = {
        {0, 1, 16},   // first write allocates one step
        {1, 15, 16},  // fills the step exactly: no growth
        {16, 1, 32},  // one byte more: one more step
        {32, 40, 80}, // 72 bytes: three more steps, not one per write
        {200, 1, 208},
    };
    ProbeFile file(16);
    EXPECT_EQ(file.BufferSize(), 0u); // no block before the first write
    std::vector<uint32_t> expectedRequests;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "write at " << s.position << " of " << s.count);
        std::string data(s.count, 'd');
        file.Seek(s.position, CFile::begin);
        EXPECT_EQ(file.Write(data.data(), s.count), s.count);
        EXPECT_EQ(file.BufferSize(), s.bufferSize);
        if (expectedRequests.empty() || expectedRequests.back() != s.bufferSize)
            expectedRequests.push_back(s.bufferSize);
    }
    EXPECT_EQ(file.requests, expectedRequests);
    EXPECT_EQ(file.GetLength(), 201u);
}

TEST(MemFile, SeekRules) {
    MemFile file(8);
    file.Write("abcdef", 6);
    file.Seek(2, CFile::begin);

    auto e = Caught([&] { file.Seek(-1, CFile::begin); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseBadSeek);
    EXPECT_EQ(AsFile(e)->GetOsError(), 0);
    EXPECT_EQ(AsFile(e)->GetFileName(), nullptr);
    EXPECT_EQ(file.GetPosition(), 2u);

    auto fromEnd = Caught([&] { file.Seek(-7, CFile::end); });
    ASSERT_NE(AsFile(fromEnd), nullptr);
    EXPECT_EQ(AsFile(fromEnd)->GetCause(), kv_gen::kCauseBadSeek);

    EXPECT_EQ(file.Seek(5, 7), -1); // unknown origin: no move
    EXPECT_EQ(file.GetPosition(), 2u);

    EXPECT_EQ(file.Seek(-1, CFile::end), 5);
    EXPECT_EQ(file.Seek(-2, CFile::current), 3);
    EXPECT_EQ(file.Seek(20, CFile::begin), 20); // past the end is allowed
    EXPECT_EQ(file.GetLength(), 6u);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u); // nothing to read there
}

TEST(MemFile, ReadsWhatIsLeft) {
    MemFile file(8);
    file.Write("abcdef", 6);
    file.Seek(4, CFile::begin);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(file.Read(buf, 8), 0u);
    EXPECT_EQ(file.Read(buf, 0), 0u);
}

// A gap left by a write past the end reads as zeros, even where the block
// held older bytes that SetLength cut off.
TEST(MemFile, GapsReadAsZeros) {
    MemFile file(4);
    file.Write("abc", 3);
    file.Seek(6, CFile::begin);
    file.Write("z", 1);
    EXPECT_EQ(Content(file), std::string("abc\0\0\0z", 7));

    MemFile reused(16);
    reused.Write("xxxxxxxxxx", 10);
    reused.SetLength(2);
    reused.Seek(5, CFile::begin);
    reused.Write("y", 1);
    EXPECT_EQ(Content(reused), std::string("xx\0\0\0y", 6));

    reused.SetLength(1);
    reused.SetLength(4); // grows within the block: the new bytes are zeros too
    EXPECT_EQ(Content(reused), std::string("x\0\0\0", 4));
}

TEST(MemFile, SetLengthClampsThePosition) {
    MemFile file(8);
    file.Write("abcdefgh", 8);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    file.Seek(1, CFile::begin);
    file.SetLength(20);
    EXPECT_EQ(file.GetLength(), 20u);
    EXPECT_EQ(file.GetPosition(), 1u);
}

TEST(MemFile, DetachHandsOutTheBlock) {
    unsigned char* block = nullptr;
    {
        MemFile file(8);
        file.Write("hello", 5);
        block = file.Detach();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_EQ(file.GetPosition(), 0u);
        // The file keeps working with a new block of its own.
        file.Write("again", 5);
        EXPECT_EQ(Content(file), "again");
    } // the destructor frees only the new block
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 5), "hello");
    kv_gen::MemoryFree(block);
}

// A caller's growable block starts empty; growth must never free or move
// memory that the caller still owns.
TEST(MemFile, GrowableCallerBlockStaysTheCallers) {
    unsigned char block[8];
    std::memset(block, '#', sizeof block);
    {
        MemFile file(block, sizeof block, 8);
        EXPECT_EQ(file.GetLength(), 0u);
        file.Write("12345678", 8); // fits the caller's block
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "12345678");
        file.Write("9", 1); // needs more room than the caller gave
        EXPECT_EQ(Content(file), "123456789");
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "12345678");
}

TEST(MemFile, AttachOverAnOwnBlockReleasesIt) {
    unsigned char block[4] = {'w', 'x', 'y', 'z'};
    MemFile file(16);
    file.Write("own block", 9);
    file.Attach(block, sizeof block, 0); // ASan reports the own block if it leaks
    EXPECT_EQ(Content(file), "wxyz");
}

TEST(MemFile, FailedAllocationKeepsTheContent) {
    MemFile file(16);
    file.Write("0123456789", 10);
    {
        FailAllocationsFrom fail(32);
        ExpectOutOfMemory(Caught([&] { file.Write("abcdefghijklmnopqrstuvwxyz", 26); }));
        ExpectOutOfMemory(Caught([&] { file.SetLength(40); }));
    }
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(Content(file), "0123456789");
    // With memory back the same write succeeds.
    file.Write("abcdefghijklmnopqrstuvwxyz", 26);
    EXPECT_EQ(file.GetLength(), 36u);
}

TEST(MemFile, FirstAllocationFailureIsOutOfMemory) {
    FailAllocationsFrom fail(1);
    MemFile file(16);
    ExpectOutOfMemory(Caught([&] { file.Write("a", 1); }));
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, TransfersBeyondFourGiBAreRefused) {
    MemFile file(16);
    file.Write("abc", 3);
    // The last 32-bit position is reachable, one more is a bad seek.
    EXPECT_EQ(file.Seek(0xFFFFFFFFLL, CFile::begin), 0xFFFFFFFFLL);
    auto e = Caught([&] { file.Seek(0x100000000LL, CFile::begin); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseBadSeek);
    // A write from there would pass 4 GiB: refused, nothing allocated.
    file.Seek(0xFFFFFFFELL, CFile::begin);
    ExpectOutOfMemory(Caught([&] { file.Write("xyz", 3); }));
    EXPECT_EQ(file.GetLength(), 3u);
}

TEST(MemFile, BufferPointerCommands) {
    MemFile file(16);
    void* start = nullptr;
    void* end = nullptr;
    EXPECT_EQ(file.GetBufferPtr(3, 0, &start, &end), 1u);

    // Write in place: ask for room, fill it, commit.
    EXPECT_EQ(file.GetBufferPtr(1, 5, &start, &end), 5u);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(static_cast<char*>(end) - static_cast<char*>(start), 5);
    std::memcpy(start, "hello", 5);
    EXPECT_EQ(file.GetBufferPtr(2, 5, &start, &end), 0u);
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.GetLength(), 5u);

    // Read in place: the span ends at the content, and the position follows.
    file.Seek(1, CFile::begin);
    EXPECT_EQ(file.GetBufferPtr(0, 2, &start, &end), 2u);
    EXPECT_EQ(std::string(static_cast<char*>(start), 2), "el");
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_EQ(file.GetBufferPtr(0, ~0u, &start, &end), 2u);
    EXPECT_EQ(std::string(static_cast<char*>(start), 2), "lo");
    EXPECT_EQ(file.GetPosition(), 5u);
}

TEST(SharedFile, SetHandleAdoptsABlock) {
    CMemBlock block(5);
    std::memcpy(block.Data(), "hello", 5);
    SharedFile file(0, 16);
    file.SetHandle(std::move(block), false);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(Content(file), "hello");

    // Overwriting inside the block needs no growth.
    file.Write("J", 1);
    EXPECT_EQ(Content(file), "Jello");
    // Growth is refused; the content stays.
    file.SeekToEnd();
    ExpectOutOfMemory(Caught([&] { file.Write("!", 1); }));
    EXPECT_EQ(Content(file), "Jello");
}

TEST(SharedFile, AdoptedBlockGrowsWhenAllowed) {
    CMemBlock block(3);
    std::memcpy(block.Data(), "abc", 3);
    SharedFile file(0, 16);
    file.SetHandle(std::move(block), true);
    file.SeekToEnd();
    file.Write("defgh", 5);
    EXPECT_EQ(Content(file), "abcdefgh");
}

TEST(SharedFile, DetachHandsABlockSizedToTheContent) {
    SharedFile file(0x2042, 4096);
    EXPECT_EQ(file.GetAllocFlags(), 0x2042u);
    file.Write("clipboard", 9);
    CMemBlock block = file.Detach();
    ASSERT_FALSE(block.IsNull());
    EXPECT_EQ(block.Size(), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.Data()), 9), "clipboard");
    EXPECT_EQ(file.GetLength(), 0u);

    // The file is usable again and its next block is a separate one.
    file.Write("next", 4);
    CMemBlock second = file.Detach();
    EXPECT_EQ(second.Size(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.Data()), 9), "clipboard");

    // A file with nothing written hands out an empty block.
    SharedFile empty;
    EXPECT_EQ(empty.Detach().Size(), 0u);
}

TEST(SharedFile, FailedGrowthKeepsTheContent) {
    SharedFile file(0, 16);
    file.Write("0123456789", 10);
    {
        FailAllocationsFrom fail(32);
        ExpectOutOfMemory(Caught([&] { file.Write("0123456789abcdef", 16); }));
    }
    EXPECT_EQ(Content(file), "0123456789");
    CMemBlock block = file.Detach();
    EXPECT_EQ(block.Size(), 10u);
}

} // namespace
