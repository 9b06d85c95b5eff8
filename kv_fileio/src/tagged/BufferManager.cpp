/*
 * Manages a byte buffer through a pointer the owner keeps (bufferRef), so each reallocation here
 * also updates the owner's pointer. Size counts the bytes in use; capacity counts the bytes
 * allocated, which grow in whole blocks. A borrowed buffer belongs to someone else and is never
 * freed. Before changing one, replace takes an own copy, unless in-place writing was allowed and
 * the size stays the same. read and get give access within the current size.
 */
#include "kv_fileio/BufferManager.h"

#include "kv_fileio/Memory.h"

#include <cstring>
#include <limits>
#include <vector>

namespace kv_gen {

CBufferManager::CBufferManager(unsigned char** bufferRef, uint32_t size, uint32_t capacity,
                               uint32_t blockSize) {
    assignBuffer(bufferRef, size, capacity, blockSize);
}

void CBufferManager::assignBuffer(unsigned char** bufferRef, uint32_t size, uint32_t capacity,
                                  uint32_t blockSize) {
    m_bufferRef = bufferRef;
    m_size = size;
    m_capacity = capacity;
    // A block size of 0 becomes 1 so that the divisions by it below can never divide by zero.
    m_blockSize = blockSize == 0 ? 1 : blockSize;
    m_borrowed = false;
    m_writableInPlace = false;
}

void CBufferManager::borrowBuffer(unsigned char** bufferRef, uint32_t size, uint32_t blockSize,
                                  bool writableInPlace) {
    // Capacity equals size because borrowed bytes have no spare room past their end.
    assignBuffer(bufferRef, size, size, blockSize);
    m_borrowed = true;
    m_writableInPlace = writableInPlace;
}

bool CBufferManager::takeOwnership(uint64_t needed) {
    // Exactly the bytes for a change in place; whole blocks for growth.
    const uint64_t capacity =
        needed <= m_size ? m_size : (needed / m_blockSize + 1) * m_blockSize;
    if (capacity > std::numeric_limits<uint32_t>::max())
        return false;
    auto* block = static_cast<unsigned char*>(MemoryAlloc(capacity));
    if (block == nullptr)
        return false;
    if (m_size > 0)
        std::memcpy(block, *m_bufferRef, m_size);
    *m_bufferRef = block;
    m_capacity = static_cast<uint32_t>(capacity);
    m_borrowed = false;
    m_writableInPlace = false;
    return true;
}

long CBufferManager::replace(uint32_t pos, uint32_t oldLength, const void* data,
                             uint32_t newLength) {
    if (!InRange(pos, oldLength) || (newLength > 0 && data == nullptr))
        return -1;
    // 64-bit sums: a 32-bit size plus a 32-bit length can wrap.
    uint64_t newSize = uint64_t{m_size} - oldLength + newLength;
    if (newSize > std::numeric_limits<uint32_t>::max())
        return -1;
    // Writing the bytes that are there changes nothing (and copies nothing).
    if (oldLength == newLength && newLength > 0 && *m_bufferRef != nullptr &&
        std::memcmp(*m_bufferRef + pos, data, newLength) == 0)
        return 0;
    // Borrowed bytes are not written, unless they are the caller's alone and
    // keep their size: the change goes to an own copy (new data taken from
    // the borrowed bytes stays valid, as they stay alive).
    if (m_borrowed && !(m_writableInPlace && newSize == m_size) && !takeOwnership(newSize))
        return -1;

    unsigned char* buffer = *m_bufferRef;
    // The new bytes may come from this very buffer, which a reallocation or
    // the tail move would invalidate; keep a copy first.
    std::vector<unsigned char> own;
    auto* src = static_cast<const unsigned char*>(data);
    // A source anywhere inside the current allocation, even past the size, is copied first.
    if (newLength > 0 && buffer != nullptr && src >= buffer && src < buffer + m_capacity) {
        own.assign(src, src + newLength);
        src = own.data();
    }

    if (newSize > m_capacity) {
        // Growth always leaves at least one spare byte: with block 64, a new size of 128 gives
        // (2+1)*64 = 192.
        uint64_t blocks = newSize / m_blockSize + 1;
        uint64_t capacity = blocks * m_blockSize;
        if (capacity > std::numeric_limits<uint32_t>::max())
            return -1;
        auto* grown = static_cast<unsigned char*>(MemoryAlloc(capacity));
        if (grown == nullptr)
            return -1;
        if (m_size > 0)
            std::memcpy(grown, buffer, m_size);
        MemoryFree(buffer);
        buffer = grown;
        *m_bufferRef = grown;
        m_capacity = static_cast<uint32_t>(capacity);
    }

    // The tail is computed from the old size, before m_size changes. memmove handles the overlap
    // as the tail shifts to sit right after the new bytes.
    uint32_t tail = m_size - pos - oldLength;
    if (tail > 0)
        std::memmove(buffer + pos + newLength, buffer + pos + oldLength, tail);
    if (newLength > 0)
        std::memcpy(buffer + pos, src, newLength);
    m_size = static_cast<uint32_t>(newSize);
    return 0;
}

bool CBufferManager::read(uint32_t pos, void* dest, uint32_t length) const {
    if (!InRange(pos, length))
        return false;
    if (length > 0)
        std::memcpy(dest, *m_bufferRef + pos, length);
    return true;
}

unsigned char* CBufferManager::get(uint32_t pos) const {
    if (pos > m_size || *m_bufferRef == nullptr)
        return nullptr;
    return *m_bufferRef + pos;
}

void CBufferManager::resize() {
    if (m_borrowed)
        return;
    // Moves capacity to the next whole block above the size: size 100 with block 64 gives 128.
    // Nothing happens if capacity already matches or the allocation fails.
    uint64_t target = (uint64_t{m_size} / m_blockSize + 1) * m_blockSize;
    if (target == m_capacity || target > std::numeric_limits<uint32_t>::max())
        return;
    auto* block = static_cast<unsigned char*>(MemoryAlloc(target));
    if (block == nullptr)
        return;
    if (m_size > 0)
        std::memcpy(block, *m_bufferRef, m_size);
    MemoryFree(*m_bufferRef);
    *m_bufferRef = block;
    m_capacity = static_cast<uint32_t>(target);
}

long CBufferManager::assignCopy(const unsigned char* data, uint32_t size) {
    // The copy is allocated before the old buffer is freed, so a failed allocation leaves the
    // manager as it was. A size of 0 leaves a null buffer.
    unsigned char* copy = nullptr;
    if (size > 0) {
        copy = static_cast<unsigned char*>(MemoryAlloc(size));
        if (copy == nullptr)
            return -1;
        std::memcpy(copy, data, size);
    }
    if (!m_borrowed)
        MemoryFree(*m_bufferRef);
    *m_bufferRef = copy;
    m_size = m_capacity = size;
    m_borrowed = false;
    m_writableInPlace = false;
    return 0;
}

void CBufferManager::deleteBuff() {
    // Borrowed bytes are only forgotten here, never freed.
    if (!m_borrowed)
        MemoryFree(*m_bufferRef);
    m_borrowed = false;
    m_writableInPlace = false;
    *m_bufferRef = nullptr;
    m_size = 0;
    m_capacity = 0;
}

} // namespace kv_gen
