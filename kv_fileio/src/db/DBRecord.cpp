#include "kv_fileio/DBRecord.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"

#include <cstring>
#include <vector>

namespace kv_gen {

namespace {

// The fields of a new record, made once by the tag manager itself, so that a
// record starts with exactly the bytes that storing them would give.
const std::vector<unsigned char>& DefaultFields() {
    static const std::vector<unsigned char> fields = [] {
        unsigned char* data = nullptr;
        CTaggedDataManager tags(&data, 0, false, 0, kMemBlock);
        if (setTaggedValue<uint8_t>(tags, kFlagTagId, 0) != kTagOk ||
            setTaggedValue<uint8_t>(tags, kSortChangedTagId, 0) != kTagOk) {
            tags.deleteBuff();
            ThrowOutOfMemory(); // made again by the next record
        }
        std::vector<unsigned char> bytes(data, data + tags.size());
        tags.deleteBuff();
        return bytes;
    }();
    return fields;
}

} // namespace

// A record is one heap block per item of an open outline: at 56 bytes it
// takes a 64-byte block of the allocator instead of an 80-byte one.
static_assert(sizeof(void*) != 8 || sizeof(CDBRecord) <= 56, "an outline record outgrew 56 bytes");

CDBRecord::CDBRecord() : m_manager(&m_pData, 0, false, 0, kMemBlock) {
    const std::vector<unsigned char>& fields = DefaultFields();
    // Only read in place: the first change copies them into an own block.
    m_pData = const_cast<unsigned char*>(fields.data());
    m_manager.borrowBuffer(&m_pData, static_cast<uint32_t>(fields.size()), kMemBlock);
}

CDBRecord::~CDBRecord() {
    FreeData();
}

CDBRecord& CDBRecord::operator=(const CDBRecord& other) {
    if (this == &other)
        return *this;
    if (m_manager.assignCopy(other.m_pData, other.m_manager.size()) != 0)
        ThrowOutOfMemory();
    m_pos = kNoPos;
    return *this;
}

void CDBRecord::FreeData() {
    m_manager.deleteBuff();
    m_pData = nullptr;
    m_manager.assignBuffer(&m_pData, 0, 0, kMemBlock);
    m_image.reset();
}

void CDBRecord::ReadFromImage(const CImageRef& image, size_t imageSize, size_t& offset,
                              uint64_t imageStart, bool ownBytes) {
    // The checks of Read, in its order, on the image's bytes.
    const uint64_t position = imageStart + offset;
    if (position >= kNoPos || offset > imageSize)
        ThrowReadError();
    const unsigned char* at = image.get() + offset;
    size_t left = imageSize - offset;
    // The marker is compared as soon as its bytes are there, as Read does,
    // before a missing length is an error.
    if (left < kStartTagLen)
        ThrowReadError();
    if (std::memcmp(at, kStartTag, kStartTagLen) != 0)
        ThrowDBError(kErrMissingNewRecordId);
    if (left < kStartTagLen + 4)
        ThrowReadError();
    const uint32_t length = LoadLE<uint32_t>(at + kStartTagLen);
    at += kStartTagLen + 4;
    left -= kStartTagLen + 4;
    if (length > left)
        ThrowReadError();
    if (left - length < kEndTagLen)
        ThrowReadError();
    if (std::memcmp(at + length, kEndTag, kEndTagLen) != 0)
        ThrowDBError(kErrMissingEndRecordId);
    FreeData();
    m_pos = static_cast<uint32_t>(position);
    if (length > 0) {
        m_image = image;
        m_pData = const_cast<unsigned char*>(at);
        m_manager.borrowBuffer(&m_pData, length, kMemBlock, ownBytes);
    }
    offset += kStartTagLen + 4 + length + kEndTagLen;
}

void CDBRecord::Read(CFileStream& stream) {
    FreeData();
    uint64_t position = stream.GetPosition();
    // A record's stored offset is 32-bit, with all ones meaning "not from a file".
    if (position >= kNoPos)
        ThrowReadError();
    m_pos = static_cast<uint32_t>(position);

    unsigned char marker[kStartTagLen];
    stream.Read(marker, kStartTagLen);
    if (std::memcmp(marker, kStartTag, kStartTagLen) != 0)
        ThrowDBError(kErrMissingNewRecordId);
    uint32_t length = 0;
    stream >> length;
    // Checked against the bytes really there before anything is allocated.
    if (length > stream.Remaining())
        ThrowReadError();
    unsigned char* block = nullptr;
    if (length > 0) {
        block = static_cast<unsigned char*>(MemoryAlloc(length));
        if (block == nullptr)
            ThrowDBError(kErrOutOfMemory);
        try {
            stream.Read(block, length);
        } catch (...) {
            MemoryFree(block);
            throw;
        }
    }
    m_pData = block;
    m_manager.assignBuffer(&m_pData, length, length, kMemBlock);

    stream.Read(marker, kEndTagLen);
    if (std::memcmp(marker, kEndTag, kEndTagLen) != 0)
        ThrowDBError(kErrMissingEndRecordId);
}

void CDBRecord::Write(CFileStream& stream) {
    uint64_t position = stream.GetPosition();
    m_pos = position < kNoPos ? static_cast<uint32_t>(position) : kNoPos;
    uint32_t size = m_manager.size();
    stream.Write(kStartTag, kStartTagLen);
    stream << size;
    if (size > 0)
        stream.Write(m_pData, size);
    stream.Write(kEndTag, kEndTagLen);
}

uint8_t CDBRecord::GetFlag() const {
    uint8_t flag = 0;
    CheckTag(getTaggedValue(m_manager, kFlagTagId, flag));
    return flag;
}

void CDBRecord::SetFlag(uint8_t flag) {
    CheckTag(setTaggedValue(m_manager, kFlagTagId, flag));
}

void CDBRecord::SetFlagBit(unsigned position, bool on) {
    uint8_t flag = GetFlag();
    SetBit(flag, position, on);
    SetFlag(flag);
}

void CDBRecord::ClearChanges() {
    uint8_t flag = GetFlag();
    SetBit(flag, kNewBitPos, false);
    SetBit(flag, kChangeBitPos, false);
    SetBit(flag, kDelBitPos, false);
    SetFlag(flag);
}

bool CDBRecord::IsSortChanged() const {
    uint8_t value = 0;
    CheckTag(getTaggedValue(m_manager, kSortChangedTagId, value));
    return value != 0;
}

void CDBRecord::SetSortChanged(bool on) {
    CheckTag(setTaggedValue<uint8_t>(m_manager, kSortChangedTagId, on ? 1 : 0));
}

} // namespace kv_gen
