#include "kv_fileio/CategoryRecordset.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/StringTable.h"

#include <memory>
#include <new>

namespace kv_gen {

CDBRecord* CCategoryRecordset::NewRecord() {
    auto* record = new (std::nothrow) CCategoryRecord;
    if (record == nullptr)
        throw new CException(kStrOutOfMemory, 10);
    return record;
}

} // namespace kv_gen
