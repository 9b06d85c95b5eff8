#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace kv_gen {

// Objects of one type made in blocks that are freed all at once with the
// pool: few allocations, and objects made one after another lie next to each
// other. A freed object's place is reused by the next one. Blocks double
// from 64 objects up to 2 MiB, and blocks that large are asked for in huge
// pages where the system offers them, so that first touching them costs a
// page fault per 2 MiB instead of per 4 KiB. Under AddressSanitizer every
// object is a heap object of its own, so that a use after free is caught.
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
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kOwnHeapObjects = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kOwnHeapObjects = true;
#else
    static constexpr bool kOwnHeapObjects = false;
#endif
#else
    static constexpr bool kOwnHeapObjects = false;
#endif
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
    void NewBlock() {
        size_t bytes = m_blockBytes == 0 ? 64 * kSlot : m_blockBytes * 2;
        if (bytes > kHugePage)
            bytes = kHugePage < kSlot ? kSlot : kHugePage;
        m_blocks.reserve(m_blocks.size() + 1);
        const size_t align = bytes >= kHugePage ? kHugePage : alignof(std::max_align_t);
        void* block = std::aligned_alloc(align, (bytes + align - 1) / align * align);
        if (block == nullptr)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (bytes >= kHugePage)
            ::madvise(block, bytes, MADV_HUGEPAGE); // only advice
#endif
        m_blocks.push_back(block);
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
