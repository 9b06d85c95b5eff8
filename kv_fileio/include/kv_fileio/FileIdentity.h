#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace kv_gen {

// Which file a name stood for, and how it looked, when it was read or
// written: another program that saved over it (a new file renamed into
// place, or the old one rewritten) changes at least one of these.
struct TFileIdentity {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    static TFileIdentity Of(const struct stat& st) {
        TFileIdentity id;
        id.known = true;
        id.device = static_cast<uint64_t>(st.st_dev);
        id.inode = static_cast<uint64_t>(st.st_ino);
        id.size = static_cast<uint64_t>(st.st_size);
        id.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
        id.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
        return id;
    }
    void SetModified(const struct timespec& time) {
        modifiedSeconds = static_cast<int64_t>(time.tv_sec);
        modifiedNanoseconds = static_cast<int64_t>(time.tv_nsec);
    }
    bool operator==(const TFileIdentity&) const = default;
};

} // namespace kv_gen
