#pragma once

#include "kv_fileio/Export.h"

#include <cstdint>

namespace kv_gen {

// Edits a byte buffer that another object owns: the owner keeps the buffer
// pointer in its own field, and the manager replaces that pointer when it
// reallocates. Capacity grows in whole blocks; the buffer never shrinks on
// an edit. Blocks come from MemoryAlloc and are freed with MemoryFree.
class KV_FILEIO_API CBufferManager {
public:
    // blockSize 0 is taken as 1 (the granule is never 0).
    CBufferManager(unsigned char** bufferRef, uint32_t size, uint32_t capacity, uint32_t blockSize);
    // Not virtual: a manager lives inside the object whose buffer it edits
    // (one per record) and is never deleted through this class, and without
    // a table pointer a record stays within 56 bytes.
    ~CBufferManager() = default;

    // Takes over an owned buffer (MemoryAlloc) as the content.
    void assignBuffer(unsigned char** bufferRef, uint32_t size, uint32_t capacity,
                      uint32_t blockSize);
    // Refers to `size` bytes that another object owns and keeps alive and
    // unchanged (a file image, a constant block): they are read in place, and
    // copied into a block of the manager's own before the first change.
    // Never frees them. Bytes that are the caller's alone (`writableInPlace`:
    // a record's own part of a file image) take a change that keeps their
    // size where they are, as a change mark or a flag byte is; only a change
    // of size copies them.
    void borrowBuffer(unsigned char** bufferRef, uint32_t size, uint32_t blockSize,
                      bool writableInPlace = false);
    bool isBorrowed() const { return m_borrowed; }

    // Replaces oldLength bytes at pos with newLength bytes of data (data may
    // point into the buffer itself). Returns 0, or -1 with the buffer unchanged
    // when memory runs out, the range lies outside the content, or the new size
    // would not fit in 32 bits.
    [[nodiscard]] long replace(uint32_t pos, uint32_t oldLength, const void* data,
                               uint32_t newLength);
    [[nodiscard]] long insert(uint32_t pos, const void* data, uint32_t length) {
        return replace(pos, 0, data, length);
    }
    [[nodiscard]] long erase(uint32_t pos, uint32_t length) {
        return replace(pos, length, nullptr, 0);
    }
    [[nodiscard]] long write(uint32_t pos, const void* data, uint32_t length) {
        return replace(pos, length, data, length);
    }
    // Copies out; false (nothing copied) when the range lies outside the content.
    bool read(uint32_t pos, void* dest, uint32_t length) const;
    // Pointer into the buffer; null when pos lies beyond the content.
    unsigned char* get(uint32_t pos) const;

    uint32_t size() const { return m_size; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t blockSize() const { return m_blockSize; }
    unsigned char* buffer() const { return m_bufferRef != nullptr ? *m_bufferRef : nullptr; }

    // Fits the capacity to (size / blockSize + 1) whole blocks. On allocation
    // failure the buffer stays as it was. Nothing for borrowed bytes.
    void resize();
    // Frees the buffer and nulls the owner's pointer.
    void deleteBuff();
    // Replaces the buffer with a copy of `size` bytes, allocated exactly to
    // them (none for 0). Returns 0, or -1 with the buffer unchanged when
    // memory runs out.
    [[nodiscard]] long assignCopy(const unsigned char* data, uint32_t size);

protected:
    // True when [pos, pos + length) lies within the content.
    bool InRange(uint32_t pos, uint32_t length) const {
        return pos <= m_size && length <= m_size - pos;
    }

private:
    // Copies borrowed bytes into an own block with room for `needed` bytes;
    // false (still borrowed) when memory runs out.
    bool takeOwnership(uint64_t needed);

    unsigned char** m_bufferRef;
    uint32_t m_capacity;
    uint32_t m_size;
    uint32_t m_blockSize;
    // Last, so that a derived class's one-byte field shares their padding.
    bool m_borrowed = false;
    bool m_writableInPlace = false; // borrowed bytes that may be written

};

} // namespace kv_gen
