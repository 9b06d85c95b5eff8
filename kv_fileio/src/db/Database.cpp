/*
 * Opens a database file through a shadow file, so that updates are written aside and reach the
 * file only when Close commits them, unless a write step failed. For an existing file, Open reads
 * the fixed db info and the header table. ReadRows loads every record from one in-memory image.
 * WriteRows writes the header area when the table grows, then the rows, then the db info, and then
 * truncates. WriteScope marks the update as failed when an exception leaves any write step, and
 * Close then abandons the update instead of committing it. WriteImage points the stream at another
 * file for a while and restores the open file's state afterwards.
 */
#include "kv_fileio/Database.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/ImageRef.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"
#include "kv_fileio/SoftAssert.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace kv_gen {

class CDatabase::WriteScope {
public:
    // The scope notes how many exceptions are in flight on entry. If more are in flight on exit,
    // one left the write step, so a write made while some unrelated exception unwinds is not
    // blamed.
    explicit WriteScope(CDatabase& db) : m_db(db), m_pending(std::uncaught_exceptions()) {}
    ~WriteScope() {
        if (std::uncaught_exceptions() > m_pending)
            m_db.m_writeFailed = true;
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    CDatabase& m_db;
    int m_pending;
};

CDatabase::CDatabase(bool createRecordset) : m_headerManager(kHeaderTablePos) {
    // The call is qualified, so this class's CreateRecordset runs here.
    if (createRecordset)
        CDatabase::CreateRecordset();
    // The conduit header is registered for every database, and the header manager owns the object
    // from here on.
    m_headerManager.RegisterHeader({kConduitHeaderId, kConduitHeaderSize}, new CConduitHeader);
}

CDatabase::~CDatabase() {
    if (m_shadow) {
        // Never put a half-written update in place while unwinding.
        if (std::uncaught_exceptions() > 0)
            m_writeFailed = true;
        // Close throws library exceptions as owned pointers; lost takes ownership of them, and
        // anything else is swallowed because a destructor must not throw.
        ExceptionPtr lost;
        try {
            Close();
        } catch (CException* e) {
            lost.reset(e);
        } catch (...) {
        }
        // A save that fails here has no one to tell: writers close explicitly.
        KV_ASSERT(lost == nullptr, (void)0);
    }
    delete m_pRecordset;
}

int CDatabase::Open(const char* name, unsigned flags) {
    // Closing first commits or abandons the update of any file that is already open.
    Close();
    auto file = std::make_unique<CShadowFile>(m_fs != nullptr ? *m_fs : CFileSystem::Current());
    file->Open(name, flags);
    m_identity = file->GetSourceIdentity();
    CFileStream::Attach(file.get());
    m_shadow = std::move(file);
    m_writeFailed = false;
    m_allHeadersWritten = false;
    // A newly created file has no db info or header table to read yet.
    if ((flags & CFile::kModeCreate) == 0) {
        ReadDbInfo();
        ReadHeaderInfo();
    }
    return 1;
}

void CDatabase::Close() {
    // With no shadow file there is no pending update, so the stream is simply closed.
    if (!m_shadow) {
        CFileStream::Close();
        return;
    }
    // The shadow is moved out before Commit, so that a throwing Commit leaves none attached and a
    // later Close or the destructor cannot commit it again.
    std::unique_ptr<CShadowFile> file = std::move(m_shadow);
    CFileStream::Detach();
    bool failed = m_writeFailed;
    m_writeFailed = false;
    if (failed) {
        file->Close(); // the failure was reported where it happened
        return;
    }
    file->Commit();
    // The identity changes only when the commit reports the resulting one as known.
    if (file->GetCommitted().known)
        m_identity = file->GetCommitted();
}

void CDatabase::CreateRecordset() {
    // A nothrow allocation followed by ThrowOutOfMemory raises the library's own error. The new
    // recordset exists before the old one is deleted.
    CDBRecordset* recordset = new (std::nothrow) CDBRecordset;
    if (recordset == nullptr)
        ThrowOutOfMemory();
    delete m_pRecordset;
    m_pRecordset = recordset;
}

void CDatabase::InitNewDatabase() {
    m_headerManager.AddRegistered();
}

void CDatabase::ReadDbInfo() {
    SeekToBegin();
    TDbInfo info;
    *this >> info.checkCode >> info.version >> info.recordCount;
    // On a wrong check code, m_dbInfo keeps its previous contents.
    if (info.checkCode != kDbCheckCode)
        ThrowDBError(kErrBadCheckCode);
    m_dbInfo = info;
    CheckDbInfo();
}

void CDatabase::WriteDbInfo() {
    WriteScope scope(*this);
    SeekToBegin();
    *this << m_dbInfo.checkCode << m_dbInfo.version << m_dbInfo.recordCount;
}

void CDatabase::WriteHeaderInfo() {
    WriteScope scope(*this);
    m_headerManager.Write(*this);
}

void CDatabase::WriteHeader(uint16_t id) {
    WriteScope scope(*this);
    m_headerManager.WriteHeader(*this, id);
}

CConduitHeader* CDatabase::GetConduitHeader() const {
    return static_cast<CConduitHeader*>(m_headerManager.GetHeaderPtr(kConduitHeaderId));
}

void CDatabase::WriteAllHeaders() {
    WriteScope scope(*this);
    WriteDbInfo();
    m_headerManager.WriteAll(*this);
    m_allHeadersWritten = true;
}

// The count is rejected when count items of itemSize cannot fit in the remaining bytes; dividing
// avoids overflow. For example, 100 bytes left with 8-byte items allows at most 12, so 13 throws.
// An itemSize of 0 never rejects.
void CDatabase::CheckCount(uint64_t count, uint64_t itemSize) {
    uint64_t left = Remaining();
    if (itemSize > 0 && count > left / itemSize)
        ThrowReadError();
}

void CDatabase::ReadRows() {
    if (m_pRecordset == nullptr)
        CreateRecordset();
    Seek(m_headerManager.GetReadHeadersEnd(), CFile::begin);
    ReadExtraRows();
    CheckCount(m_dbInfo.recordCount, kMinRecordSize);
    m_pRecordset->Free();
    if (m_dbInfo.recordCount == 0)
        return;
    // One read for every record: they refer into this image, each to a part
    // of its own, until a change of size.
    const uint64_t start = GetPosition();
    const uint64_t length = Remaining();
    // The whole rest of the file must fit one allocation.
    if (length > std::numeric_limits<size_t>::max())
        ThrowReadError();
    std::shared_ptr<unsigned char[]> image = MemoryAllocImage(static_cast<size_t>(length));
    if (!image)
        ThrowDBError(kErrOutOfMemory);
    for (uint64_t done = 0; done < length;) {
        // Reads are at most 1 GiB each, so every count fits the unsigned that Read takes: 2.5 GiB
        // is read as 1, 1 and 0.5 GiB.
        const uint64_t chunk = std::min<uint64_t>(length - done, uint64_t{1} << 30);
        Read(image.get() + done, static_cast<unsigned>(chunk));
        done += chunk;
    }
    const CImageRef shared(std::move(image));
    size_t offset = 0;
    m_pRecordset->Reserve(m_dbInfo.recordCount);
    for (uint32_t i = 0; i < m_dbInfo.recordCount; ++i)
        m_pRecordset->AppendForRead()->ReadFromImage(shared, static_cast<size_t>(length), offset,
                                                     start, true);
}

void CDatabase::WriteRows() {
    WriteScope scope(*this);
    if (m_pRecordset == nullptr)
        CreateRecordset();
    // Slots the file lacked move the records: without the table and those
    // slots on disk, the file would no longer describe itself.
    if (!m_allHeadersWritten && m_headerManager.AddsHeaders())
        WriteAllHeaders();
    // The stored count is taken from the recordset before the rows are written.
    m_dbInfo.recordCount = m_pRecordset->getSize();
    Seek(m_headerManager.GetWriteHeadersEnd(), CFile::begin);
    WriteExtraRows();
    for (CDBRecord* record : *m_pRecordset)
        record->Write(*this);
    // The end of the rows is noted before WriteDbInfo seeks to the start. The stream then seeks
    // back and truncates there, dropping the tail of any longer earlier contents.
    uint64_t end = GetPosition();
    WriteDbInfo();
    Seek(static_cast<int64_t>(end), CFile::begin);
    SetLength(end);
}

void CDatabase::ReadRow(uint32_t position, CDBRecord& record) {
    Seek(position, CFile::begin);
    record.Read(*this);
}

void CDatabase::WriteImage(CFile& image) {
    // Aside while the stream points at the image, so that switching files
    // neither commits nor abandons the pending update of the open file.
    std::unique_ptr<CShadowFile> shadow = std::move(m_shadow);
    // Detach hands back the open file without closing it; restore attaches it again.
    CFile* open = CFileStream::Detach();
    // A failed image is the caller's to report; it does not fail the update.
    const bool allHeadersWritten = m_allHeadersWritten;
    const bool writeFailed = m_writeFailed;
    auto restore = [&] {
        CFileStream::Detach();
        CFileStream::Attach(open);
        m_shadow = std::move(shadow);
        m_allHeadersWritten = allHeadersWritten;
        m_writeFailed = writeFailed;
    };
    CFileStream::Attach(&image);
    try {
        // The image gets the full header area first; this also sets m_allHeadersWritten, so
        // WriteRows does not write it a second time.
        WriteAllHeaders();
        WriteRows();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void CDatabase::purgeDeletedRecs() {
    if (m_pRecordset == nullptr)
        return;
    for (auto row = m_pRecordset->begin(); row != m_pRecordset->end();)
        row = (*row)->IsDeleted() ? m_pRecordset->Delete(row) : row + 1;
}

CDBRecord* CDatabase::getRecord(uint32_t i) const {
    // Without a recordset there is no record at any index.
    return m_pRecordset != nullptr ? m_pRecordset->getRecord(i) : nullptr;
}

} // namespace kv_gen
