#include "kv_fileio/BufferManager.h"
#include "kv_fileio/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kv_gen;

namespace {

// Owns the buffer the way a header or record does: a pointer field the
// manager rewrites.
struct Owner {
    unsigned char* data = nullptr;
    CBufferManager manager;
    explicit Owner(uint32_t block) : manager(&data, 0, 0, block) {}
    ~Owner() { manager.deleteBuff(); }
    std::string Content() const {
        return std::string(reinterpret_cast<const char*>(data), manager.size());
    }
};

// Capacity grows to (newSize / block + 1) whole blocks.
TEST(BufferManager, GrowsInWholeBlocks) {
    const struct {
        uint32_t block;
        uint32_t insert;
        uint32_t capacity;
    } cases[] = {{512, 15, 512}, {512, 600, 1024}, {512, 512, 1024}, {255, 255, 510},
                 {255, 1, 255},  {1, 3, 4}};
    for (const auto& c : cases) {
        Owner owner(c.block);
        std::vector<unsigned char> bytes(c.insert, 'x');
        ASSERT_EQ(owner.manager.insert(0, bytes.data(), c.insert), 0);
        EXPECT_EQ(owner.manager.capacity(), c.capacity) << c.block << "/" << c.insert;
        EXPECT_EQ(owner.manager.size(), c.insert);
    }
}

TEST(BufferManager, EditsMoveOnlyTheTail) {
    Owner owner(8);
    ASSERT_EQ(owner.manager.insert(0, "helloworld", 10), 0);
    ASSERT_EQ(owner.manager.insert(5, ", ", 2), 0);
    EXPECT_EQ(owner.Content(), "hello, world");
    ASSERT_EQ(owner.manager.replace(0, 5, "bye", 3), 0);
    EXPECT_EQ(owner.Content(), "bye, world");
    ASSERT_EQ(owner.manager.erase(3, 2), 0);
    EXPECT_EQ(owner.Content(), "byeworld");
    ASSERT_EQ(owner.manager.write(3, "WORLD", 5), 0);
    EXPECT_EQ(owner.Content(), "byeWORLD");
    uint32_t capacity = owner.manager.capacity();
    ASSERT_EQ(owner.manager.erase(0, 8), 0);
    EXPECT_EQ(owner.manager.capacity(), capacity); // never shrinks on an edit
    char out[4] = {};
    EXPECT_FALSE(owner.manager.read(0, out, 1));
}

// Data taken from the buffer itself survives the reallocation it causes.
TEST(BufferManager, InsertFromItsOwnBuffer) {
    Owner owner(4);
    ASSERT_EQ(owner.manager.insert(0, "abcd", 4), 0); // capacity 8
    ASSERT_EQ(owner.manager.insert(4, owner.data, 4), 0);
    ASSERT_EQ(owner.manager.insert(0, owner.data + 2, 6), 0);
    EXPECT_EQ(owner.Content(), "cdabcdabcdabcd");
}

TEST(BufferManager, ResizeFitsCapacity) {
    Owner owner(512);
    std::vector<unsigned char> bytes(512, 1);
    ASSERT_EQ(owner.manager.insert(0, bytes.data(), 512), 0);
    EXPECT_EQ(owner.manager.capacity(), 1024u);
    owner.manager.resize();
    EXPECT_EQ(owner.manager.capacity(), 1024u); // 512 / 512 + 1 blocks
    ASSERT_EQ(owner.manager.erase(0, 500), 0);
    owner.manager.resize();
    EXPECT_EQ(owner.manager.capacity(), 512u);
    EXPECT_EQ(owner.manager.size(), 12u);
}

// Bad ranges and sums that would wrap 32 bits are refused with -1 and leave
// the buffer as it was.
TEST(BufferManager, RefusesWhatCannotFit) {
    Owner owner(16);
    ASSERT_EQ(owner.manager.insert(0, "0123456789", 10), 0);
    const struct {
        uint32_t pos, oldLength, newLength;
    } cases[] = {
        {11, 0, 1},                    // position past the content
        {8, 3, 1},                     // old range past the content
        {0xFFFFFFF0u, 0x20, 0},        // pos + oldLength wraps
        {0, 0, 0xFFFFFFF8u},           // size + newLength wraps
        {5, 0, 0xFFFFFFF5u},           // exactly one byte too many
    };
    std::vector<unsigned char> big(1);
    for (const auto& c : cases) {
        EXPECT_EQ(owner.manager.replace(c.pos, c.oldLength, big.data(), c.newLength), -1)
            << c.pos << " " << c.oldLength << " " << c.newLength;
        EXPECT_EQ(owner.Content(), "0123456789");
    }
}

TEST(BufferManager, AllocationFailureLeavesBufferUnchanged) {
    Owner owner(4);
    ASSERT_EQ(owner.manager.insert(0, "abc", 3), 0);
    unsigned char* before = owner.data;
    auto previous = SetAllocFailureForTesting([](size_t) { return true; });
    EXPECT_EQ(owner.manager.insert(3, "defgh", 5), -1);
    owner.manager.resize(); // fails quietly
    SetAllocFailureForTesting(previous);
    EXPECT_EQ(owner.data, before);
    EXPECT_EQ(owner.Content(), "abc");
    EXPECT_EQ(owner.manager.capacity(), 4u);
}

} // namespace
