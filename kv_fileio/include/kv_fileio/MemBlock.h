#pragma once

#include "kv_fileio/Export.h"

#include <cstddef>
#include <cstdint>

namespace kv_gen {

// An owning, movable block of bytes: what a global memory handle is to the
// clipboard and to the picture conversions (a packed DIB is such a block).
// Whoever holds the object owns the bytes; handing it on moves them.
class KV_FILEIO_API CMemBlock {
public:
    CMemBlock() = default;
    // Allocates `size` zeroed bytes; IsNull() when memory ran out.
    explicit CMemBlock(size_t size);
    ~CMemBlock();

    CMemBlock(CMemBlock&& other) noexcept;
    CMemBlock& operator=(CMemBlock&& other) noexcept;
    CMemBlock(const CMemBlock&) = delete;
    CMemBlock& operator=(const CMemBlock&) = delete;

    bool IsNull() const { return m_data == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

    // Changes the size, keeping the common prefix and zeroing new bytes.
    // False (block unchanged) when memory runs out.
    bool Resize(size_t size);
    // Frees the bytes; the block is null afterwards.
    void Reset();

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace kv_gen
