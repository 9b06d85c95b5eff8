#pragma once

#include "kv_fileio/DBRecordset.h"
#include "kv_fileio/OutlineRecord.h"

namespace kv_gen {

// A recordset of outline records.
class KV_FILEIO_API COutlineRecordset : public CDBRecordset {
public:
    // A COutlineRecord (CreateDBRecord gives it its Init values).
    CDBRecord* NewRecord() override;
    COutlineRecord* getOutlineRecord(uint32_t i) const {
        return static_cast<COutlineRecord*>(getRecord(i));
    }
};

} // namespace kv_gen
