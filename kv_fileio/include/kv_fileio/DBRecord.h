#pragma once

#include "kv_fileio/BaseObject.h"
#include "kv_fileio/ImageRef.h"
#include "kv_fileio/TaggedDataManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv_gen {

// A stored record, back to back with the next one:
//   0      4  start marker 50 4B 03 04
//   4      4  u32 data length L
//   8      L  the record's tagged data
//   8+L    4  end marker 50 4B 01 02
inline constexpr uint32_t kStartTagLen = 4;
inline constexpr uint32_t kEndTagLen = 4;
inline constexpr unsigned char kStartTag[kStartTagLen] = {0x50, 0x4B, 0x03, 0x04};
inline constexpr unsigned char kEndTag[kEndTagLen] = {0x50, 0x4B, 0x01, 0x02};
// The smallest stored record: both markers and the length, no data.
inline constexpr uint32_t kMinRecordSize = kStartTagLen + 4 + kEndTagLen;

// Tags every record carries: the flag byte and the sort-changed byte (1 when
// the record's position differed from its load position at the last save).
inline constexpr uint32_t kFlagTagId = 1;
inline constexpr uint32_t kSortChangedTagId = 2;

// Bits of the flag byte, counted from the most significant: mask 0x80 >> pos.
// The three low bits are kept as found.
inline constexpr unsigned kNewBitPos = 0;      // 0x80 created on the desktop since the last sync
inline constexpr unsigned kDelBitPos = 1;      // 0x40 deleted, kept until the deletion is synced
inline constexpr unsigned kChangeBitPos = 2;   // 0x20 a field changed since the last sync
inline constexpr unsigned kEmptyBitPos = 3;    // 0x10 an unused slot
inline constexpr unsigned kArchivedBitPos = 4; // 0x08 archived

// One record of a database: a tagged-data block that it owns, its position in
// the recordset when it was appended and its offset in the file.
class KV_FILEIO_API CDBRecord : public CBaseObject {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFF;
    static constexpr uint32_t kNoPos = 0xFFFFFFFF;

    // Flag byte 0 and sort-changed 0 as tags 1 and 2 (a shared constant
    // block until the first change).
    CDBRecord();
    ~CDBRecord() override;
    CDBRecord(const CDBRecord&) = delete;
    // A deep copy of the tagged data (capacity = size); the position becomes
    // kNoPos and the index stays this record's own.
    CDBRecord& operator=(const CDBRecord& other);

    // Reads one stored record at the stream's position. A length that the
    // bytes left cannot hold throws "File IO read error" before anything is
    // allocated; wrong markers throw CDBException 4 / 5.
    void Read(CFileStream& stream) override;
    void Write(CFileStream& stream) override;
    // Reads one stored record from `image`, the bytes of a file from file
    // position `imageStart` on, at `offset`, which moves past it. The record
    // refers to its data in the image (kept alive with it) until the data
    // changes. Errors as Read, before anything changes. With `ownBytes` the
    // record's part of the image is its alone (no other record reads it, as
    // in ReadRows): a change that keeps the data's size is made there, in
    // place, instead of in a copy.
    void ReadFromImage(const CImageRef& image, size_t imageSize,
                       size_t& offset, uint64_t imageStart, bool ownBytes = false);
    // Writes the kind's default fields.
    virtual void Init() {}

    // The flag byte; a record without it throws "Data class not found error".
    uint8_t GetFlag() const;
    void SetFlag(uint8_t flag);
    bool IsNew() const { return GetBit(GetFlag(), kNewBitPos); }
    bool IsDeleted() const { return GetBit(GetFlag(), kDelBitPos); }
    bool IsChanged() const { return GetBit(GetFlag(), kChangeBitPos); }
    bool IsEmpty() const { return GetBit(GetFlag(), kEmptyBitPos); }
    bool IsArchived() const { return GetBit(GetFlag(), kArchivedBitPos); }
    void SetNew(bool on) { SetFlagBit(kNewBitPos, on); }
    void SetDeleted(bool on) { SetFlagBit(kDelBitPos, on); }
    void SetChanged(bool on) { SetFlagBit(kChangeBitPos, on); }
    void SetEmpty(bool on) { SetFlagBit(kEmptyBitPos, on); }
    void SetArchived(bool on) { SetFlagBit(kArchivedBitPos, on); }
    // Clears new, changed and deleted.
    void ClearChanges();

    static bool GetBit(uint8_t flag, unsigned position) {
        return (flag & (0x80u >> (position & 7))) != 0;
    }
    static void SetBit(uint8_t& flag, unsigned position, bool on) {
        uint8_t mask = static_cast<uint8_t>(0x80u >> (position & 7));
        flag = on ? static_cast<uint8_t>(flag | mask) : static_cast<uint8_t>(flag & ~mask);
    }

    bool IsSortChanged() const;
    void SetSortChanged(bool on);

    uint32_t GetIndex() const { return m_index; }
    void SetIndex(uint32_t index) { m_index = index; }
    uint32_t GetPos() const { return m_pos; }
    void SetPos(uint32_t pos) { m_pos = pos; }
    bool IsFileRecord() const { return m_pos != kNoPos; }

    uint32_t GetRecSize() const { return m_manager.size(); }
    unsigned char* GetRawDataPtr() const { return m_pData; }
    CTaggedDataManager& getTaggedDataManager() { return m_manager; }
    const CTaggedDataManager& getTaggedDataManager() const { return m_manager; }

    // Drops the data: size and capacity 0, block size kMemBlock.
    void FreeData();
    // Fits the block's capacity to its size.
    void resize() { m_manager.resize(); }

private:
    void SetFlagBit(unsigned position, bool on);

    uint32_t m_index = kNoIndex;
    uint32_t m_pos = kNoPos;
    CTaggedDataManager m_manager;
    unsigned char* m_pData = nullptr;
    // The file image the data is borrowed from, if any.
    CImageRef m_image;
};

} // namespace kv_gen
