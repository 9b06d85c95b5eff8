#include "kv_fileio/Memory.h"

#include <atomic>
#include <cstdlib>
#include <sys/mman.h>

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

std::shared_ptr<unsigned char[]> MemoryAllocImage(size_t size) {
    constexpr size_t kHugePage = size_t{2} << 20;
    if (ShouldFail(size))
        return nullptr;
    if (size < kHugePage) {
        auto* block = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
        if (block == nullptr)
            return nullptr;
        return std::shared_ptr<unsigned char[]>(block, [](unsigned char* p) { std::free(p); });
    }
    // Huge pages only where the block fills them: a huge page is resident
    // whole once touched, so the part after the last full one stays in small
    // pages (up to 2 MiB less memory for the same bytes).
    constexpr size_t kPage = 4096;
    const size_t length = (size + kPage - 1) / kPage * kPage;
    void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    const size_t huge = size / kHugePage * kHugePage;
    ::madvise(map, huge, MADV_HUGEPAGE); // only advice: 4 KiB pages work too
#endif
    try {
        return std::shared_ptr<unsigned char[]>(static_cast<unsigned char*>(map),
                                                [length](unsigned char* p) { ::munmap(p, length); });
    } catch (...) {
        ::munmap(map, length);
        return nullptr;
    }
}

AllocFailurePredicate SetAllocFailureForTesting(AllocFailurePredicate predicate) {
    return g_failAlloc.exchange(predicate);
}

} // namespace kv_gen
