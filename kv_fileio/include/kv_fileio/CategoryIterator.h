#pragma once

#include "kv_fileio/CategoryRecord.h"

#include <cstdint>

namespace kv_gen {

class CCategoryDB;

// Walks the categories of a list, skipping free slots: it always stands on a
// non-empty record or at the end of the rows.
class KV_FILEIO_API CCategoryIterator {
public:
    // Stands on `row`, or on the first non-empty record after it.
    CCategoryIterator(const CCategoryDB* db, uint32_t row);

    // Advances while on an empty record.
    void FindFirst();
    CCategoryIterator& operator++();
    // The record (null at the end).
    CCategoryRecord* operator*() const;
    bool operator!=(const CCategoryIterator& other) const { return m_row != other.m_row; }
    bool operator!=(uint32_t row) const { return m_row != row; }
    uint32_t GetRowIterator() const { return m_row; }

private:
    const CCategoryDB* m_db;
    uint32_t m_row;
};

} // namespace kv_gen
