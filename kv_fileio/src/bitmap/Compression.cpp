/*
 * Implements a small LZ-style codec that writes into a reusable member buffer, which the next call
 * on the same object overwrites. Every output starts with a 4-byte header whose first byte says
 * compressed or stored. A compressed body is a series of little-endian 16-bit control words, each
 * followed by up to 16 items read from bit 0 up. A clear bit means one literal byte, and a set bit
 * a 2-byte back-reference of 3 to 16 bytes at a distance of 1 to 4095. Compress switches to a
 * plain copy once, at a round boundary, its output has passed the input length.
 */
#include "kv_fileio/Compression.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kv_gen {
namespace {

constexpr uint8_t kFlagCompressed = 0;
constexpr uint8_t kFlagStored = 1;
constexpr size_t kFlagBytes = 4;
// One slot per 12-bit hash, each holding the last input position seen with that hash.
constexpr size_t kHashSlots = 4096;
// The offset must fit 12 bits and length - 1 must fit 4 bits, which sets these bounds.
constexpr size_t kMaxOffset = 4095;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 16;
constexpr size_t kItemsPerWord = 16;
// Below this many input bytes left, the overflow check runs before every item.
constexpr size_t kTailBytes = 256;
// Most bytes one round can add: a control word and 16 two-byte copies.
constexpr size_t kMaxRoundBytes = 2 + kItemsPerWord * 2;
constexpr size_t kNoPosition = SIZE_MAX;

size_t HashSlot(const uint8_t* p) {
    uint32_t h = (static_cast<uint32_t>(p[0]) << 4) ^ p[1];
    h = (h << 4) ^ p[2];
    return ((h * 40543u) >> 4) & 0xFFF;
}

void Store16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

CCompression::CCompression() : m_buffer(kBufferStep) {}

CCompression::~CCompression() = default;

bool CCompression::Reserve(size_t size) {
    if (!m_buffer.IsNull() && m_buffer.Size() >= size)
        return true;
    if (size > SIZE_MAX - kBufferStep)
        return false;
    // Rounds up to a multiple of kBufferStep. A buffer that is already big enough is kept, so the
    // buffer never shrinks.
    size_t grown = (size + kBufferStep - 1) / kBufferStep * kBufferStep;
    return m_buffer.Resize(grown);
}

bool CCompression::Compress(const uint8_t* src, size_t length, const uint8_t*& out,
                            size_t& outLength) {
    out = nullptr;
    outLength = 0;
    if (src == nullptr && length != 0)
        return false;
    // The reserve covers the stored fallback (length + 4) and leaves room for rounds past length,
    // because the output size is only checked between rounds.
    if (length > SIZE_MAX - kFlagBytes - 2 * kMaxRoundBytes ||
        !Reserve(length + kFlagBytes + 2 * kMaxRoundBytes))
        return false;
    uint8_t* dst = m_buffer.Data();
    std::memset(dst, 0, kFlagBytes);
    dst[0] = kFlagCompressed;

    std::array<size_t, kHashSlots> table;
    table.fill(kNoPosition);
    size_t ip = 0;
    size_t op = kFlagBytes;
    size_t wordPos = op; // where the pending control word goes
    op += 2;
    uint32_t word = 0;
    size_t wordItems = 0;

    while (ip < length) {
        // Compressing no longer pays once the output outgrows the input.
        if (op > length) {
            dst[0] = kFlagStored;
            std::memcpy(dst + kFlagBytes, src, length);
            out = dst;
            outLength = length + kFlagBytes;
            return true;
        }
        const size_t roundItems = length - ip >= kTailBytes ? kItemsPerWord : 1;
        for (size_t item = 0; item < roundItems; ++item) {
            size_t matchLength = 0;
            size_t offset = 0;
            // With at least 16 bytes left a match may run its full length.
            if (length - ip >= kMaxMatch) {
                // Matching needs the next 16 bytes in range, so the last 15 input bytes always go
                // out as literals.
                const size_t slot = HashSlot(src + ip);
                const size_t old = table[slot];
                table[slot] = ip;
                // The memcmp guards against hash collisions. Positions inside a copied match are
                // never entered in the table.
                if (old != kNoPosition && old < ip && ip - old <= kMaxOffset &&
                    std::memcmp(src + old, src + ip, kMinMatch) == 0) {
                    matchLength = kMinMatch;
                    while (matchLength < kMaxMatch &&
                           src[old + matchLength] == src[ip + matchLength])
                        ++matchLength;
                    offset = ip - old;
                }
            }
            if (matchLength != 0) {
                // For example, offset 300 with length 5 gives 0x14 0x2C: offset bits 8-11 in the
                // high nibble and length - 1 in the low one.
                dst[op++] = static_cast<uint8_t>(((offset >> 4) & 0xF0) + (matchLength - 1));
                dst[op++] = static_cast<uint8_t>(offset & 0xFF);
                ip += matchLength;
                // Each item's flag enters at bit 15 and moves down, so after 16 items the first
                // item's flag sits in bit 0.
                word = (word >> 1) | 0x8000;
            } else {
                dst[op++] = src[ip++];
                word >>= 1;
            }
            if (++wordItems == kItemsPerWord) {
                Store16(dst + wordPos, word);
                word = 0;
                wordItems = 0;
                wordPos = op;
                op += 2;
            }
        }
    }
    // Empty input yields only the 4-byte header, which decompresses to zero bytes.
    if (wordItems == 0)
        op -= 2; // a control word with no item after it is left out
    else
        Store16(dst + wordPos, word >> (kItemsPerWord - wordItems));
    out = dst;
    outLength = op;
    return true;
}

bool CCompression::Decompress(const uint8_t* src, size_t length, const uint8_t*& out,
                              size_t& outLength) {
    out = nullptr;
    outLength = 0;
    if (src == nullptr || length < kFlagBytes)
        return false;
    // Stored data is copied out as is. Any first byte other than the stored flag is decoded as
    // compressed.
    if (src[0] == kFlagStored) {
        const size_t n = length - kFlagBytes;
        if (!Reserve(n))
            return false;
        std::memcpy(m_buffer.Data(), src + kFlagBytes, n);
        out = m_buffer.Data();
        outLength = n;
        return true;
    }
    if (!Reserve(1))
        return false;

    size_t ip = kFlagBytes;
    size_t op = 0;
    uint8_t* dst = m_buffer.Data();
    size_t capacity = m_buffer.Size();
    // Makes room for `count` more output bytes; grows at least twofold so
    // that long outputs cost few reallocations.
    auto room = [&](size_t count) {
        if (capacity - op >= count)
            return true;
        if (!Reserve(std::max(op + count, capacity * 2)))
            return false;
        dst = m_buffer.Data();
        capacity = m_buffer.Size();
        return true;
    };

    while (ip < length) {
        if (length - ip < 2)
            return false;
        const uint32_t word = src[ip] | (src[ip + 1] << 8);
        ip += 2;
        // Items stop at the end of the input, so unused flag bits in the last word are ignored.
        for (size_t item = 0; item < kItemsPerWord && ip < length; ++item) {
            if ((word >> item) & 1) {
                if (length - ip < 2)
                    return false;
                const uint8_t b0 = src[ip];
                const uint8_t b1 = src[ip + 1];
                ip += 2;
                const size_t count = (b0 & 0x0F) + 1u;
                const size_t offset = ((b0 & 0xF0u) << 4) + b1;
                // An offset of 0, or one reaching before the start of the output, is rejected as
                // corrupt. Offset 1 with count 5 repeats the last byte five times.
                if (offset == 0 || offset > op || !room(count))
                    return false;
                // Byte by byte: an overlapping copy repeats the data.
                for (size_t i = 0; i < count; ++i, ++op)
                    dst[op] = dst[op - offset];
            } else {
                if (!room(1))
                    return false;
                dst[op++] = src[ip++];
            }
        }
    }
    out = dst;
    outLength = op;
    return true;
}

} // namespace kv_gen
