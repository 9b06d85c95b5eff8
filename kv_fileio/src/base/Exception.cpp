/*
 * Builds the library's exception objects. Descriptions and file names are copied into arrays that
 * each object owns and frees. OS error codes are sorted into cause values through kCauseRows. The
 * throw helpers throw pointers to new objects, and catch sites release them with Delete.
 */
#include "kv_fileio/Exception.h"

#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OsError.h"
#include "kv_fileio/StringTable.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <cstring>

namespace kv_gen {
namespace {

// Copies the text including its NUL into a new[] array that the caller owns; a null text stays
// null.
char* CopyText(const char* text) {
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// The array is indexed directly by cause, so its order must follow the cause numbering from 0 up
// to kCauseEndOfFile.
constexpr const char* kCauseNames[] = {
    "none",        "generic",     "fileNotFound", "badPath",          "tooManyOpenFiles",
    "accessDenied", "invalidFile", "removeCurrentDir", "directoryFull", "badSeek",
    "hardIO",      "sharingViolation", "lockViolation", "diskFull", "endOfFile",
};

// Win32 code -> cause, as the cause table gives it. Codes not listed are generic.
struct CauseRow {
    int cause;
    std::initializer_list<long> codes;
};
const CauseRow kCauseRows[] = {
    {kCauseNone, {0}},
    {kCauseFileNotFound, {2, 6, 18, 107}},
    {kCauseBadPath, {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161,
                     206, 208, 267}},
    {kCauseTooManyOpenFiles, {4, 36, 68, 113}},
    {kCauseAccessDenied, {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}},
    {kCauseInvalidFile, {11, 26, 60, 66, 114, 182, 191, 193}},
    {kCauseRemoveCurrentDir, {16, 145}},
    {kCauseDirectoryFull, {62}},
    {kCauseBadSeek, {24, 25, 27, 30, 131, 132}},
    {kCauseHardIO, {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997}},
    {kCauseSharingViolation, {32}},
    {kCauseLockViolation, {33, 108, 167}},
    {kCauseDiskFull, {39, 112}},
    {kCauseEndOfFile, {38}},
};

} // namespace

CException::CException() = default;

CException::CException(const char* text, uint32_t errNumber)
    : m_description(CopyText(text)), m_errNumber(errNumber) {}

// A string id with no text gives an empty description rather than the "Unknown exception"
// fallback.
CException::CException(unsigned stringId, uint32_t errNumber) : m_errNumber(errNumber) {
    const char* text = LibraryStringText(stringId);
    m_description = CopyText(text != nullptr ? text : "");
}

CException::~CException() { delete[] m_description; }

const char* CException::GetDescription() const {
    return m_description != nullptr ? m_description : "Unknown exception";
}

// The copy is made before the old text is freed, so passing the object's own description in is
// handled.
void CException::SetDescription(const char* text) {
    char* copy = CopyText(text);
    delete[] m_description;
    m_description = copy;
}

// A generic cause takes the OS message text, or a fixed text with the code in hex when there is
// none. A listed cause takes its name from kCauseNames, and a cause out of range is described as
// "unknown".
CFileException::CFileException(int cause, long osError, const char* fileName)
    : m_cause(cause), m_osError(static_cast<int32_t>(osError)), m_fileName(CopyText(fileName)) {
    if (cause == kCauseGeneric) {
        if (const char* text = Win32MessageText(osError)) {
            SetDescription(text);
        } else {
            char buffer[512];
            std::snprintf(buffer, sizeof buffer,
                          "FormatMessage failed on error 0x%lx for the following reason: %s",
                          static_cast<unsigned long>(osError),
                          "The system cannot find message text for message number 0x13D in "
                          "the message file for System.");
            SetDescription(buffer);
        }
    } else if (cause >= 0 && cause <= kCauseEndOfFile) {
        SetDescription(kCauseNames[cause]);
    } else {
        SetDescription("unknown");
    }
}

CFileException::CFileException(int cause, long osError, const char* fileName,
                               const char* description)
    : m_cause(cause), m_osError(static_cast<int32_t>(osError)), m_fileName(CopyText(fileName)) {
    SetDescription(description);
}

CFileException::~CFileException() { delete[] m_fileName; }

// Returns the cause of the first row whose list holds the code: 32 gives kCauseSharingViolation,
// and an unlisted code such as 9999 gives kCauseGeneric.
int CFileException::OsErrorToException(long osError) {
    for (const CauseRow& row : kCauseRows)
        for (long code : row.codes)
            if (code == osError)
                return row.cause;
    return kCauseGeneric;
}

void _ThrowFileException(int cause, long osError, const char* fileName) {
    throw new CFileException(cause, osError, fileName);
}

void ThrowErrno(int err, const char* fileName) {
    long osError = ErrnoToWin32(err);
    // A missing folder is a bad path, not a missing file, as the user sees it.
    if (err == ENOENT && fileName != nullptr) {
        std::string_view path(fileName);
        size_t slash = path.find_last_of('/');
        // The folder is the part before the last '/': "/data/x.db" gives "/data", "/x" gives "/",
        // and a bare "x" gives ".".
        std::string folder(slash == std::string_view::npos ? "."
                                                           : path.substr(0, slash == 0 ? 1 : slash));
        struct stat st {};
        // When the folder itself cannot be found, the cause comes from kErrorPathNotFound's row
        // instead of the one for a missing file.
        if (CFileSystem::Current().Stat(folder.c_str(), &st) == -1)
            osError = kErrorPathNotFound;
    }
    _ThrowFileException(CFileException::OsErrorToException(osError), osError, fileName);
}

} // namespace kv_gen
