/*
 * Reference-counted handle to a shared byte image. A handle built from non-null bytes allocates a
 * Shared block that holds them, copies count up, and reset counts down. The last handle to let go
 * deletes the block and with it the block's hold on the bytes.
 */
#include "kv_fileio/ImageRef.h"

#include "kv_fileio/LibraryErrors.h"

#include <new>
#include <utility>

namespace kv_gen {

CImageRef::CImageRef(std::shared_ptr<const unsigned char[]> bytes) {
    // Null bytes give an empty handle that shares nothing.
    if (!bytes)
        return;
    m_shared = new (std::nothrow) Shared;
    if (m_shared == nullptr)
        ThrowOutOfMemory();
    m_shared->bytes = std::move(bytes);
}

CImageRef::CImageRef(const CImageRef& other) noexcept : m_shared(other.m_shared) {
    if (m_shared != nullptr)
        m_shared->refs.fetch_add(1, std::memory_order_relaxed);
}

CImageRef& CImageRef::operator=(const CImageRef& other) noexcept {
    // Taken and counted up first, so that assigning a handle to itself
    // keeps the bytes.
    Shared* shared = other.m_shared;
    if (shared != nullptr)
        shared->refs.fetch_add(1, std::memory_order_relaxed);
    reset();
    m_shared = shared;
    return *this;
}

void CImageRef::reset() noexcept {
    Shared* shared = std::exchange(m_shared, nullptr);
    // acq_rel ordering makes the handle that deletes the block see every earlier use of it through
    // the other handles.
    if (shared != nullptr && shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete shared;
}

} // namespace kv_gen
