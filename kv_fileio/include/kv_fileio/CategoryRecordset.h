#pragma once

#include "kv_fileio/CategoryRecord.h"
#include "kv_fileio/DBRecordset.h"

namespace kv_gen {

// A recordset of category records.
class KV_FILEIO_API CCategoryRecordset : public CDBRecordset {
public:
    // A CCategoryRecord (CreateDBRecord gives it its Init values); "Out of
    // memory" when none.
    CDBRecord* NewRecord() override;
    CCategoryRecord* getCategoryRecord(uint32_t i) const {
        return static_cast<CCategoryRecord*>(getRecord(i));
    }
};

} // namespace kv_gen
