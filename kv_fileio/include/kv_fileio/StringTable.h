#pragma once

#include "kv_fileio/Export.h"

#include <cstdint>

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

// Error numbers that the library's exceptions carry beside their texts.
enum LibraryError : uint32_t {
    kErrDbVersionNewer = 3,
    kErrMissingNewRecordId = 4,
    kErrMissingEndRecordId = 5,
    kErrFileRead = 7,
    kErrFileWrite = 8,
    kErrFileIO = 9, // a seek or position out of range
    kErrOutOfMemory = 10,
    kErrHeaderSizeTooSmall = 11,
    kErrBadCheckCode = 12,
    kErrRecordedHeaderTooBig = 13,
    kErrNoFreeCategoryId = 18,
    kErrHeaderSizeChanged = 19,
    kErrMaxCategories = 20,
};

// The string-table entry that describes an error number.
constexpr LibraryString StringOf(LibraryError error) {
    switch (error) {
    case kErrDbVersionNewer:
        return kStrDbVersionNewer;
    case kErrMissingNewRecordId:
        return kStrMissingNewRecordId;
    case kErrMissingEndRecordId:
        return kStrMissingEndRecordId;
    case kErrFileRead:
        return kStrFileReadError;
    case kErrFileWrite:
        return kStrFileWriteError;
    case kErrFileIO:
        return kStrFileIO;
    case kErrOutOfMemory:
        return kStrOutOfMemory;
    case kErrHeaderSizeTooSmall:
        return kStrHeaderSizeTooSmall;
    case kErrBadCheckCode:
        return kStrBadCheckCode;
    case kErrRecordedHeaderTooBig:
        return kStrRecordedHeaderTooBig;
    case kErrNoFreeCategoryId:
        return kStrNoFreeCategoryId;
    case kErrHeaderSizeChanged:
        return kStrHeaderSizeChanged;
    case kErrMaxCategories:
        return kStrMaxCategories;
    }
    return kStrUnknownData;
}

// The text of a library string-table entry, or null when there is none.
KV_FILEIO_API const char* LibraryStringText(unsigned id);

} // namespace kv_gen
