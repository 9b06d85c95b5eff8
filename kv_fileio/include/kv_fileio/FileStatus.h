#pragma once

#include "kv_fileio/String.h"
#include "kv_fileio/Time.h"

#include <cstdint>

namespace kv_gen {

// File attribute bits (the low seven of the Win32 attributes, plus "normal").
enum FileAttribute : uint8_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrNormal = 0x80,
};

struct CFileStatus {
    CTime m_ctime; // creation (the status-change time on POSIX)
    CTime m_mtime; // last modification
    CTime m_atime; // last access
    uint64_t m_size = 0;
    uint8_t m_attribute = 0;
    _String m_szFullName;
};

} // namespace kv_gen
