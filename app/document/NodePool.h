#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace kv_gen {

// Under AddressSanitizer a pool's objects are heap objects of their own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoolObjectsOnHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoolObjectsOnHeap = true;
#else
inline constexpr bool kPoolObjectsOnHeap = false;
#endif
#else
inline constexpr bool kPoolObjectsOnHeap = false;
#endif

// Objects of one type made in blocks that are freed all at once with the
// pool: few allocations, and objects made one after another lie next to each
// other. A freed object's place is reused by the next one. Blocks double
// from 64 objects up to 2 MiB. A caller that knows how many objects it is
// about to make says so first (Reserve): they then come from one block of
// just that size, whose whole 2 MiB pages are asked for as huge pages where
// the system offers them (a page fault per 2 MiB instead of per 4 KiB).
// Only there: a huge page is resident whole once touched, so one that a
// growing pool might fill only in part would cost up to 2 MiB for nothing.
// Under AddressSanitizer every object is a heap object of its own, so that
// a use after free is caught.
template <class N> class CNodePool {
public:
    CNodePool() = default;
    ~CNodePool() {
        for (void* block : m_blocks)
            std::free(block);
    }
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;

    // A default-constructed object; throws std::bad_alloc.
    N* New() {
        if constexpr (kOwnHeapObjects) {
            return new N;
        } else {
            void* place = Take();
            try {
                return new (place) N;
            } catch (...) {
                Give(place);
                throw;
            }
        }
    }
    // The next `count` objects made without a Free between them come from
    // one block, one after another; nothing when the present block has room
    // for them. Throws std::bad_alloc.
    void Reserve(size_t count) {
        if constexpr (!kOwnHeapObjects) {
            if (count > static_cast<size_t>(m_end - m_next) / kSlot)
                NewBlock(count);
        }
    }
    // Destroys an object of this pool; nothing for null.
    void Free(N* object) noexcept {
        if (object == nullptr)
            return;
        if constexpr (kOwnHeapObjects) {
            delete object;
        } else {
            object->~N();
            Give(object);
        }
    }

private:
    static constexpr bool kOwnHeapObjects = kPoolObjectsOnHeap;
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kAlign = alignof(N) > alignof(void*) ? alignof(N) : alignof(void*);
    static constexpr size_t kSize = sizeof(N) > sizeof(void*) ? sizeof(N) : sizeof(void*);
    static constexpr size_t kSlot = (kSize + kAlign - 1) / kAlign * kAlign;

    // A free place holds the next free place.
    struct FreePlace {
        FreePlace* next;
    };

    void* Take() {
        if (m_free != nullptr) {
            FreePlace* place = m_free;
            m_free = place->next;
            place->~FreePlace();
            return place;
        }
        if (m_next == m_end)
            NewBlock();
        void* place = m_next;
        m_next += kSlot;
        return place;
    }
    void Give(void* place) noexcept { m_free = new (place) FreePlace{m_free}; }
    // A block of `count` places (0: the next size of the doubling run).
    void NewBlock(size_t count = 0) {
        size_t bytes = 0;
        if (count != 0) {
            if (count > std::numeric_limits<size_t>::max() / kSlot - kHugePage / kSlot)
                throw std::bad_alloc();
            bytes = count * kSlot;
        } else {
            bytes = m_blockBytes == 0 ? 64 * kSlot : m_blockBytes * 2;
            if (bytes > kHugePage)
                bytes = kHugePage < kSlot ? kSlot : kHugePage;
        }
        // Only a reserved block is known to be filled.
        const bool huge = count != 0 && bytes >= kHugePage;
        const size_t align = huge ? kHugePage : alignof(std::max_align_t);
        m_blocks.reserve(m_blocks.size() + 1);
        void* block = std::aligned_alloc(align, (bytes + align - 1) / align * align);
        if (block == nullptr)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (huge)
            ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE); // only advice
#endif
        m_blocks.push_back(block);
        // A reserved block does not lengthen the doubling run.
        if (count == 0)
            m_blockBytes = bytes;
        m_next = static_cast<std::byte*>(block);
        m_end = m_next + bytes / kSlot * kSlot;
    }

    std::vector<void*> m_blocks;
    FreePlace* m_free = nullptr;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    size_t m_blockBytes = 0;
};

} // namespace kv_gen
