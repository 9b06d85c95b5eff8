/*
 * An in-memory file held in a single byte block, which is either owned (allocated through
 * MemoryAlloc and freed on Close) or attached from the caller. m_fileSize is the logical length,
 * m_bufferSize the capacity and m_position the cursor. All three are 32-bit, so a file never
 * exceeds kMaxSize bytes. Growth comes in multiples of m_growStep, and a step of zero makes the
 * block fixed, so growing it throws out-of-memory. Growing an attached block copies it into an
 * owned one, and the caller's memory is never reallocated or freed. GetBufferPtr exposes the block
 * directly for reading or writing in place.
 */
#include "kv_fileio/MemFile.h"

#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kv_gen {
namespace {
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();

} // namespace

// Starts with no block; the first write or SetLength allocates one.
MemFile::MemFile(uint32_t growStep) : m_growStep(growStep) {}

MemFile::MemFile(unsigned char* block, uint32_t size, uint32_t growStep) : m_growStep(0) {
    Attach(block, size, growStep);
}

MemFile::~MemFile() {
    Close();
}

void MemFile::Attach(unsigned char* block, uint32_t size, uint32_t growStep) {
    if (m_autoDelete && m_buffer != nullptr && m_buffer != block)
        Free(m_buffer); // an own block would be lost otherwise
    m_growStep = growStep;
    m_position = 0;
    m_bufferSize = size;
    // With step 0 the whole block is content to read; with a nonzero step it is empty space to
    // write into, so the file size is 0.
    m_fileSize = growStep == 0 ? size : 0;
    m_buffer = block;
    // The caller keeps ownership of an attached block.
    m_autoDelete = false;
}

// The block is returned without being freed; the caller then holds it, even if the file had
// allocated it.
unsigned char* MemFile::Detach() {
    unsigned char* block = m_buffer;
    m_buffer = nullptr;
    m_position = m_bufferSize = m_fileSize = 0;
    return block;
}

void MemFile::Close() {
    // Zeroing the step means a closed file cannot grow again until Attach gives it a new step.
    m_growStep = m_position = m_bufferSize = m_fileSize = 0;
    if (m_autoDelete && m_buffer != nullptr)
        Free(m_buffer);
    m_buffer = nullptr;
}

unsigned char* MemFile::Alloc(uint32_t size) {
    return static_cast<unsigned char*>(MemoryAlloc(size));
}

unsigned char* MemFile::Realloc(unsigned char* block, uint32_t size) {
    return static_cast<unsigned char*>(MemoryRealloc(block, size));
}

void MemFile::Free(unsigned char* block) {
    MemoryFree(block);
}

void MemFile::GrowFile(uint64_t newLength) {
    if (newLength <= m_bufferSize)
        return;
    if (m_growStep == 0 || newLength > kMaxSize)
        ThrowOutOfMemory();
    // Rounds up to whole steps: with capacity 100, step 64 and a new length of 300, steps = (200 +
    // 63) / 64 = 4, so newSize = 356.
    uint64_t steps = (newLength - m_bufferSize + m_growStep - 1) / m_growStep;
    uint64_t newSize = m_bufferSize + steps * m_growStep;
    if (newSize > kMaxSize)
        newSize = kMaxSize; // the last step may be cut short at 4 GiB
    unsigned char* grown;
    if (m_buffer != nullptr && !m_autoDelete) {
        // The caller's block is never reallocated or freed: move to one of our own.
        grown = Alloc(static_cast<uint32_t>(newSize));
        if (grown != nullptr)
            std::memcpy(grown, m_buffer, m_bufferSize);
    } else {
        grown = m_buffer == nullptr ? Alloc(static_cast<uint32_t>(newSize))
                                    : Realloc(m_buffer, static_cast<uint32_t>(newSize));
    }
    if (grown == nullptr)
        ThrowOutOfMemory();
    m_buffer = grown;
    m_bufferSize = static_cast<uint32_t>(newSize);
    // Whatever growth produced is owned by the file.
    m_autoDelete = true; // whatever growth made is ours to free
}

unsigned MemFile::Write(const void* buffer, unsigned count) {
    if (count == 0)
        return 0;
    // Computed in 64 bits so that position + count cannot wrap; GrowFile throws if the end passes
    // kMaxSize.
    uint64_t end = uint64_t{m_position} + count;
    if (end > m_bufferSize)
        GrowFile(end);
    // A write past the end leaves a gap; it reads as zeros, never as old memory.
    if (m_position > m_fileSize)
        std::memset(m_buffer + m_fileSize, 0, m_position - m_fileSize);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = static_cast<uint32_t>(end);
    m_fileSize = std::max(m_fileSize, m_position);
    return count;
}

// Reading at or past the end returns 0, and a read near the end returns a short count; neither
// throws.
unsigned MemFile::Read(void* buffer, unsigned count) {
    if (count == 0 || m_position >= m_fileSize)
        return 0;
    unsigned n = std::min<uint32_t>(count, m_fileSize - m_position);
    std::memcpy(buffer, m_buffer + m_position, n);
    m_position += n;
    return n;
}

// Unknown origins return -1 without moving the cursor. Seeking past the end is allowed up to
// kMaxSize, and the next write zero-fills the gap.
int64_t MemFile::Seek(int64_t offset, unsigned origin) {
    int64_t base;
    switch (origin) {
    case begin:
        base = 0;
        break;
    case current:
        base = m_position;
        break;
    case end:
        base = m_fileSize;
        break;
    default:
        return -1;
    }
    int64_t target = base + offset;
    // A negative target or one beyond 4 GiB throws a bad-seek file exception.
    if (target < 0 || static_cast<uint64_t>(target) > kMaxSize)
        _ThrowFileException(kCauseBadSeek, 0, nullptr);
    m_position = static_cast<uint32_t>(target);
    return target;
}

// Growing fills the new bytes with zeros, and shrinking pulls the cursor back to the new end; an n
// above kMaxSize throws inside GrowFile.
void MemFile::SetLength(uint64_t n) {
    if (n > m_bufferSize)
        GrowFile(n);
    if (n > m_fileSize)
        std::memset(m_buffer + m_fileSize, 0, n - m_fileSize);
    m_position = std::min<uint64_t>(m_position, n);
    m_fileSize = static_cast<uint32_t>(n);
}

// Command 3 returns 1. Command 2 commits count bytes written in place, advancing the cursor no
// further than capacity and extending the file size. Command 1 grows the block so count bytes fit
// after the cursor and returns that writable range. Any other command returns up to count bytes of
// content and advances the cursor past them.
unsigned MemFile::GetBufferPtr(unsigned command, unsigned count, void** start, void** end) {
    switch (command) {
    case 3:
        return 1;
    case 2: {
        uint64_t target = std::min<uint64_t>(uint64_t{m_position} + count, m_bufferSize);
        m_position = static_cast<uint32_t>(target);
        m_fileSize = std::max(m_fileSize, m_position);
        return 0;
    }
    case 1: {
        uint64_t want = uint64_t{m_position} + count;
        if (want > m_bufferSize)
            GrowFile(want);
        // Example: cursor 10, capacity 16, step 8, count 20: want is 30, the block grows to 32,
        // and the call returns 20 with end at offset 30.
        uint32_t last = static_cast<uint32_t>(std::min<uint64_t>(want, m_bufferSize));
        *start = m_buffer + m_position;
        *end = m_buffer + last;
        return last - m_position;
    }
    default: {
        uint32_t first = std::min(m_position, m_fileSize);
        // ~0u means everything up to the end; otherwise, with cursor 5, size 12 and count 4, the
        // range is 5 to 9, 4 is returned and the cursor moves to 9.
        uint32_t last =
            count == ~0u
                ? m_fileSize
                : static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first} + count, m_fileSize));
        *start = m_buffer + first;
        *end = m_buffer + last;
        m_position = last;
        return last - first;
    }
    }
}

} // namespace kv_gen
