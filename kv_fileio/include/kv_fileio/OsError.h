#pragma once

#include "kv_fileio/Export.h"

namespace kv_gen {

// The Win32 error codes that the POSIX errors stand for. They reach the cause
// table of CFileException and the OS-error field that callers may show.
enum Win32Error : long {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorNotSameDevice = 17,
    kErrorWriteProtect = 19,
    kErrorCrc = 23,
    kErrorSeek = 25,
    kErrorSharingViolation = 32,
    kErrorLockViolation = 33,
    kErrorHandleDiskFull = 39,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorDiskFull = 112,
    kErrorBusy = 170,
    kErrorDirNotEmpty = 145,
    kErrorAlreadyExists = 183,
    kErrorFilenameExcedRange = 206,
    kErrorFileTooLarge = 223,
    kErrorDirectory = 267,
    kErrorIoDevice = 1117,
    kErrorCantResolveFilename = 1921,
};

// POSIX errno -> the Win32 error code with the same meaning.
KV_FILEIO_API long ErrnoToWin32(int err);

// The English system message of a Win32 code, or null when there is none.
KV_FILEIO_API const char* Win32MessageText(long osError);

} // namespace kv_gen
