#pragma once

#include "kv_fileio/ImageRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kv_gen {

class CDBRecord;
class CDatabase;

// Reads stored records of the file open in a database through a window of
// its bytes taken in one read, instead of a seek, a read and an own block for
// each as CDatabase::ReadRow does: for many records asked for mostly in file
// order (a save comparing every record with its stored one). A record read
// here refers to the window's bytes (kept alive with it) until it changes.
// Checks and errors are those of ReadRow, the same for the same position.
class KV_FILEIO_API CRecordWindow {
public:
    // Small enough to stay in the processor's cache between the read and the
    // records read from it.
    static constexpr size_t kDefaultSize = size_t{256} << 10;

    // `windowSize` 0 is taken as 1. The database must stay open while this
    // is used; the stream's position is moved.
    explicit CRecordWindow(CDatabase& db, size_t windowSize = kDefaultSize);

    // The record stored at `position` in the file as opened. What `record`
    // held is dropped first (a failed read leaves it empty, as ReadRow does).
    void Read(uint32_t position, CDBRecord& record);

private:
    // Whether the record at `position` lies within the window, or the window
    // holds everything from it to the end of the file (so that reading it
    // there fails exactly as reading it from the file would). Sets m_needed
    // to the record's whole size when its length could be read.
    bool Holds(uint32_t position);
    // The window becomes up to `wanted` bytes from `position` on.
    void Load(uint64_t position, uint64_t wanted);

    CDatabase& m_db;
    const size_t m_windowSize;
    const uint64_t m_fileLength;
    CImageRef m_window;
    std::shared_ptr<unsigned char[]> m_bytes; // m_window's bytes
    size_t m_capacity = 0;                    // of m_bytes
    uint64_t m_start = 0;
    size_t m_size = 0;
    uint64_t m_needed = 0;
};

// For a reader that looks at each stored record once and keeps none (a
// check of the file): reads what CDatabase::ReadRows reads, with the same
// checks and errors, all before the first visit, but into the one `record`,
// which refers into one image of the rows, instead of a new record each in
// the recordset (which is left as it is). `db` is open, its headers read.
// A visit that returns false ends the walk.
KV_FILEIO_API void VisitStoredRows(CDatabase& db, CDBRecord& record,
                                   const std::function<bool(uint32_t, CDBRecord&)>& visit);

} // namespace kv_gen
