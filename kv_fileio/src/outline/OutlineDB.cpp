/*
 * An outline database built on CDatabase. It registers a shared and a private header, stores a
 * deleted-items list after the rows, and maps font and window-placement structures to and from
 * stored header fields. When opening reports that header sizes changed, Open upgrades the file in
 * place: it reads the old content, resizes the headers and builds a new image in memory. That
 * image is read back and compared with what was loaded before it is written over the file. The
 * Check methods prove data readable by walking tags and calling each getter, so damaged data
 * throws before anything is written.
 */
#include "kv_fileio/OutlineDB.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/MemFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kv_gen {

LOGFONTA DefaultOutlineFont() {
    LOGFONTA font;
    font.lfHeight = 16;
    font.lfOutPrecision = 4;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 0x22;
    std::strncpy(font.lfFaceName, "Arial", kLfFaceSize - 1);
    return font;
}

namespace {
// Growth of the memory image an upgrade is built in.
constexpr uint32_t kImageGrowStep = 1u << 20;
} // namespace

COutlineDB::COutlineDB() : CDatabase(false) {
    m_dbInfo.version = kVersion;
    COutlineDB::CreateRecordset();
    m_shared = new CSharedHeader;
    m_headerManager.RegisterHeader({CSharedHeader::kHeaderId, CSharedHeader::kSlotSize}, m_shared);
    m_private = new CPrivateOutlineHeader;
    m_headerManager.RegisterHeader(
        {CPrivateOutlineHeader::kHeaderId, CPrivateOutlineHeader::kSlotSize}, m_private);
}

COutlineDB::~COutlineDB() = default;

// Only the header-size error leads to an upgrade; any other error propagates. The caught exception
// is freed with Delete, then the file is closed, rewritten by Upgrade and reopened with the
// caller's flags; a second failure propagates.
int COutlineDB::Open(const char* name, unsigned flags) {
    try {
        return CDatabase::Open(name, flags);
    } catch (CException* e) {
        if (e->GetErrNumber() != kErrHeaderSizeChanged)
            throw;
        e->Delete();
    }
    Close();
    Upgrade(name);
    return CDatabase::Open(name, flags);
}

void COutlineDB::Upgrade(const char* name) {
    // An older file with smaller slots. Its new content is built in memory and
    // read back before any of it is written; the rewrite then reaches the disk
    // only as a whole, under the lock taken here.
    m_headerManager.SetReportSizeProblem(0);
    try {
        // With size reports off, this open does not raise the same error. Every header and the
        // rows are then read explicitly.
        CDatabase::Open(name, CFile::kModeReadWrite);
        ReadHeader(kConduitHeaderId);
        ReadHeader(CPrivateOutlineHeader::kHeaderId);
        ReadHeader(CSharedHeader::kHeaderId);
        ReadRows();
        // A damaged file is left as it is: rewritten, it would still fail to
        // load and would no longer be the file the user had.
        CheckReadable();
        // The headers take their new slot sizes only after the old content has proved readable.
        // Size reports are back on before the image is built.
        m_headerManager.ResizeHeaders();
        m_headerManager.SetReportSizeProblem(1);
        MemFile image(kImageGrowStep);
        WriteImage(image);
        const uint32_t size = static_cast<uint32_t>(image.GetLength());
        void* start = nullptr;
        void* end = nullptr;
        image.SeekToBegin();
        image.GetBufferPtr(0, ~0u, &start, &end);
        // A mismatch throws a write error here, before the file is touched.
        CheckImage(static_cast<const unsigned char*>(start), size);
        SeekToBegin();
        // The file is overwritten from its start, and SetLength drops old bytes past a shorter
        // image. The Close below commits the rewrite.
        Write(start, size);
        SetLength(size);
        GetRecordset()->Free();
        Close();
    } catch (...) {
        // Size reports are restored on this path too, and the recordset is freed as on success.
        m_headerManager.SetReportSizeProblem(1);
        GetRecordset()->Free();
        // Abandoned here: a caller's Close would otherwise commit what the
        // failed step left in the pending update.
        if (auto* pending = dynamic_cast<CShadowFile*>(GetFile()))
            pending->Close();
        throw;
    }
    m_headerManager.SetReportSizeProblem(1);
}

// Opens read-only and denies others write access. With size reports off, an older file opens as it
// is and does not raise the upgrade error.
int COutlineDB::OpenForInspection(const char* name) {
    // Size reports only decide whether to upgrade; reading needs none.
    m_headerManager.SetReportSizeProblem(0);
    try {
        CDatabase::Open(name, CFile::kModeRead | CFile::kShareDenyWrite);
    } catch (...) {
        m_headerManager.SetReportSizeProblem(1);
        throw;
    }
    m_headerManager.SetReportSizeProblem(1);
    return 1;
}

namespace {
// Walks a tagged block to its end: every tag header sound and within it.
void WalkTags(const CTaggedDataManager& tags) {
    bool has = false;
    CheckTag(tags.hasTag(UINT32_MAX, has));
}
} // namespace

// Builds a tag walker over the record's raw bytes, then calls each getter and discards the result,
// so any getter that would throw on damaged data throws here. The note text is checked only when
// the record has a note.
void COutlineDB::CheckRecordReadable(const COutlineRecord& record) {
    unsigned char* data = record.GetRawDataPtr();
    const CTaggedDataManager walk(&data, record.GetRecSize(), false, record.GetRecSize(),
                                  kMemBlock);
    WalkTags(walk);
    record.GetFlag();
    record.IsSortChanged();
    record.GetId();
    record.GetIndent();
    record.GetExpanded();
    record.GetChecked();
    record.CheckTextReadable(COutlineRecord::kTextString);
    if (record.HasNote())
        record.CheckTextReadable(COutlineRecord::kNoteString);
    int32_t width = 0;
    int32_t height = 0;
    record.GetDrawingSize(width, height);
}

// Headers first, then every row in recordset order.
void COutlineDB::CheckReadable() const {
    CheckHeadersReadable();
    for (const CDBRecord* record : *GetRecordset())
        CheckRecordReadable(*static_cast<const COutlineRecord*>(record));
}

// Both headers get the same treatment: a walk of their tags, then each field read through its
// getter.
void COutlineDB::CheckHeadersReadable() const {
    WalkTags(Shared().getTaggedDataManager());
    GetCategoryName();
    GetOutlineChanged();
    GetSynchronized();
    GetPrivate();
    getNumbering();
    getNumberingDivider();
    WalkTags(Private().getTaggedDataManager());
    GetOutlineTitle();
    GetShowCheckedItems();
    GetSelectedIndex();
    GetTopIndex();
    GetShowHeadingsMode();
    LOGFONTA font;
    uint32_t color = 0;
    GetOutlineFont(font, color);
    WINDOWPLACEMENT placement;
    GetOutlineWindowPos(placement);
}

// Reads the image into a fresh COutlineDB over a MemFile on the same bytes and compares the result
// with this database; any difference throws a write error.
void COutlineDB::CheckImage(const unsigned char* image, uint32_t size) const {
    auto fail = [] { ThrowWriteError(); };
    // Only read: the block is never written through or freed.
    MemFile file(const_cast<unsigned char*>(image), size, 0);
    COutlineDB back;
    // Detach runs on both paths, before the local MemFile goes out of scope.
    back.Attach(&file);
    try {
        back.ReadDbInfo();
        back.ReadHeaderInfo();
        back.ReadSharedHeader();
        back.ReadPrivateHeader();
        back.ReadRows();
        back.CheckReadable();
    } catch (...) {
        back.Detach();
        throw;
    }
    back.Detach();

    // The table: the file's entries, then the slots the file lacked.
    std::vector<THeaderRecord> table;
    for (const THeaderInfo& info : m_headerManager.GetFileHeaders())
        table.push_back(info.record);
    for (const THeaderInfo& info : m_headerManager.GetRegisteredHeaders())
        if (!info.present)
            table.push_back(info.record);
    const CHeaderManager& backHeaders = back.GetHeaderManager();
    const std::vector<THeaderInfo>& backTable = backHeaders.GetFileHeaders();
    // The counts must match, then the id and slot size at every position, in order.
    if (backTable.size() != table.size())
        fail();
    for (size_t i = 0; i < table.size(); ++i)
        if (backTable[i].record.id != table[i].id || backTable[i].record.size != table[i].size)
            fail();
    // With n of 0 nothing is compared, so empty data never reaches memcmp, which needs valid
    // pointers even for a length of 0.
    auto same = [](const unsigned char* a, const unsigned char* b, uint32_t n) {
        return n == 0 || std::memcmp(a, b, n) == 0;
    };
    // Each of our headers as its slot holds it (reading would add fields).
    for (const THeaderInfo& info : m_headerManager.GetRegisteredHeaders()) {
        const CTaggedDataHeader& ours = *info.header;
        const uint32_t at = backHeaders.GetHeaderReadPos(info.record.id);
        const uint32_t length = ours.GetDataSize();
        // A slot starts with a 4-byte little-endian length. The bounds are checked by subtraction
        // so that no sum can wrap. Example: size 1000, at 900 and length 20 pass because 100 >= 4
        // and 96 >= 20; bytes 904..923 must then match.
        if (at == CHeaderManager::kNoPos || at > size || size - at < 4 ||
            LoadLE<uint32_t>(image + at) != length || size - at - 4 < length ||
            !same(image + at + 4, ours.GetHeaderDataPtr(), length))
            fail();
    }
    // The deleted ids must match in the same order, then every row byte for byte.
    if (back.GetDeletedItems().Ids() != GetDeletedItems().Ids())
        fail();
    const CDBRecordset& rows = *GetRecordset();
    const CDBRecordset& backRows = *back.GetRecordset();
    if (backRows.getSize() != rows.getSize())
        fail();
    for (uint32_t i = 0; i < rows.getSize(); ++i) {
        const CDBRecord* a = rows.getRecord(i);
        const CDBRecord* b = backRows.getRecord(i);
        if (a->GetRecSize() != b->GetRecSize() ||
            !same(a->GetRawDataPtr(), b->GetRawDataPtr(), a->GetRecSize()))
            fail();
    }
}

// Any version other than kVersion, older ones included, is refused with kErrDbVersionNewer.
void COutlineDB::CheckDbInfo() {
    if (m_dbInfo.version != kVersion)
        ThrowDBError(kErrDbVersionNewer);
}

// The deleted-items list follows the rows, and the database itself serves as the stream.
void COutlineDB::ReadExtraRows() {
    m_deletedItems.Read(*this);
}

void COutlineDB::WriteExtraRows() {
    m_deletedItems.Write(*this);
}

// The new recordset is allocated before the old one is deleted, so on failure the old one stays in
// place.
void COutlineDB::CreateRecordset() {
    auto* recordset = new (std::nothrow) COutlineRecordset;
    if (recordset == nullptr)
        ThrowOutOfMemory();
    delete m_pRecordset;
    m_pRecordset = recordset;
}

void COutlineDB::SetOutlineFont(const LOGFONTA& font, uint32_t color) {
    TStoredFontInfo stored = Private().GetStoredFontInfo();
    stored.height = font.lfHeight;
    stored.width = font.lfWidth;
    stored.escapement = font.lfEscapement;
    stored.orientation = font.lfOrientation;
    stored.weight = font.lfWeight;
    stored.italic = font.lfItalic;
    stored.underline = font.lfUnderline;
    stored.strikeOut = font.lfStrikeOut;
    stored.charSet = font.lfCharSet;
    stored.outPrecision = font.lfOutPrecision;
    stored.clipPrecision = font.lfClipPrecision;
    stored.quality = font.lfQuality;
    stored.pitchAndFamily = font.lfPitchAndFamily;
    Private().SetStoredFontInfo(stored);
    // The buffer is one byte longer than the field and zero-filled, so a name that fills all
    // kLfFaceSize bytes still ends in a terminator.
    char face[kLfFaceSize + 1] = {};
    std::memcpy(face, font.lfFaceName,
                kLfFaceSize); // a face name without terminator stays in bounds
    Private().SetFontName(face);
    Private().SetFontColor(color);
}

void COutlineDB::GetOutlineFont(LOGFONTA& font, uint32_t& color) const {
    TStoredFontInfo stored = Private().GetStoredFontInfo();
    font.lfHeight = stored.height;
    font.lfWidth = stored.width;
    font.lfEscapement = stored.escapement;
    font.lfOrientation = stored.orientation;
    font.lfWeight = stored.weight;
    font.lfItalic = stored.italic;
    font.lfUnderline = stored.underline;
    font.lfStrikeOut = stored.strikeOut;
    font.lfCharSet = stored.charSet;
    font.lfOutPrecision = stored.outPrecision;
    font.lfClipPrecision = stored.clipPrecision;
    font.lfQuality = stored.quality;
    font.lfPitchAndFamily = stored.pitchAndFamily;
    // The face name is cut to kLfFaceSize - 1 chars in a zero-filled field, so it always ends in a
    // terminator. Without a stored color, color is 0.
    _String face = Private().GetFontName();
    std::memset(font.lfFaceName, 0, kLfFaceSize);
    std::memcpy(font.lfFaceName, face.data(), std::min<size_t>(face.size(), kLfFaceSize - 1));
    color = Private().HasFontColor() ? Private().GetFontColor() : 0;
}

void COutlineDB::SetOutlineWindowPos(const WINDOWPLACEMENT& placement) {
    TStoredWindowPos stored = Private().GetStoredWndPos();
    stored.flags = static_cast<int32_t>(placement.flags);
    stored.showCmd = static_cast<int32_t>(placement.showCmd);
    stored.minX = placement.ptMinPosition.x;
    stored.minY = placement.ptMinPosition.y;
    stored.maxX = placement.ptMaxPosition.x;
    stored.maxY = placement.ptMaxPosition.y;
    stored.top = placement.rcNormalPosition.top;
    stored.left = placement.rcNormalPosition.left;
    stored.right = placement.rcNormalPosition.right;
    stored.bottom = placement.rcNormalPosition.bottom;
    Private().SetStoredWndPos(stored);
}

void COutlineDB::GetOutlineWindowPos(WINDOWPLACEMENT& placement) const {
    TStoredWindowPos stored = Private().GetStoredWndPos();
    // length is set here because SetOutlineWindowPos does not store it.
    placement.length = kWindowPlacementLength;
    placement.flags = static_cast<uint32_t>(stored.flags);
    placement.showCmd = static_cast<uint32_t>(stored.showCmd);
    placement.ptMinPosition = {stored.minX, stored.minY};
    placement.ptMaxPosition = {stored.maxX, stored.maxY};
    placement.rcNormalPosition.left = stored.left;
    placement.rcNormalPosition.top = stored.top;
    placement.rcNormalPosition.right = stored.right;
    placement.rcNormalPosition.bottom = stored.bottom;
}

// Only these four fields are compared; the changed and synchronized flags are not.
bool COutlineDB::compareSharedHeader(const COutlineDB& other) const {
    return GetCategoryName() == other.GetCategoryName() && GetPrivate() == other.GetPrivate() &&
           getNumbering() == other.getNumbering() &&
           getNumberingDivider() == other.getNumberingDivider();
}

// Only the checked-items setting and the title are compared.
bool COutlineDB::comparePrivateHeader(const COutlineDB& other) const {
    return GetShowCheckedItems() == other.GetShowCheckedItems() &&
           GetOutlineTitle() == other.GetOutlineTitle();
}

void COutlineDB::Delete(CDBRecord* record) {
    GetRecordset()->Delete(record);
}

// The deleted list is emptied even when remember is false. Rows are removed from the front until
// none remain; with remember, each nonzero id is added, and id 0 never is.
void COutlineDB::DeleteAll(bool remember) {
    m_deletedItems.Clear();
    CDBRecordset* rows = GetRecordset();
    while (rows->getSize() > 0) {
        auto* record = static_cast<COutlineRecord*>(rows->getRecord(0));
        if (remember) {
            uint32_t id = record->GetId();
            if (id != 0)
                m_deletedItems.Add(id);
        }
        rows->Delete(record);
    }
}

// The default numbering and a divider of 0 are set on top of the freshly initialised database and
// the given font.
void COutlineDB::InitNewOutline(const LOGFONTA& font, uint32_t color) {
    InitNewDatabase();
    SetOutlineFont(font, color);
    setNumbering(CSharedHeader::Numbering{});
    setNumberingDivider(0);
}

} // namespace kv_gen
