/*
 * Owns one heap block from MemoryAlloc and MemoryRealloc together with its byte count. Bytes are
 * zeroed on construction and whenever a resize grows the block. A move hands ownership over and
 * leaves the source null with size 0.
 */
#include "kv_fileio/MemBlock.h"

#include "kv_fileio/Memory.h"

#include <cstring>
#include <utility>

namespace kv_gen {

CMemBlock::CMemBlock(size_t size) {
    m_data = static_cast<uint8_t*>(MemoryAlloc(size));
    // On allocation failure only m_data is set, to null; m_size is not assigned.
    if (m_data != nullptr) {
        std::memset(m_data, 0, size);
        m_size = size;
    }
}

CMemBlock::~CMemBlock() { Reset(); }

CMemBlock::CMemBlock(CMemBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

CMemBlock& CMemBlock::operator=(CMemBlock&& other) noexcept {
    if (this != &other) {
        Reset();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool CMemBlock::Resize(size_t size) {
    auto* grown = static_cast<uint8_t*>(MemoryRealloc(m_data, size));
    // On failure the old pointer and size are kept, so the block stays usable.
    if (grown == nullptr)
        return false;
    if (size > m_size)
        std::memset(grown + m_size, 0, size - m_size);
    m_data = grown;
    m_size = size;
    return true;
}

void CMemBlock::Reset() {
    MemoryFree(m_data);
    m_data = nullptr;
    m_size = 0;
}

} // namespace kv_gen
