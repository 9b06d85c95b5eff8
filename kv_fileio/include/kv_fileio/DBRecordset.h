#pragma once

#include "kv_fileio/DBRecord.h"

#include <cstdint>
#include <vector>

namespace kv_gen {

// The ordered rows of a database. The recordset owns its records: removing a
// row with Delete or Free destroys the record with its data.
class KV_FILEIO_API CDBRecordset {
public:
    using Rows = std::vector<CDBRecord*>;
    using iterator = Rows::iterator;

    CDBRecordset() = default;
    virtual ~CDBRecordset();
    CDBRecordset(const CDBRecordset&) = delete;
    CDBRecordset& operator=(const CDBRecordset&) = delete;

    // A new record of the kind's class with its defaults (Init). Out of
    // memory throws "Out of memory".
    virtual CDBRecord* CreateDBRecord();
    // A new record of the kind's class without its defaults, for rows about
    // to be read from a file (whose Read replaces every field). Every kind
    // overrides this (not CreateDBRecord, which builds on it), or the rows it
    // reads would be plain records.
    virtual CDBRecord* NewRecord();

    // A new record at the end; its index is its position.
    CDBRecord* Append();
    // The same without the defaults, for a row that is read next.
    CDBRecord* AppendForRead();
    // A new record before / after `record`, or at the end when `record` is not
    // in the set. Its index stays CDBRecord::kNoIndex.
    CDBRecord* InsertBefore(CDBRecord* record);
    CDBRecord* InsertAfter(CDBRecord* record);
    // Puts a row of the set before `before`, or at the end when `before` is
    // null or not in the set. A record that is not in the set is left alone.
    void MoveBefore(CDBRecord* record, CDBRecord* before);

    // Remove and destroy; the iterator forms return the row after it.
    iterator Delete(CDBRecord* record);
    iterator Delete(iterator row);
    void Delete(uint32_t index);

    CDBRecord* getRecord(uint32_t i) const { return i < m_rows.size() ? m_rows[i] : nullptr; }
    uint32_t getSize() const { return static_cast<uint32_t>(m_rows.size()); }
    // The row of `record`, or end() when it is not in the set.
    iterator GetRowPos(CDBRecord* record);
    iterator begin() { return m_rows.begin(); }
    iterator end() { return m_rows.end(); }

    // Room for `count` rows in all, so that reading a known number of rows
    // grows the row list once. Out of memory throws "Out of memory".
    void Reserve(uint32_t count);
    // Adds an existing record at the end and takes ownership of it.
    void add(CDBRecord* record);
    // Forgets every row without destroying it (the caller keeps them).
    void emptyRS() { m_rows.clear(); }
    // Destroys every record and empties the set.
    void Free();
    // Destroys a record that is not in the set.
    void DeleteDBRecord(CDBRecord* record) { delete record; }

protected:
    // Places a freshly created record at `row`, destroying it if that fails.
    CDBRecord* Place(iterator row, CDBRecord* record);

    Rows m_rows;
};

} // namespace kv_gen
