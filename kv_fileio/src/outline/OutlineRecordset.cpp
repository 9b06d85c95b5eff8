#include "kv_fileio/OutlineRecordset.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/StringTable.h"

#include <new>

namespace kv_gen {

CDBRecord* COutlineRecordset::NewRecord() {
    auto* record = new (std::nothrow) COutlineRecord;
    if (record == nullptr)
        throw new CException(kStrOutOfMemory, 10);
    return record;
}

} // namespace kv_gen
