#pragma once

#include "kv_fileio/File.h"

#include <cstdint>

namespace kv_gen {

// A growable memory block behind the CFile interface. Positions and sizes
// are 32-bit; a transfer that would pass 4 GiB throws
// "Out of memory".
class KV_FILEIO_API MemFile : public CFile {
public:
    // Empty, owns its block (none yet).
    explicit MemFile(uint32_t growStep = 1024);
    // Wraps the caller's block, which it never frees: with growStep 0 the block
    // holds `size` bytes of content; otherwise it is an empty growable block.
    MemFile(unsigned char* block, uint32_t size, uint32_t growStep);
    ~MemFile() override;

    void Attach(unsigned char* block, uint32_t size, uint32_t growStep);
    // Returns the block and forgets it; the caller owns it afterwards.
    unsigned char* Detach();

    void Close() override;
    unsigned Write(const void* buffer, unsigned count) override;
    // Copies min(count, bytes left); 0 at or past the end. Never throws.
    unsigned Read(void* buffer, unsigned count) override;
    // Returns -1 (no move) for an unknown origin; a negative or too large
    // target throws CFileException cause 9 "badSeek". May move past the end.
    int64_t Seek(int64_t offset, unsigned origin) override;
    uint64_t GetPosition() override { return m_position; }
    void Flush() override {}
    bool IsOpen() const override { return true; }
    void SetLength(uint64_t n) override;
    uint64_t GetLength() override { return m_fileSize; }

    // Direct access to the block. command 3 (check) returns 1; 2 (commit)
    // advances the position by count and returns 0; 1 (write) grows to
    // position+count and gives [position, min(position+count, buffer size));
    // 0 (read; count ~0u = to the end) gives [position, min(position+count,
    // file size)) and moves the position to its end.
    unsigned GetBufferPtr(unsigned command, unsigned count, void** start, void** end);

    virtual unsigned char* Alloc(uint32_t size);
    virtual unsigned char* Realloc(unsigned char* block, uint32_t size);
    virtual void Free(unsigned char* block);
    // Grows the buffer in whole grow steps to hold newLength bytes; throws
    // "Out of memory" when growth is forbidden or fails.
    virtual void GrowFile(uint64_t newLength);
    virtual void Abort() { Close(); }

protected:
    uint32_t m_growStep;
    uint32_t m_position = 0;
    uint32_t m_bufferSize = 0;
    uint32_t m_fileSize = 0;
    unsigned char* m_buffer = nullptr;
    bool m_autoDelete = true;
};

} // namespace kv_gen
