/*
 * Splices bytes into an owner-held array.
 */
#include "BufMan.h"

#include <cstring>
#include <limits>
#include <new>

// The buffer is reallocated, when needed, before any byte moves, so any -1 return leaves length,
// capacity and contents unchanged.
int32_t CBufMan::Replace(int32_t pos, int32_t delCount, const char* data, int32_t insCount) {
    if (pos < 0 || delCount < 0 || insCount < 0 || pos > m_length || delCount > m_length - pos ||
        (insCount > 0 && data == nullptr))
        return -1;
    const int64_t wanted = int64_t{m_length} + insCount - delCount;
    // Keeping `wanted` plus one growth step within int32 means the rounded-up capacity below
    // cannot overflow.
    if (wanted + m_growBy > std::numeric_limits<int32_t>::max())
        return -1;
    const auto newLength = static_cast<int32_t>(wanted);
    if (newLength > m_capacity) {
        // Rounds up to the next multiple of 20 strictly above the length: a new length of 45 gives
        // (2 + 1) * 20 = 60.
        const int32_t capacity = (newLength / m_growBy + 1) * m_growBy;
        char* grown = new (std::nothrow) char[static_cast<size_t>(capacity)];
        if (grown == nullptr)
            return -1;
        if (m_length > 0)
            std::memcpy(grown, *m_bufferRef, static_cast<size_t>(m_length));
        // The old array is freed here, before `data` is copied, which is why `data` must not point
        // into this buffer.
        delete[] * m_bufferRef;
        *m_bufferRef = grown;
        m_capacity = capacity;
    }
    char* buffer = *m_bufferRef;
    const int32_t tail = m_length - pos - delCount;
    // memmove because the source and destination overlap. Example: replacing 2 bytes at 3 by 5 in
    // 10 bytes shifts the 5-byte tail from 5 to 8.
    if (tail > 0 && insCount != delCount)
        std::memmove(buffer + pos + insCount, buffer + pos + delCount, static_cast<size_t>(tail));
    if (insCount > 0)
        std::memcpy(buffer + pos, data, static_cast<size_t>(insCount));
    m_length = newLength;
    return 0;
}
