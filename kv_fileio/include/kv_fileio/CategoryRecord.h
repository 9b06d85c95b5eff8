#pragma once

#include "kv_fileio/DBRecord.h"
#include "kv_fileio/String.h"
#include "kv_fileio/Time.h"

#include <cstdint>

namespace kv_gen {

// One category of a user's list. Tags, besides the flag byte (1) and
// sort-changed (2) of every record:
//   5        u32   category id (0 = unfiled, else 128..255)
//   7        i32   last changed: seconds since 1970-01-01 00:00 UTC
//   0x10006  text  category name (string 6)
// Accessors throw "Data class not found error" for a missing field.
class KV_FILEIO_API CCategoryRecord : public CDBRecord {
public:
    static constexpr uint32_t kIdTag = 5;
    static constexpr uint32_t kTimeTag = 7;
    static constexpr uint32_t kNameString = 6;

    // Id 0, empty name, time 0, in that order.
    void Init() override;

    void SetCategoryId(uint32_t id);
    uint32_t GetCategoryId() const;
    void SetCategoryName(const char* name);
    _String GetCategoryName() const;
    void SetLastChangedTime(CTime time);
    CTime GetLastChangedTime() const;
};

} // namespace kv_gen
