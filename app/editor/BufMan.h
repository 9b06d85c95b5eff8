#pragma once

#include <cstdint>

// A growable byte buffer whose pointer lives in the owner: CBufMan
// reallocates through `bufferRef`, and the owner frees the array with
// delete[]. Capacity grows in steps of 20 bytes and never shrinks.
class CBufMan {
public:
    static constexpr int32_t kGrowBy = 20;

    explicit CBufMan(char** bufferRef) : m_bufferRef(bufferRef) {}
    CBufMan(const CBufMan&) = delete;
    CBufMan& operator=(const CBufMan&) = delete;

    // Replaces `delCount` bytes at `pos` by `insCount` bytes from `data`
    // (which must not point into this buffer). Returns 0, or -1 with nothing
    // changed when memory runs out or the range is not inside the buffer.
    int32_t Replace(int32_t pos, int32_t delCount, const char* data, int32_t insCount);

    int32_t GetLength() const { return m_length; }
    int32_t GetCapacity() const { return m_capacity; }

private:
    char** m_bufferRef;
    int32_t m_capacity = 0;
    int32_t m_length = 0;
    int32_t m_growBy = kGrowBy;
};
