/*
 * Checks the exception types: the descriptions and error numbers of CException and CDBException,
 * how CFileException turns a Win32-style OS code into a cause and a cause into a description, and
 * how ThrowErrno turns a POSIX errno into a Win32 code and throws a CFileException allocated with
 * new. Each exception, whether built here or caught by pointer, is held in an ExceptionPtr so the
 * test owns it.
 */
#include "kv_fileio/Exception.h"
#include "kv_fileio/OsError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace kv_gen;

namespace {

TEST(Exception, DescriptionsAndNumbers) {
    // A default-built exception has the generic text and kNoErrNumber, the value for "no error
    // number".
    ExceptionPtr plain(new CException);
    EXPECT_STREQ(plain->GetDescription(), "Unknown exception");
    EXPECT_EQ(plain->GetErrNumber(), kNoErrNumber);

    // The first argument selects the description from a table and the second is kept as the error
    // number, as the expectations below show.
    ExceptionPtr fromTable(new CException(11u, 10));
    EXPECT_STREQ(fromTable->GetDescription(), "Out of memory");
    EXPECT_EQ(fromTable->GetErrNumber(), 10u);

    // A missing entry gives an empty description, not "Unknown exception".
    ExceptionPtr missing(new CDBException(4242u, 1));
    EXPECT_STREQ(missing->GetDescription(), "");

    // The text constructor stores its own description and does not consult the table.
    ExceptionPtr text(new CDBException("own text", 3));
    EXPECT_STREQ(text->GetDescription(), "own text");
    // Passing null must return without effect; the test passes by not crashing.
    CException::Delete(nullptr); // null-safe
}

// Every Win32 code of the cause table maps to its cause; others are generic.
TEST(FileException, CauseTable) {
    // Each row lists a cause and every OS code expected to map to it. Cause 1 is the fallback:
    // codes with no entry, such as 100000 and -1, land there with the listed ones.
    const struct {
        int cause;
        std::vector<long> codes;
    } rows[] = {
        {0, {0}},
        {2, {2, 6, 18, 107}},
        {3, {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208,
             267}},
        {4, {4, 36, 68, 113}},
        {5, {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}},
        {6, {11, 26, 60, 66, 114, 182, 191, 193}},
        {7, {16, 145}},
        {8, {62}},
        {9, {24, 25, 27, 30, 131, 132}},
        {10, {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997}},
        {11, {32}},
        {12, {33, 108, 167}},
        {13, {39, 112}},
        {14, {38}},
        {1, {1, 7, 8, 31, 87, 223, 1117, 100000, -1}},
    };
    // The streamed code names the failing input, since one row covers many codes.
    for (const auto& row : rows)
        for (long code : row.codes)
            EXPECT_EQ(CFileException::OsErrorToException(code), row.cause) << "code " << code;
}

TEST(FileException, DescriptionPerCause) {
    // Named causes give fixed words, and causes outside the table, 15 and -1, give unknown. The
    // generic cause 1 takes its text from the system message for the OS code; a code with no
    // message gives text that begins with the failure notice.
    const struct {
        int cause;
        long osError;
        const char* description;
    } cases[] = {
        {0, 0, "none"},
        {2, 2, "fileNotFound"},
        {11, 32, "sharingViolation"},
        {14, 38, "endOfFile"},
        {15, 0, "unknown"},
        {-1, 0, "unknown"},
        {1, 87, "The parameter is incorrect."},
        {1, 0x4711, "FormatMessage failed on error 0x4711 for the following reason: "},
    };
    for (const auto& c : cases) {
        ExceptionPtr e(new CFileException(c.cause, c.osError, "f.kvo"));
        // strncmp over the expected length compares only a prefix, so the system-specific reason
        // that follows the failure notice is not checked.
        EXPECT_EQ(std::strncmp(e->GetDescription(), c.description, std::strlen(c.description)), 0)
            << e->GetDescription();
        // File exceptions carry no error number, whatever their cause.
        EXPECT_EQ(e->GetErrNumber(), kNoErrNumber);
    }
    // A null file name stays null rather than becoming an empty string.
    ExceptionPtr noName(new CFileException(2, 2, nullptr));
    EXPECT_EQ(static_cast<CFileException*>(noName.get())->GetFileName(), nullptr);
}

// POSIX errors reach their causes through their Win32 codes.
TEST(FileException, ErrnoThroughWin32ToCause) {
    // Each errno is checked twice: first through ErrnoToWin32 alone, then through ThrowErrno,
    // whose exception must take its cause from that Win32 code. For example, EEXIST gives 80 and
    // then cause 5.
    const struct {
        int err;
        long win32;
        int cause;
    } cases[] = {
        {ENOENT, 2, 2},  {ENOTDIR, 3, 3},   {EACCES, 5, 5},       {EPERM, 5, 5},
        {EMFILE, 4, 4},  {EWOULDBLOCK, 32, 11}, {ENOSPC, 112, 13}, {EDQUOT, 112, 13},
        {EEXIST, 80, 5}, {ENAMETOOLONG, 206, 3}, {ENOTEMPTY, 145, 7}, {EROFS, 19, 5},
        {ESPIPE, 25, 9}, {EIO, 1117, 1},    {EXDEV, 17, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrnoToWin32(c.err), c.win32) << std::strerror(c.err);
        // ThrowErrno must not return; reaching FAIL means nothing was thrown.
        try {
            ThrowErrno(c.err, "/tmp/y");
            FAIL();
        } catch (CFileException* e) {
            // Taking ownership at once releases the thrown object at the end of the catch block.
            ExceptionPtr owner(e);
            EXPECT_EQ(e->GetCause(), c.cause) << std::strerror(c.err);
            EXPECT_EQ(e->GetOsError(), c.win32);
            EXPECT_STREQ(e->GetFileName(), "/tmp/y");
        }
    }
    // A file in a folder that is not there: a bad path.
    try {
        // Because the parent folder is missing, ENOENT is reported as a bad path with OS code 3
        // rather than as file-not-found with 2. In the loop above /tmp exists, so ENOENT stays 2.
        ThrowErrno(ENOENT, "/no-such-folder/y");
    } catch (CFileException* e) {
        ExceptionPtr owner(e);
        EXPECT_EQ(e->GetCause(), kCauseBadPath);
        EXPECT_EQ(e->GetOsError(), 3);
    }
}

} // namespace
