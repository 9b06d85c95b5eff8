#pragma once

#include "kv_fileio/Export.h"
#include "kv_fileio/MemBlock.h"

#include <cstddef>
#include <cstdint>

namespace kv_gen {

// Byte-oriented LZ77 coder of stored drawings.
//
// Stream layout: a 4-byte flag field (byte 0: 0 compressed, 1 stored; bytes
// 1-3 reserved, written as 0 and ignored on reading), then for a stored
// stream the data itself, for a compressed one groups of a 16-bit
// little-endian control word and up to 16 items. Bit k of the control word
// tells item k: 0 a literal byte, 1 a copy of two bytes b0 b1 meaning
// length (b0 & 0x0F) + 1 from offset ((b0 & 0xF0) << 4) + b1 back in the output.
//
// The results live in the object's own buffer: `out` stays valid until the
// next call on the same object. One object serves one thread at a time; the
// source must not point into the object's buffer.
class KV_FILEIO_API CCompression {
public:
    static constexpr size_t kBufferStep = 65536;

    // Starts with a 64 KB buffer (grown on demand if that allocation failed).
    CCompression();
    ~CCompression();
    CCompression(const CCompression&) = delete;
    CCompression& operator=(const CCompression&) = delete;

    // Compresses `length` bytes; input that does not shrink is stored (flag 1,
    // length + 4 bytes). False (out null, outLength 0) only when memory runs out.
    bool Compress(const uint8_t* src, size_t length, const uint8_t*& out, size_t& outLength);

    // Expands a stream made by Compress. False (out null, outLength 0) for an
    // input shorter than the flag field, a control word or copy item cut off
    // by the end of the input, a copy reaching before the start of the output,
    // or no memory. The output is at most 8 times the input.
    bool Decompress(const uint8_t* src, size_t length, const uint8_t*& out, size_t& outLength);

private:
    // Grows the buffer, keeping its contents, to at least `size` bytes.
    bool Reserve(size_t size);

    CMemBlock m_buffer;
};

} // namespace kv_gen
