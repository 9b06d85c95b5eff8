/*
 * Holds a file's header bytes in a tagged-data manager whose buffer pointer is m_pData. On disk
 * the header is a fixed-size slot: a 4-byte length, that many data bytes, then zero padding up to
 * headerSize. Read checks the recorded length against the slot and against the stream before it
 * allocates anything. Write refuses data that does not fit the slot. Copies duplicate the bytes
 * through assignCopy and throw when allocation fails.
 */
#include "kv_fileio/TaggedDataHeader.h"

#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"

#include <algorithm>
#include <cstring>

namespace kv_gen {
namespace {
constexpr uint32_t kLengthFieldSize = 4;
} // namespace

CTaggedDataHeader::CTaggedDataHeader() : m_manager(&m_pData, 0, false, 0, kHeaderMemBlock) {}

CTaggedDataHeader::~CTaggedDataHeader() {
    FreeData();
}

CTaggedDataHeader::CTaggedDataHeader(const CTaggedDataHeader& other)
    : m_manager(&m_pData, 0, false, 0, kHeaderMemBlock) {
    *this = other;
}

CTaggedDataHeader& CTaggedDataHeader::operator=(const CTaggedDataHeader& other) {
    if (this == &other)
        return *this;
    if (m_manager.assignCopy(other.m_pData, other.m_manager.size()) != 0)
        ThrowOutOfMemory();
    return *this;
}

void CTaggedDataHeader::FreeData() {
    MemoryFree(m_pData);
    m_pData = nullptr;
    m_manager.assignBuffer(&m_pData, 0, 0, kHeaderMemBlock);
}

void CTaggedDataHeader::Read(CFileStream& stream, uint32_t headerSize) {
    FreeData();
    // A zero-size slot means there is no header, so the length field is not even read.
    if (headerSize == 0)
        return;
    uint32_t length = 0;
    stream >> length;
    // Checked before anything is allocated; subtraction, as L + 4 can wrap.
    if (headerSize < kLengthFieldSize || length > headerSize - kLengthFieldSize)
        ThrowLibraryError(kErrRecordedHeaderTooBig);
    if (length > stream.Remaining())
        ThrowReadError();
    // Room for the data in whole blocks, not the slot size a file may claim.
    uint32_t capacity =
        std::max<uint32_t>(1, (length + kHeaderMemBlock - 1) / kHeaderMemBlock) * kHeaderMemBlock;
    auto* block = static_cast<unsigned char*>(MemoryAlloc(capacity));
    if (block == nullptr)
        ThrowOutOfMemory();
    // The block is freed if the read throws, so nothing leaks and m_pData stays null as FreeData
    // left it.
    try {
        stream.Read(block, length);
    } catch (...) {
        MemoryFree(block);
        throw;
    }
    m_pData = block;
    m_manager.assignBuffer(&m_pData, length, capacity, kHeaderMemBlock);
}

void CTaggedDataHeader::Write(CFileStream& stream, uint32_t headerSize) const {
    uint32_t size = m_manager.size();
    if (headerSize < kLengthFieldSize || size > headerSize - kLengthFieldSize)
        ThrowLibraryError(kErrHeaderSizeTooSmall);
    stream << size;
    if (size > 0)
        stream.Write(m_pData, size);
    static const unsigned char zeros[1024] = {};
    // Pads with zeros, at most 1024 bytes at a time, until the slot is full; e.g. 2500 bytes go
    // out as 1024, 1024 and 452.
    for (uint32_t left = headerSize - kLengthFieldSize - size; left > 0;) {
        uint32_t chunk = std::min<uint32_t>(left, sizeof zeros);
        stream.Write(zeros, chunk);
        left -= chunk;
    }
}

bool CTaggedDataHeader::hasTag(uint32_t id) const {
    bool has = false;
    CheckTag(m_manager.hasTag(id, has));
    return has;
}

} // namespace kv_gen
