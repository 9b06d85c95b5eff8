#pragma once

#include "kv_fileio/Export.h"
#include "kv_fileio/StringTable.h"

namespace kv_gen {

// One thrower per kind of library error. Each throws a heap exception (caught
// as CException* and destroyed with Delete()) whose text is the error's
// string-table entry and whose number is the error.

// "File IO read error" (7): fewer bytes than a read needs, or a failed read.
[[noreturn]] KV_FILEIO_API void ThrowReadError();
// "File IO write error" (8).
[[noreturn]] KV_FILEIO_API void ThrowWriteError();
// A seek or position out of range (9).
[[noreturn]] KV_FILEIO_API void ThrowFileIOError();
// "Out of memory" (10).
[[noreturn]] KV_FILEIO_API void ThrowOutOfMemory();
// Any library error as a plain CException.
[[noreturn]] KV_FILEIO_API void ThrowLibraryError(LibraryError error);
// An error in the structure of a database file, thrown as CDBException so
// that callers can tell a damaged file from a failing disk.
[[noreturn]] KV_FILEIO_API void ThrowDBError(LibraryError error);

} // namespace kv_gen
