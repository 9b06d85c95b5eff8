#pragma once

#include "kv_fileio/ConduitHeader.h"
#include "kv_fileio/DBRecordset.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/HeaderManager.h"
#include "kv_fileio/ShadowFile.h"

#include <cstdint>
#include <memory>

namespace kv_gen {

// Layout of a database file (all numbers little-endian, unsigned):
//   0      4    check code 0x12345678 (bytes 78 56 34 12)
//   4      2    the kind's version
//   6      4    record count R
//   10     2    header count N        \  the header table
//   12     6N   N THeaderRecords      /
//   12+6N  sum  the header slots in table order, each exactly its size
//   ...         the kind's extra rows
//   ...         R records (CDBRecord), back to back, to the end of the file
inline constexpr uint32_t kDbCheckCode = 0x12345678;
inline constexpr uint32_t kDbInfoSize = 10;
inline constexpr uint16_t kHeaderTablePos = 10;

// The information block, in memory as in the file.
struct TDbInfo {
    uint32_t checkCode = kDbCheckCode;
    uint16_t version = 0;
    uint32_t recordCount = 0;
};

// The container every database kind shares: a stream over the file, its
// header table and slots, and its recordset.
//
// Opened by name for writing, the file is updated as a whole: writes build
// the new content beside it while reads still see the file as it was, and
// Close puts the new content in place (flushed, then renamed over the file).
// After a write operation failed, Close and the destructor leave the file as
// it was; the destructor does the same while an exception is unwinding.
class KV_FILEIO_API CDatabase : public CFileStream {
public:
    // With createRecordset a plain CDBRecordset; kinds pass false and create
    // their own. Registers the conduit header {1, 255}.
    explicit CDatabase(bool createRecordset);
    ~CDatabase() override;

    // Opens the file; without kModeCreate reads the information block and the
    // header table. Returns 1, or throws.
    int Open(const char* name, unsigned flags) override;
    // The file system of every later Open (null: the one in force at the
    // time of each), so that a save on another thread can use its own.
    void SetFileSystem(CFileSystem* fs) { m_fs = fs; }
    // The file last opened, or last written whole by Close (unknown before).
    const TFileIdentity& GetFileIdentity() const { return m_identity; }
    // Closes the file; one opened for writing gets its new content now
    // (errors of that step are thrown, the old file then stays).
    void Close() override;
    // Verifies the version just read.
    virtual void CheckDbInfo() = 0;
    // Matches the registered headers against the file table; kinds add their
    // initial content.
    virtual void InitNewDatabase();
    // Writes the 10-byte information block at 0.
    virtual void WriteDbInfo();
    // Reads / writes the kind's extra rows at the stream's position.
    virtual void ReadExtraRows() = 0;
    virtual void WriteExtraRows() = 0;
    // Replaces the recordset with a plain one; throws "Out of memory".
    virtual void CreateRecordset();

    // Reads the information block at 0: a wrong check code throws CDBException
    // 12, then CheckDbInfo.
    void ReadDbInfo();
    void ReadHeaderInfo() { m_headerManager.Read(*this); }
    void WriteHeaderInfo();
    bool ReadHeader(uint16_t id) { return m_headerManager.ReadHeader(*this, id); }
    void WriteHeader(uint16_t id);
    bool ReadConduitHeader() { return ReadHeader(kConduitHeaderId); }
    void WriteConduitHeader() { WriteHeader(kConduitHeaderId); }
    CConduitHeader* GetConduitHeader() const;
    // The information block, then the table and every slot.
    void WriteAllHeaders();

    // Replaces the recordset's rows with the file's records. A record count
    // that the bytes left cannot hold throws "File IO read error" at once.
    void ReadRows();
    // Writes the extra rows and every record after the header slots, updates
    // the record count and ends the file after the last record.
    void WriteRows();
    // Reads the record stored at `position` (in the file as opened).
    void ReadRow(uint32_t position, CDBRecord& record);
    // Writes the whole content (information block, table, every slot, the
    // extra rows and every record) into `image` instead of the open file,
    // which is left as it is; the stream is back on the open file afterwards.
    void WriteImage(CFile& image);

    // Destroys every record whose deleted bit is set, keeping the order.
    void purgeDeletedRecs();

    CDBRecordset* GetRecordset() const { return m_pRecordset; }
    CDBRecord* getRecord(uint32_t i) const;
    CDBRecord* operator[](uint32_t i) const { return getRecord(i); }
    uint16_t GetVersionNum() const { return m_dbInfo.version; }
    const TDbInfo& GetDbInfo() const { return m_dbInfo; }
    CHeaderManager& GetHeaderManager() { return m_headerManager; }
    const CHeaderManager& GetHeaderManager() const { return m_headerManager; }

protected:
    // Throws "File IO read error" unless `count` items of `itemSize` bytes
    // fit in what is left of the stream. Every count read from a file goes
    // through here before anything is allocated for it.
    void CheckCount(uint64_t count, uint64_t itemSize);

    CDBRecordset* m_pRecordset = nullptr;
    CHeaderManager m_headerManager;
    TDbInfo m_dbInfo;

private:
    // Marks the pending update as failed when the scope ends by an exception.
    class WriteScope;

    std::unique_ptr<CShadowFile> m_shadow;
    CFileSystem* m_fs = nullptr;
    TFileIdentity m_identity;
    bool m_writeFailed = false;
    bool m_allHeadersWritten = false; // since Open: table and every slot

};

} // namespace kv_gen
