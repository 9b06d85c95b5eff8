#include "kv_fileio/OutlineDB.h"

#include "kv_fileio/LibraryErrors.h"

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
// Error number that a registered header larger than the file's slot raises.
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

int COutlineDB::Open(const char* name, unsigned flags) {
    try {
        return CDatabase::Open(name, flags);
    } catch (CException* e) {
        if (e->GetErrNumber() != kErrHeaderSizeChanged)
            throw;
        e->Delete();
    }
    // An older file with smaller slots: rewrite it with ours, then open it as
    // asked. The rewrite reaches the disk only as a whole.
    Close();
    m_headerManager.SetReportSizeProblem(0);
    try {
        CDatabase::Open(name, CFile::kModeReadWrite);
        ReadHeader(kConduitHeaderId);
        ReadHeader(CPrivateOutlineHeader::kHeaderId);
        ReadHeader(CSharedHeader::kHeaderId);
        ReadRows();
        m_headerManager.ResizeHeaders();
        WriteAllHeaders();
        WriteRows();
        GetRecordset()->Free();
        Close();
    } catch (...) {
        m_headerManager.SetReportSizeProblem(1);
        GetRecordset()->Free();
        throw; // Close is left to the caller or the destructor, which abandon the rewrite
    }
    m_headerManager.SetReportSizeProblem(1);
    return CDatabase::Open(name, flags);
}

void COutlineDB::CheckDbInfo() {
    if (m_dbInfo.version != kVersion)
        ThrowDBError(kErrDbVersionNewer);
}

void COutlineDB::ReadExtraRows() {
    m_deletedItems.Read(*this);
}

void COutlineDB::WriteExtraRows() {
    m_deletedItems.Write(*this);
}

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

bool COutlineDB::compareSharedHeader(const COutlineDB& other) const {
    return GetCategoryName() == other.GetCategoryName() && GetPrivate() == other.GetPrivate() &&
           getNumbering() == other.getNumbering() &&
           getNumberingDivider() == other.getNumberingDivider();
}

bool COutlineDB::comparePrivateHeader(const COutlineDB& other) const {
    return GetShowCheckedItems() == other.GetShowCheckedItems() &&
           GetOutlineTitle() == other.GetOutlineTitle();
}

void COutlineDB::Delete(CDBRecord* record) {
    GetRecordset()->Delete(record);
}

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

void COutlineDB::InitNewOutline(const LOGFONTA& font, uint32_t color) {
    InitNewDatabase();
    SetOutlineFont(font, color);
    setNumbering(CSharedHeader::Numbering{});
    setNumberingDivider(0);
}

} // namespace kv_gen
