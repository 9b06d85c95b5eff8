#pragma once

#include "kv_fileio/Export.h"

namespace kv_gen {

// The display name of category 0, the category new outlines start in. One
// process-wide text of at most 31 characters, empty until the program sets it.
KV_FILEIO_API void setUnfiledCategoryName(const char* name);
KV_FILEIO_API const char* getUnfiledCategoryName();

} // namespace kv_gen
