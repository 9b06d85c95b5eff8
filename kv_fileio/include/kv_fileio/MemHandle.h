#pragma once

#include "kv_fileio/Export.h"
#include "kv_fileio/MemBlock.h"

#include <cstddef>
#include <cstdint>

namespace kv_gen {

// Pictures travel as global memory handles. Here a handle is a CMemBlock:
// the object that holds it owns the bytes, a null block is "no handle", and
// handing a handle on is a move. Functions that return a handle return a new
// block that belongs to the caller; functions taking `const CMemBlock&` or
// `CMemBlock&` never free or take over their argument.
using HMEMBLOCK = CMemBlock;

// A zero-filled block of `size` bytes; null when memory runs out.
KV_FILEIO_API HMEMBLOCK MemAlloc(size_t size);
// Frees the block; it is null afterwards.
KV_FILEIO_API void MemFree(HMEMBLOCK& handle);
// The address of the bytes, or null for a null handle. Blocks never move
// while held, so the address stays valid until the block is resized or freed.
KV_FILEIO_API uint8_t* MemGetPtr(HMEMBLOCK& handle);
KV_FILEIO_API const uint8_t* MemGetPtr(const HMEMBLOCK& handle);
// Ends an access begun with MemGetPtr. Callers pair their accesses with it;
// there is no lock count to release.
KV_FILEIO_API void MemReleasePtr(const HMEMBLOCK& handle);
// Resizes, keeping the common prefix and zero-filling new bytes. False (the
// block unchanged) when memory runs out or the handle is null.
KV_FILEIO_API bool MemRealloc(HMEMBLOCK& handle, size_t size);
// Size in bytes; 0 for a null handle.
KV_FILEIO_API size_t MemGetSize(const HMEMBLOCK& handle);
// A new block of the same size and contents; null when the handle is null or
// memory runs out.
KV_FILEIO_API HMEMBLOCK MemDuplicate(const HMEMBLOCK& handle);

} // namespace kv_gen
