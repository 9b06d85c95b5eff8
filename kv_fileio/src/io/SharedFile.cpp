/*
 * A MemFile whose memory is a single CMemBlock. It overrides Alloc, Realloc and Free to act on
 * m_block, adopts a block with SetHandle and hands it back with Detach.
 */
#include "kv_fileio/SharedFile.h"

#include <utility>

namespace kv_gen {

SharedFile::SharedFile(uint32_t allocFlags, uint32_t growStep)
    : MemFile(growStep), m_allocFlags(allocFlags) {}

SharedFile::~SharedFile() { Close(); }

void SharedFile::SetHandle(CMemBlock block, bool allowGrow) {
    uint32_t growStep = m_growStep; // Close() clears it, but adopting a block keeps the step
    Close();
    m_growStep = growStep;
    m_block = std::move(block);
    m_allowGrow = allowGrow;
    m_buffer = m_block.Data();
    m_bufferSize = m_fileSize = static_cast<uint32_t>(m_block.Size());
    m_position = 0;
    m_autoDelete = true;
}

CMemBlock SharedFile::Detach() {
    // The receiver gets exactly the content, not the spare room of the last step.
    if (m_block.Size() != m_fileSize)
        m_block.Resize(m_fileSize);
    CMemBlock block = std::move(m_block);
    m_buffer = nullptr;
    // The file is left empty and holds no buffer.
    m_position = m_bufferSize = m_fileSize = 0;
    return block;
}

// On a failed allocation it returns nullptr and keeps the current block.
unsigned char* SharedFile::Alloc(uint32_t size) {
    CMemBlock block(size);
    if (block.IsNull())
        return nullptr;
    m_block = std::move(block);
    return m_block.Data();
}

// Growth is refused unless SetHandle allowed it and the pointer is the current block; nullptr
// reports the failure.
unsigned char* SharedFile::Realloc(unsigned char* block, uint32_t size) {
    if (!m_allowGrow || block != m_block.Data() || !m_block.Resize(size))
        return nullptr;
    return m_block.Data();
}

// Only the block this file holds is released; any other pointer is ignored.
void SharedFile::Free(unsigned char* block) {
    if (block == m_block.Data())
        m_block.Reset();
}

} // namespace kv_gen
