#pragma once

#include "kv_fileio/Export.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace kv_gen {

// A counted share of a file image's bytes, one pointer wide: every record read
// from an image keeps it alive, so the handle is paid once per record.
// Copies share the count; the bytes go with the last handle and the last
// other owner of the shared_ptr given. Safe to copy and drop across threads.
class KV_FILEIO_API CImageRef {
public:
    CImageRef() = default;
    // Shares `bytes` (null gives an empty handle); throws "Out of memory".
    explicit CImageRef(std::shared_ptr<const unsigned char[]> bytes);
    CImageRef(const CImageRef& other) noexcept;
    CImageRef& operator=(const CImageRef& other) noexcept;
    ~CImageRef() { reset(); }

    const unsigned char* get() const { return m_shared != nullptr ? m_shared->bytes.get() : nullptr; }
    void reset() noexcept;

private:
    struct Shared {
        std::atomic<size_t> refs{1};
        std::shared_ptr<const unsigned char[]> bytes;
    };
    Shared* m_shared = nullptr;
};

} // namespace kv_gen
