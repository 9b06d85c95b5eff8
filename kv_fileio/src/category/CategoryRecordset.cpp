/*
 * Makes each category row a CCategoryRecord, as the cast in CCategoryDB::GetByIndex requires;
 * failed allocation throws out-of-memory.
 */
#include "kv_fileio/CategoryRecordset.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/LibraryErrors.h"

#include <memory>
#include <new>

namespace kv_gen {

CDBRecord* CCategoryRecordset::NewRecord() {
    auto* record = new (std::nothrow) CCategoryRecord;
    if (record == nullptr)
        ThrowOutOfMemory();
    return record;
}

} // namespace kv_gen
