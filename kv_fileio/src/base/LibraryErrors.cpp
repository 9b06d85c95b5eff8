/*
 * Throw helpers. Each throws a new heap-allocated exception whose description is the error's
 * StringOf text and whose number is the error itself; ThrowDBError throws a CDBException.
 */
#include "kv_fileio/LibraryErrors.h"

#include "kv_fileio/Exception.h"

namespace kv_gen {

void ThrowLibraryError(LibraryError error) {
    throw new CException(StringOf(error), error);
}

void ThrowDBError(LibraryError error) {
    throw new CDBException(StringOf(error), error);
}

void ThrowReadError() {
    ThrowLibraryError(kErrFileRead);
}

void ThrowWriteError() {
    ThrowLibraryError(kErrFileWrite);
}

void ThrowFileIOError() {
    ThrowLibraryError(kErrFileIO);
}

void ThrowOutOfMemory() {
    ThrowLibraryError(kErrOutOfMemory);
}

} // namespace kv_gen
