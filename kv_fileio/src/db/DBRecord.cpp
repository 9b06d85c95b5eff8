#include "kv_fileio/DBRecord.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"

#include <cstring>

namespace kv_gen {

CDBRecord::CDBRecord() : m_manager(&m_pData, 0, false, 0, kMemBlock) {
    if (setTaggedValue<uint8_t>(m_manager, kFlagTagId, 0) != kTagOk ||
        setTaggedValue<uint8_t>(m_manager, kSortChangedTagId, 0) != kTagOk) {
        FreeData();
        ThrowOutOfMemory();
    }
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
    MemoryFree(m_pData);
    m_pData = nullptr;
    m_manager.assignBuffer(&m_pData, 0, 0, kMemBlock);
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
