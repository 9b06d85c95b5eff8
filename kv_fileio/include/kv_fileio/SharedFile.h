#pragma once

#include "kv_fileio/MemBlock.h"
#include "kv_fileio/MemFile.h"

namespace kv_gen {

// A memory file over a CMemBlock, the block that is handed to the clipboard
// and to the conversions.
class KV_FILEIO_API SharedFile : public MemFile {
public:
    // allocFlags are kept for callers that pass them on; growth is allowed.
    explicit SharedFile(uint32_t allocFlags = 0, uint32_t growStep = 4096);
    ~SharedFile() override;

    // Adopts a block: its size becomes both buffer size and file size.
    void SetHandle(CMemBlock block, bool allowGrow);
    // Hands out the block, sized to the content; the file forgets it.
    CMemBlock Detach();

    uint32_t GetAllocFlags() const { return m_allocFlags; }

    unsigned char* Alloc(uint32_t size) override;
    // Refused (null) when growth is not allowed.
    unsigned char* Realloc(unsigned char* block, uint32_t size) override;
    void Free(unsigned char* block) override;

private:
    uint32_t m_allocFlags;
    CMemBlock m_block;
    bool m_allowGrow = true;
};

} // namespace kv_gen
