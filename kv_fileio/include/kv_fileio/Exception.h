#pragma once

#include "kv_fileio/Export.h"

#include <cstdint>
#include <memory>

namespace kv_gen {

// Error number meaning "none".
inline constexpr uint32_t kNoErrNumber = 0xFFFFFFFF;

// Heap-allocated error object. Thrown as a pointer; the catcher destroys it
// with Delete(). Catch `CException*` to catch every kind.
class KV_FILEIO_API CException {
public:
    CException();
    CException(const char* text, uint32_t errNumber);
    // Takes the description from the library's string table; a missing
    // entry leaves it empty (not absent).
    CException(unsigned stringId, uint32_t errNumber);
    virtual ~CException();

    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // The description, or "Unknown exception" when there is none.
    const char* GetDescription() const;
    uint32_t GetErrNumber() const { return m_errNumber; }

    void Delete() { delete this; }
    // Null-safe form for catchers that may hold no exception.
    static void Delete(CException* e) { delete e; }

protected:
    void SetDescription(const char* text);

private:
    char* m_description = nullptr;
    uint32_t m_errNumber = kNoErrNumber;
};

// Marks errors in the structure of a database file.
class KV_FILEIO_API CDBException : public CException {
public:
    using CException::CException;
};

// Cause codes of CFileException.
enum FileCause : int32_t {
    kCauseNone = 0,
    kCauseGeneric = 1,
    kCauseFileNotFound = 2,
    kCauseBadPath = 3,
    kCauseTooManyOpenFiles = 4,
    kCauseAccessDenied = 5,
    kCauseInvalidFile = 6,
    kCauseRemoveCurrentDir = 7,
    kCauseDirectoryFull = 8,
    kCauseBadSeek = 9,
    kCauseHardIO = 10,
    kCauseSharingViolation = 11,
    kCauseLockViolation = 12,
    kCauseDiskFull = 13,
    kCauseEndOfFile = 14,
};

class KV_FILEIO_API CFileException : public CException {
public:
    // fileName may be null. Cause 1 (generic) takes the Win32 message text of
    // osError as its description; other causes their cause name.
    CFileException(int cause, long osError, const char* fileName);
    // With a sentence of its own for a failure that the cause's name would
    // not explain to the user.
    CFileException(int cause, long osError, const char* fileName, const char* description);
    ~CFileException() override;

    int GetCause() const { return m_cause; }
    long GetOsError() const { return m_osError; }
    // The file name involved, or null.
    const char* GetFileName() const { return m_fileName; }

    // Win32 error code -> cause code.
    static int OsErrorToException(long osError);

private:
    int32_t m_cause;
    int32_t m_osError;
    char* m_fileName = nullptr;
};

// Creates a CFileException on the heap and throws its pointer.
[[noreturn]] KV_FILEIO_API void _ThrowFileException(int cause, long osError, const char* fileName);

// Throws CFileException for a POSIX errno: the errno becomes its Win32 code,
// which decides the cause.
[[noreturn]] KV_FILEIO_API void ThrowErrno(int err, const char* fileName);

// Owns a caught exception at a boundary: `catch (CException* e) { ExceptionPtr p(e); ... }`.
struct ExceptionDeleter {
    void operator()(CException* e) const { CException::Delete(e); }
};
using ExceptionPtr = std::unique_ptr<CException, ExceptionDeleter>;

} // namespace kv_gen
