// Decompresses arbitrary bytes; whatever comes out must survive a round trip
// through the compressor.
#include "kv_fileio/Compression.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // There are three separate objects, so out, packed and again each come from a different one.
    static kv_gen::CCompression decoder;
    static kv_gen::CCompression coder;
    static kv_gen::CCompression checker;
    const uint8_t* out = nullptr;
    size_t length = 0;
    if (!decoder.Decompress(data, size, out, length))
        return 0;
    // Output over eight times the input aborts, so 10 input bytes allow at most 80.
    if (length > 8 * size)
        std::abort();
    const uint8_t* packed = nullptr;
    size_t packedLength = 0;
    // Recompressing may grow the data by at most 4 bytes, so 100 bytes may pack to 104.
    if (!coder.Compress(out, length, packed, packedLength) || packedLength > length + 4)
        std::abort();
    const uint8_t* again = nullptr;
    size_t againLength = 0;
    // memcmp is skipped for empty output, where the pointers may still be null.
    if (!checker.Decompress(packed, packedLength, again, againLength) || againLength != length ||
        (length != 0 && std::memcmp(again, out, length) != 0))
        std::abort();
    return 0;
}
