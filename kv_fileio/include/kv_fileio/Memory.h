#pragma once

#include "kv_fileio/Export.h"

#include <cstddef>

namespace kv_gen {

// Every block of the library (buffers, memory files, global blocks) is
// allocated here, so that a test can make an allocation fail.
KV_FILEIO_API void* MemoryAlloc(size_t size);
KV_FILEIO_API void* MemoryRealloc(void* block, size_t size);
KV_FILEIO_API void MemoryFree(void* block);

// Test seam: while set, an allocation or reallocation of `size` bytes asks
// this function first and fails (returns null) when it says so.
using AllocFailurePredicate = bool (*)(size_t size);
KV_FILEIO_API AllocFailurePredicate SetAllocFailureForTesting(AllocFailurePredicate predicate);

} // namespace kv_gen
