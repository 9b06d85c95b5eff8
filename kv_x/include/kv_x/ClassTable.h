#pragma once

#include "kv_x/Export.h"

#include <QObject>

#include <memory>
#include <span>
#include <string_view>

namespace kv_x {

// The library's identities, as automation clients know them. There is no
// system registry to record them in: hosts create objects through
// CreateObject below.
inline constexpr const char* kTypeLibraryId = "{A4755D10-7C93-11D6-9725-0080AD007EAF}";
inline constexpr const char* kIOutlDocId = "{A4755D1C-7C93-11D6-9725-0080AD007EAF}";
inline constexpr const char* kIOutlItemId = "{0BDAB2C1-7C9D-11D6-9725-0080AD007EAF}";
inline constexpr const char* kIOulItemsId = "{0BDAB2C3-7C9D-11D6-9725-0080AD007EAF}";

struct TClassEntry {
    const char* name;
    const char* classId;
    const char* progId; // versioned
    const char* versionIndependentProgId;
    bool creatable; // collections come only from getChildren
};

// OutlDoc, OutlItem and OulItems.
KV_X_API std::span<const TClassEntry> ClassTable();

// A new object of the creatable class whose program id (versioned or not)
// or class id (braces, any letter case) is `id`; null for any other id.
KV_X_API std::unique_ptr<QObject> CreateObject(std::string_view id);

} // namespace kv_x
