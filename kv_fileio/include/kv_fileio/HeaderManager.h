#pragma once

#include "kv_fileio/BaseObject.h"
#include "kv_fileio/TaggedDataHeader.h"

#include <cstdint>
#include <vector>

namespace kv_gen {

// One entry of the header table, 6 bytes, no padding:
//   0  u16  header id
//   2  u32  slot size in bytes
// The table is a u16 count followed by the entries in slot order; the slots
// follow the table in the same order, each exactly its size.
struct THeaderRecord {
    uint16_t id = 0;
    uint32_t size = 0;
};
inline constexpr uint32_t kHeaderRecordSize = 6;
inline constexpr uint32_t kHeaderCountSize = 2;

// An entry of the manager's tables: the table entry, the header object (null
// when this program does not know the id) and the present flag (set on a
// registered entry that the file table also holds).
struct THeaderInfo {
    THeaderRecord record;
    CTaggedDataHeader* header = nullptr;
    bool present = false;
};

// The header table of a database and the header objects that the program
// registers. Headers that the file lacks are placed after the file's own
// slots, in registration order; the records follow the last slot.
class KV_FILEIO_API CHeaderManager : public CBaseObject {
public:
    explicit CHeaderManager(uint16_t startPos);
    ~CHeaderManager() override;
    CHeaderManager(const CHeaderManager&) = delete;
    CHeaderManager& operator=(const CHeaderManager&) = delete;

    // Reads the table at the start position and matches the registered
    // headers (AddRegistered). Every slot is checked against the bytes really
    // there before anything is read: a table or slots that the file cannot
    // hold throw "File IO read error". Slots that no registered header
    // matches, and headers that are never read, are kept as stored and
    // written back unchanged by WriteAll. A repeated id keeps its own slot;
    // only its first entry is the header's.
    void Read(CFileStream& stream) override;
    // Writes the table only.
    void Write(CFileStream& stream) override;
    // The table, then every slot in table order.
    void WriteAll(CFileStream& stream);

    // Takes ownership of `header`. Registering an id again replaces its
    // header object.
    void RegisterHeader(THeaderRecord record, CTaggedDataHeader* header);
    // Appends to the file table unless the id is already there.
    void AddHeader(THeaderRecord record);
    // Reads a registered header from its slot; false when the file has no
    // slot with this id.
    bool ReadHeader(CFileStream& stream, uint16_t id);
    // Writes one header's slot; nothing when the id is neither in the file
    // nor registered.
    void WriteHeader(CFileStream& stream, uint16_t id);
    // Gives each registered header its file entry. A registered slot larger
    // than the file's throws "The header size is changed, but the db version
    // not" (19) while size problems are reported.
    void AddRegistered();
    // Grows the file's slots to the registered sizes (or throws 19 while size
    // problems are reported).
    void ResizeHeaders();

    CTaggedDataHeader* GetHeaderPtr(uint16_t id) const;
    // Offsets of a slot as read / as it will be written, or 0xFFFFFFFF.
    uint32_t GetHeaderReadPos(uint16_t id) const;
    uint32_t GetHeaderWritePos(uint16_t id) const;
    uint32_t GetReadHeadersEnd() const;
    uint32_t GetWriteHeadersEnd() const;
    void SetReportSizeProblem(int flag) { m_reportSizeProblem = flag; }
    // True when a write adds slots the file lacks, so its table must be rewritten.
    bool AddsHeaders() const { return CountNonPresent() > 0; }

    const std::vector<THeaderInfo>& GetFileHeaders() const { return m_fileHeaders; }
    const std::vector<THeaderInfo>& GetRegisteredHeaders() const { return m_registered; }

    static constexpr uint32_t kNoPos = 0xFFFFFFFF;

protected:
    // The first entry with this id, or -1.
    static long Find(const std::vector<THeaderInfo>& table, uint16_t id);
    // Start position plus the table size plus the sizes of the non-present
    // entries of `table` before `index`.
    uint64_t GetHeaderPos(const std::vector<THeaderInfo>& table, size_t index,
                          uint64_t tableSize) const;
    static uint64_t GetHeadersSize(const std::vector<THeaderInfo>& table, size_t count);
    uint64_t GetReadHeaderBlockSize() const;
    uint64_t GetWriteHeaderBlockSize() const;
    size_t CountNonPresent() const;
    void ClearPresentFlag();
    void RemoveAll();
    // The table: count, the file entries, then the non-present registered ones.
    void WriteHeadersInfo(CFileStream& stream);

private:
    static uint32_t ToPos(uint64_t position);

    int m_reportSizeProblem = 1;
    std::vector<THeaderInfo> m_fileHeaders;
    uint16_t m_startPos;
    std::vector<THeaderInfo> m_registered;
    // Per file entry: its slot as stored, and whether its header object was
    // read from it (then the object is written instead of the stored bytes).
    std::vector<std::vector<unsigned char>> m_storedSlots;
    std::vector<bool> m_slotRead;
};

} // namespace kv_gen
