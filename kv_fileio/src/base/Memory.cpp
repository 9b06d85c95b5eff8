#include "kv_fileio/Memory.h"

#include <atomic>
#include <cstdlib>

namespace kv_gen {
namespace {
std::atomic<AllocFailurePredicate> g_failAlloc{nullptr};

bool ShouldFail(size_t size) {
    AllocFailurePredicate fail = g_failAlloc.load(std::memory_order_relaxed);
    return fail != nullptr && fail(size);
}
} // namespace

void* MemoryAlloc(size_t size) {
    if (ShouldFail(size))
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* MemoryRealloc(void* block, size_t size) {
    if (ShouldFail(size))
        return nullptr;
    return std::realloc(block, size == 0 ? 1 : size);
}

void MemoryFree(void* block) { std::free(block); }

AllocFailurePredicate SetAllocFailureForTesting(AllocFailurePredicate predicate) {
    return g_failAlloc.exchange(predicate);
}

} // namespace kv_gen
