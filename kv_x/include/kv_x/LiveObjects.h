#pragma once

#include "kv_x/Export.h"

namespace kv_x {

// How many objects of this library are alive: documents, items and
// collections handed out, and the items of every loaded tree. A host may
// unload the library only at zero.
KV_X_API long LiveObjectCount();
inline bool CanUnloadNow() {
    return LiveObjectCount() == 0;
}

namespace detail {
KV_X_API void AddLiveObjects(long n);
} // namespace detail

// A base that counts its object among the live ones for as long as it lives.
class CLiveObject {
protected:
    CLiveObject() { detail::AddLiveObjects(1); }
    CLiveObject(const CLiveObject&) { detail::AddLiveObjects(1); }
    CLiveObject& operator=(const CLiveObject&) = default;
    ~CLiveObject() { detail::AddLiveObjects(-1); }
};

} // namespace kv_x
