/*
 * Keeps the list of categories as CCategoryRecord rows in a CDatabase. Deleting a category leaves
 * an empty row instead of removing it, and later additions reuse such rows. CCategoryIterator
 * walks only the non-empty rows, and every lookup, count and free-id search goes through it. Ids
 * come from GetNewCategoryId, which counts up from m_lastCategoryId within
 * kFirstCategoryId..kLastCategoryId; setDesktopCategoryIDs renumbers them all. updateCategory and
 * updateFileCategory rewrite the category name stored in outline files on disk.
 */
#include "kv_fileio/CategoryDB.h"

#include "kv_fileio/FileFind.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <new>

namespace kv_gen {
// Starts on the first non-empty row at or after row.
CCategoryIterator::CCategoryIterator(const CCategoryDB* db, uint32_t row) : m_db(db), m_row(row) {
    FindFirst();
}

void CCategoryIterator::FindFirst() {
    const uint32_t rows = m_db->RowCount();
    while (m_row < rows && m_db->GetByIndex(m_row)->IsEmpty())
        ++m_row;
    // Only a start row beyond RowCount gets here; it is pulled back to RowCount.
    if (m_row > rows)
        m_row = rows;
}

CCategoryIterator& CCategoryIterator::operator++() {
    ++m_row;
    FindFirst();
    return *this;
}

CCategoryRecord* CCategoryIterator::operator*() const {
    return m_db->GetByIndex(m_row);
}

CCategoryDB::CCategoryDB() : CDatabase(false) {
    m_dbInfo.version = kVersion;
    CCategoryDB::CreateRecordset();
}

CCategoryDB::~CCategoryDB() = default;

void CCategoryDB::CheckDbInfo() {
    // A list written by a newer format version is refused rather than misread.
    if (m_dbInfo.version > kVersion)
        ThrowDBError(kErrDbVersionNewer);
}

void CCategoryDB::InitNewDatabase() {
    CDatabase::InitNewDatabase();
    m_newList = true;
    m_lastCategoryId = kFirstCategoryId;
    // Unfiled is placed in row 0 with its fixed id through the row overload.
    AddNewCategory(kUnfiledCategoryId, getUnfiledCategoryName(), CTime::GetTickCount(), 0);
}

void CCategoryDB::WriteDbInfo() {
    m_dbInfo.version = kVersion; // a list of version 0 is written back as version 1
    CDatabase::WriteDbInfo();
}

// Values are read into locals first, so a failed read leaves m_lastCategoryId and m_newList as
// they were. A version-0 list has no new-list byte and keeps the current flag.
void CCategoryDB::ReadExtraRows() {
    uint32_t lastId = 0;
    *this >> lastId;
    uint8_t newList = m_newList ? 1 : 0;
    if (m_dbInfo.version >= 1)
        *this >> newList;
    m_lastCategoryId = lastId;
    m_newList = newList != 0;
}

// Always writes both values; WriteDbInfo stamps kVersion, so a reader expects the flag byte.
void CCategoryDB::WriteExtraRows() {
    *this << m_lastCategoryId << static_cast<uint8_t>(m_newList ? 1 : 0);
}

void CCategoryDB::CreateRecordset() {
    // The new recordset is made before the old one is deleted, so running out of memory leaves the
    // old rows in place.
    auto* recordset = new (std::nothrow) CCategoryRecordset;
    if (recordset == nullptr)
        ThrowOutOfMemory();
    delete m_pRecordset;
    m_pRecordset = recordset;
}

CCategoryRecord* CCategoryDB::AddInFirstHole(const uint32_t* id, const char* name,
                                             const CTime* time) {
    CTime when = time != nullptr ? *time : CTime::GetTickCount();
    // FindFirstHole appends an empty row when none is free, so the row can always be fetched.
    uint32_t row = FindFirstHole();
    if (row >= kMaxCategoryAmount)
        ThrowLibraryError(kErrMaxCategories);
    // The id is taken only after the row check, so a full list uses up no id.
    uint32_t newId = id != nullptr ? *id : GetNewCategoryId();
    CCategoryRecord* record = GetByIndex(row);
    record->SetEmpty(false);
    record->SetNew(true); // a reused slot keeps its deleted bit, as stored lists do
    record->SetCategoryId(newId);
    record->SetCategoryName(name);
    record->SetLastChangedTime(when);
    return record;
}

CCategoryRecord* CCategoryDB::AddNewCategory(const char* name, const CTime* time) {
    return AddInFirstHole(nullptr, name, time);
}

CCategoryRecord* CCategoryDB::AddNewCategory(uint32_t id, const char* name, const CTime* time) {
    return AddInFirstHole(&id, name, time);
}

CCategoryRecord* CCategoryDB::AddNewCategory(uint32_t id, const char* name, CTime time,
                                             uint32_t row) {
    // Grows the list until row exists, then overwrites that row whatever it held.
    ResizeDB(row);
    CCategoryRecord* record = GetByIndex(row);
    record->SetEmpty(false);
    record->SetNew(true);
    record->SetCategoryId(id);
    record->SetCategoryName(name);
    record->SetLastChangedTime(time);
    return record;
}

void CCategoryDB::DeleteCategory(CCategoryRecord* record, CTime time) {
    // The row stays and is marked empty, so iterators skip it and AddInFirstHole may reuse it.
    record->SetEmpty(true);
    record->SetDeleted(true);
    record->SetLastChangedTime(time);
}

void CCategoryDB::UndeleteCategory(CCategoryRecord* record, CTime time) {
    record->SetEmpty(false);
    record->SetDeleted(false);
    record->SetNew(true);
    record->SetChanged(true);
    record->SetLastChangedTime(time);
    // This is called after SetEmpty(false), while the record still holds its old id, so the
    // free-id search also steps past that id.
    record->SetCategoryId(GetNewCategoryId());
}

void CCategoryDB::RenameCategory(CCategoryRecord* record, const char* name, CTime time) {
    record->SetCategoryName(name);
    record->SetChanged(true);
    record->SetLastChangedTime(time);
}

void CCategoryDB::SetCategoryID(CCategoryRecord* record, uint32_t id) {
    record->SetCategoryId(id);
    record->SetChanged(true);
}

uint32_t CCategoryDB::GetCategoryID(const CCategoryRecord* record) const {
    return record->GetCategoryId();
}

void CCategoryDB::GetCategoryName(const CCategoryRecord* record, _String& name) const {
    name = record->GetCategoryName();
}

CCategoryRecord* CCategoryDB::FindCategory(const char* name) const {
    _String wanted = name;
    // Returns the first exact match in row order; empty rows, deleted ones included, are skipped.
    for (CCategoryIterator it = GetIterator(); it != End(); ++it)
        if ((*it)->GetCategoryName() == wanted)
            return *it;
    return nullptr;
}

CCategoryRecord* CCategoryDB::FindCategory(uint32_t id) const {
    for (CCategoryIterator it = GetIterator(); it != End(); ++it)
        if ((*it)->GetCategoryId() == id)
            return *it;
    return nullptr;
}

uint32_t CCategoryDB::FindFirstHole() {
    const uint32_t rows = RowCount();
    for (uint32_t row = 0; row < rows; ++row)
        if (GetByIndex(row)->IsEmpty())
            return row;
    // With no hole, one empty row is appended and its index returned: rows 0..4 all used gives row
    // 5.
    ResizeDB(rows);
    return rows;
}

void CCategoryDB::ResizeDB(uint32_t row) {
    // With 3 rows, row 5 appends rows 3, 4 and 5; a row below RowCount appends nothing.
    while (RowCount() <= row)
        GetRecordset()->Append()->SetEmpty(true);
}

uint32_t CCategoryDB::GetCategoryCount() const {
    uint32_t count = 0;
    for (CCategoryIterator it = GetIterator(); it != End(); ++it)
        ++count;
    return count;
}

void CCategoryDB::deleteAllCategories() {
    // Every row goes, Unfiled included; nothing here adds it back.
    GetRecordset()->Free();
    m_lastCategoryId = kFirstCategoryId;
}

uint32_t CCategoryDB::GetNewCategoryId() {
    // A stored last id outside 128..255 (a damaged list) starts over at 128
    // rather than handing out an id below the category range.
    uint32_t id = m_lastCategoryId + 1;
    if (id > kLastCategoryId || id < kFirstCategoryId)
        id = kFirstCategoryId;
    // Counts up past ids in use and stores the one found: last id 130 with 131 and 132 taken
    // returns 133. Ids below the starting point are not tried.
    while (id <= kLastCategoryId && FindCategory(id) != nullptr)
        ++id;
    if (id > kLastCategoryId)
        ThrowLibraryError(kErrNoFreeCategoryId);
    m_lastCategoryId = id;
    return id;
}

void CCategoryDB::setDesktopCategoryIDs() {
    _String unfiled = getUnfiledCategoryName();
    // Whichever record carries the unfiled name gets the fixed Unfiled id before renumbering.
    if (CCategoryRecord* record = FindCategory(unfiled))
        if (record->GetCategoryId() != kUnfiledCategoryId)
            record->SetCategoryId(kUnfiledCategoryId);
    m_lastCategoryId = kFirstCategoryId;
    for (CCategoryIterator it = GetIterator(); it != End(); ++it) {
        CCategoryRecord* record = *it;
        if (record->GetCategoryId() == kUnfiledCategoryId && record->GetCategoryName() == unfiled)
            continue;
        // More categories than ids only in a damaged list: "no free category id" (18).
        if (m_lastCategoryId >= kLastCategoryId)
            ThrowLibraryError(kErrNoFreeCategoryId);
        // The others get consecutive ids from kFirstCategoryId + 1 in row order: rows Unfiled, A,
        // B give A and B the two ids after kFirstCategoryId. A record that holds the Unfiled id
        // under another name is renumbered too.
        record->SetCategoryId(++m_lastCategoryId);
    }
}

CCategoryRecord* CCategoryDB::GetByIndex(uint32_t row) const {
    // The cast relies on rows made by the recordset being CCategoryRecord, which
    // CCategoryRecordset::NewRecord provides.
    return static_cast<CCategoryRecord*>(getRecord(row));
}

void CCategoryDB::setUnfiledCategoryName(const char* name) {
    kv_gen::setUnfiledCategoryName(name);
}

const char* CCategoryDB::getUnfiledCategoryName() {
    return kv_gen::getUnfiledCategoryName();
}

std::vector<_String> updateCategory(const char* folder, const char* extension, const char* oldName,
                                    const char* newName) {
    const char* name = newName != nullptr ? newName : getUnfiledCategoryName();
    _String pattern = folder != nullptr ? folder : "";
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "*.";
    pattern += extension != nullptr ? extension : "";
    std::vector<_String> skipped;
    CFileFind find;
    bool more = find.FindFile(pattern.c_str());
    while (more) {
        // FindNextFileA moves onto each match, the first included, and returns false once it is on
        // the last one, which the body still handles.
        more = find.FindNextFileA();
        if (find.IsDirectory())
            continue;
        _String path = find.GetFilePath();
        // Paths that failed to update, or that lack an outline's shared header, are returned to
        // the caller.
        if (!updateFileCategory(path.c_str(), false, oldName, name))
            skipped.push_back(path);
    }
    return skipped;
}

bool updateFileCategory(const char* path, bool force, const char* oldName, const char* newName) {
    // The database lives inside the try so that, on any error, its
    // destructor runs while the exception unwinds and abandons the update:
    // the file stays byte for byte as it was.
    try {
        COutlineDB db;
        db.Open(path, CFile::kModeReadWrite | CFile::kShareExclusive);
        if (!db.ReadSharedHeader())
            return false; // a database without an outline's shared header
        // Unless force is set, only a file whose stored name equals oldName is changed; a
        // non-matching file still returns true.
        if (force || db.GetCategoryName() == _String(oldName)) {
            db.SetCategoryName(newName);
            db.SetCategoryChanged(true);
            db.SetOutlineChanged(true);
            db.WriteSharedHeader();
        }
        db.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return false;
}

} // namespace kv_gen
