/*
 * Creates each record of an outline recordset as a COutlineRecord, allocated without exceptions,
 * raising out-of-memory when allocation fails.
 */
#include "kv_fileio/OutlineRecordset.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/LibraryErrors.h"

#include <new>

namespace kv_gen {

CDBRecord* COutlineRecordset::NewRecord() {
    auto* record = new (std::nothrow) COutlineRecord;
    if (record == nullptr)
        ThrowOutOfMemory();
    return record;
}

} // namespace kv_gen
