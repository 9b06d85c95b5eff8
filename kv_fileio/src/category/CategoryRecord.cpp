/*
 * Keeps a category's id, name and last-changed time as tagged values in the record's tagged data,
 * and passes every get and set through CheckTag. The time is stored as 32-bit seconds and rebuilt
 * as a CTime on read; Init sets id 0, an empty name and time 0.
 */
#include "kv_fileio/CategoryRecord.h"

namespace kv_gen {

void CCategoryRecord::Init() {
    SetCategoryId(0);
    SetCategoryName("");
    SetLastChangedTime(CTime(0));
}

void CCategoryRecord::SetCategoryId(uint32_t id) {
    CheckTag(setTaggedValue<uint32_t>(getTaggedDataManager(), kIdTag, id));
}

uint32_t CCategoryRecord::GetCategoryId() const {
    uint32_t id = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kIdTag, id));
    return id;
}

void CCategoryRecord::SetCategoryName(const char* name) {
    CheckTag(getTaggedDataManager().setString(kNameString, name));
}

_String CCategoryRecord::GetCategoryName() const {
    _String name;
    CheckTag(getTaggedDataManager().getString(kNameString, name));
    return name;
}

void CCategoryRecord::SetLastChangedTime(CTime time) {
    CheckTag(setTaggedValue<int32_t>(getTaggedDataManager(), kTimeTag, time.GetTime()));
}

CTime CCategoryRecord::GetLastChangedTime() const {
    int32_t seconds = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kTimeTag, seconds));
    return CTime(seconds);
}

} // namespace kv_gen
