#pragma once

#include "kv_fileio/FileStatus.h"

#include <string_view>
#include <sys/stat.h>

namespace kv_gen {

// The attribute bits a Win32 program would see for this file: hidden for a
// dot-name, read-only without an owner write bit.
inline uint8_t AttributesOf(const struct stat& st, std::string_view name) {
    uint8_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrDirectory;
    else
        attributes |= kAttrArchive;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= kAttrReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attributes |= kAttrHidden;
    return attributes;
}

} // namespace kv_gen
