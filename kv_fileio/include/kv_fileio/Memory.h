#pragma once

#include "kv_fileio/Export.h"

#include <cstddef>
#include <memory>

namespace kv_gen {

// Every block of the library (buffers, memory files, global blocks) is
// allocated here, so that a test can make an allocation fail.
KV_FILEIO_API void* MemoryAlloc(size_t size);
KV_FILEIO_API void* MemoryRealloc(void* block, size_t size);
KV_FILEIO_API void MemoryFree(void* block);
// A block for the image of a file, freed when its last owner lets go. A
// large one is asked for in huge pages where the system offers them, so that
// first touching it costs a page fault per 2 MiB instead of per 4 KiB. Null
// when memory runs out.
KV_FILEIO_API std::shared_ptr<unsigned char[]> MemoryAllocImage(size_t size);

// Test seam: while set, an allocation or reallocation of `size` bytes asks
// this function first and fails (returns null) when it says so.
using AllocFailurePredicate = bool (*)(size_t size);
KV_FILEIO_API AllocFailurePredicate SetAllocFailureForTesting(AllocFailurePredicate predicate);

} // namespace kv_gen
