/*
 * Creates this recordset's records; each CCategoryRecord is initialised before the caller receives
 * it.
 */
#include "kv_fileio/CategoryRecordset.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/StringTable.h"

#include <memory>
#include <new>

namespace kv_gen {

CDBRecord* CCategoryRecordset::CreateDBRecord() {
    // The unique_ptr frees the record if Init throws, and release hands ownership to the caller.
    std::unique_ptr<CCategoryRecord> record(new (std::nothrow) CCategoryRecord);
    if (!record)
        throw new CException(kStrOutOfMemory, 10);
    record->Init();
    return record.release();
}

} // namespace kv_gen
