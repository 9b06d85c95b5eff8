/*
 * Gives a handle-style function interface over CMemBlock, with each call forwarding to the block.
 * MemReleasePtr does nothing, because pointers come straight from the block and need no unlocking.
 */
#include "kv_fileio/MemHandle.h"

#include <cstring>

namespace kv_gen {

HMEMBLOCK MemAlloc(size_t size) {
    return CMemBlock(size);
}

void MemFree(HMEMBLOCK& handle) {
    handle.Reset();
}

uint8_t* MemGetPtr(HMEMBLOCK& handle) {
    return handle.Data();
}

const uint8_t* MemGetPtr(const HMEMBLOCK& handle) {
    return handle.Data();
}

void MemReleasePtr(const HMEMBLOCK&) {}

bool MemRealloc(HMEMBLOCK& handle, size_t size) {
    // A null handle is refused instead of being allocated.
    if (handle.IsNull())
        return false;
    return handle.Resize(size);
}

size_t MemGetSize(const HMEMBLOCK& handle) {
    return handle.Size();
}

HMEMBLOCK MemDuplicate(const HMEMBLOCK& handle) {
    if (handle.IsNull())
        return {};
    CMemBlock copy(handle.Size());
    if (copy.IsNull())
        return {};
    std::memcpy(copy.Data(), handle.Data(), handle.Size());
    return copy;
}

} // namespace kv_gen
