#pragma once

#include "kv_fileio/Export.h"

namespace kv_gen {

// Ids of the library's string table, which its exceptions quote.
enum LibraryString : unsigned {
    kStrDbVersionNewer = 4,
    kStrMissingNewRecordId = 5,
    kStrMissingEndRecordId = 6,
    kStrFileReadError = 8,
    kStrFileWriteError = 9,
    kStrFileIO = 10,
    kStrOutOfMemory = 11,
    kStrHeaderSizeTooSmall = 12,
    kStrBadCheckCode = 13,
    kStrRecordedHeaderTooBig = 14,
    kStrDataCorruption = 15,
    kStrDataNotFound = 16,
    kStrDataBufferOverflow = 17,
    kStrUnknownData = 18,
    kStrNoFreeCategoryId = 19,
    kStrHeaderSizeChanged = 20,
    kStrMaxCategories = 21,
};

// The text of a library string-table entry, or null when there is none.
KV_FILEIO_API const char* LibraryStringText(unsigned id);

} // namespace kv_gen
