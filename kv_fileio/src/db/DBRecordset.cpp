/*
 * Owns an ordered vector of CDBRecord pointers and deletes each record when it is removed, or when
 * the set is freed or destroyed. Every insertion goes through Place, which deletes the record if
 * the vector cannot grow. Append stores a record's index, which GetRowPos checks before searching
 * from the end. A record not found maps to end(), and the inserts treat end() as the end of the
 * list.
 */
#include "kv_fileio/DBRecordset.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/LibraryErrors.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>

namespace kv_gen {

CDBRecordset::~CDBRecordset() {
    Free();
}

CDBRecord* CDBRecordset::NewRecord() {
    CDBRecord* record = new (std::nothrow) CDBRecord;
    if (record == nullptr)
        ThrowOutOfMemory();
    return record;
}

CDBRecord* CDBRecordset::CreateDBRecord() {
    std::unique_ptr<CDBRecord> record(NewRecord());
    // Held by unique_ptr so that a throwing Init frees the record.
    record->Init();
    return record.release();
}

CDBRecord* CDBRecordset::Place(iterator row, CDBRecord* record) {
    try {
        m_rows.insert(row, record);
    } catch (const std::bad_alloc&) {
        delete record;
        ThrowOutOfMemory();
    }
    return record;
}

CDBRecord* CDBRecordset::Append() {
    CDBRecord* record = Place(m_rows.end(), CreateDBRecord());
    record->SetIndex(static_cast<uint32_t>(m_rows.size() - 1));
    return record;
}

CDBRecord* CDBRecordset::AppendForRead() {
    // Unlike Append, this does not call Init.
    CDBRecord* record = Place(m_rows.end(), NewRecord());
    record->SetIndex(static_cast<uint32_t>(m_rows.size() - 1));
    return record;
}

CDBRecordset::iterator CDBRecordset::GetRowPos(CDBRecord* record) {
    // Where it was appended or read, unless rows before it went; otherwise
    // from the end, where the records an editor just made are.
    const uint32_t index = record != nullptr ? record->GetIndex() : CDBRecord::kNoIndex;
    if (index < m_rows.size() && m_rows[index] == record)
        return m_rows.begin() + index;
    const auto found = std::find(m_rows.rbegin(), m_rows.rend(), record);
    // found.base() points one past the match in forward order, so prev steps back onto it.
    return found == m_rows.rend() ? m_rows.end() : std::prev(found.base());
}

CDBRecord* CDBRecordset::InsertBefore(CDBRecord* record) {
    CDBRecord* created = CreateDBRecord();
    return Place(GetRowPos(record), created);
}

CDBRecord* CDBRecordset::InsertAfter(CDBRecord* record) {
    CDBRecord* created = CreateDBRecord();
    iterator row = GetRowPos(record);
    // A record not in the set makes both inserts add at the end.
    return Place(row == m_rows.end() ? row : row + 1, created);
}

void CDBRecordset::MoveBefore(CDBRecord* record, CDBRecord* before) {
    iterator row = GetRowPos(record);
    // If before is not in the set, GetRowPos gives end() and the record moves to the end.
    if (row == m_rows.end() || record == before)
        return;
    m_rows.erase(row);
    // Cannot fail: the vector already had room for this row.
    m_rows.insert(GetRowPos(before), record);
}

CDBRecordset::iterator CDBRecordset::Delete(CDBRecord* record) {
    iterator row = GetRowPos(record);
    return row == m_rows.end() ? row : Delete(row);
}

CDBRecordset::iterator CDBRecordset::Delete(iterator row) {
    if (row == m_rows.end())
        return row;
    delete *row;
    return m_rows.erase(row);
}

void CDBRecordset::Delete(uint32_t index) {
    if (index < m_rows.size())
        Delete(m_rows.begin() + index);
}

void CDBRecordset::add(CDBRecord* record) {
    // Takes ownership; no index is stored, so GetRowPos finds this record by search.
    if (record != nullptr)
        Place(m_rows.end(), record);
}

void CDBRecordset::Reserve(uint32_t count) {
    try {
        m_rows.reserve(count);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    } catch (const std::length_error&) {
        ThrowOutOfMemory();
    }
}

void CDBRecordset::Free() {
    for (CDBRecord* record : m_rows)
        delete record;
    m_rows.clear();
}

} // namespace kv_gen
