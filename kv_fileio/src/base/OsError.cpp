/*
 * Maps POSIX errno values onto Win32-style error codes and gives the standard message text for
 * those codes, so platform errors can be reported in one vocabulary. ErrnoToWin32 produces the
 * codes, and Win32MessageText turns a code into a fixed string literal.
 */
#include "kv_fileio/OsError.h"

#include <cerrno>

namespace kv_gen {

long ErrnoToWin32(int err) {
    // Several errno values fall onto one code, so the mapping cannot be reversed; for example,
    // EMFILE and ENFILE both become kErrorTooManyOpenFiles.
    switch (err) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EXDEV: return kErrorNotSameDevice;
    case EROFS: return kErrorWriteProtect;
    case ESPIPE: return kErrorSeek;
    // A would-block result from lock contention and ETXTBSY are both reported as a sharing
    // violation.
    case EWOULDBLOCK:
    case ETXTBSY: return kErrorSharingViolation;
    case ENOLCK:
    case EDEADLK: return kErrorLockViolation;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case EEXIST: return kErrorFileExists;
    case EINVAL: return kErrorInvalidParameter;
    case EBUSY: return kErrorBusy;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EFBIG:
    case EOVERFLOW: return kErrorFileTooLarge;
    case EIO: return kErrorIoDevice;
    case ELOOP: return kErrorCantResolveFilename;
    // Any errno that is not listed, EINTR for instance, reads as an invalid parameter.
    default: return kErrorInvalidParameter;
    }
}

// Returns a static string literal, so callers must neither free nor change it.
const char* Win32MessageText(long osError) {
    switch (osError) {
    case kErrorSuccess: return "The operation completed successfully.";
    case kErrorFileNotFound: return "The system cannot find the file specified.";
    case kErrorPathNotFound: return "The system cannot find the path specified.";
    case kErrorTooManyOpenFiles: return "The system cannot open the file.";
    case kErrorAccessDenied: return "Access is denied.";
    case kErrorInvalidHandle: return "The handle is invalid.";
    case kErrorNotEnoughMemory: return "Not enough storage is available to process this command.";
    case kErrorNotSameDevice: return "The system cannot move the file to a different disk drive.";
    case kErrorWriteProtect: return "The media is write protected.";
    // kErrorCrc, kErrorHandleDiskFull, kErrorAlreadyExists and kErrorDirectory have texts here
    // even though ErrnoToWin32 never yields them, so codes from other sources get a message as
    // well.
    case kErrorCrc: return "Data error (cyclic redundancy check).";
    case kErrorSeek: return "The drive cannot locate a specific area or track on the disk.";
    case kErrorSharingViolation:
        return "The process cannot access the file because it is being used by another process.";
    case kErrorLockViolation:
        return "The process cannot access the file because another process has locked a portion "
               "of the file.";
    case kErrorHandleDiskFull:
    case kErrorDiskFull: return "There is not enough space on the disk.";
    case kErrorFileExists: return "The file exists.";
    case kErrorInvalidParameter: return "The parameter is incorrect.";
    case kErrorBusy: return "The requested resource is in use.";
    case kErrorDirNotEmpty: return "The directory is not empty.";
    case kErrorAlreadyExists: return "Cannot create a file when that file already exists.";
    case kErrorFilenameExcedRange: return "The filename or extension is too long.";
    case kErrorFileTooLarge:
        return "The file size exceeds the limit allowed and cannot be saved.";
    case kErrorDirectory: return "The directory name is invalid.";
    case kErrorIoDevice:
        return "The request could not be performed because of an I/O device error.";
    case kErrorCantResolveFilename: return "The name of the file cannot be resolved by the system.";
    // Codes without a text give null, so callers must check the result before printing it.
    default: return nullptr;
    }
}

} // namespace kv_gen
