/*
 * Exercises CFile against a real temporary folder: opening under each mode combination, reading,
 * writing, seeking, resizing, adopting descriptors, and the static Remove, Rename, Move, Copy and
 * GetStatus calls. Each test builds its files with TempDir and runs the call under test through
 * Caught, which yields the thrown exception or null. AsFile narrows that exception to a
 * CFileException so the test can check its cause, OS error and file name. Faults the real file
 * system will not produce on demand come from a FaultyFileSystem installed by a ScopedFileSystem,
 * so setup steps done before the scope object exists run unfaulted.
 */
#include "CaughtException.h"
#include "FaultyFileSystem.h"
#include "TempDir.h"

#include "kv_fileio/File.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using kv_gen::CFile;
using kv_gen::CFileException;
using kv_gen::CFileStatus;
using kv_test::AsFile;
using kv_test::Caught;
using kv_test::FaultyFileSystem;
using kv_test::ScopedFileSystem;
using kv_test::TempDir;

namespace {

// Plain create-for-writing, shared by the open, write and copy tests below; per the table it
// truncates an existing file unless kModeNoTruncate is added.
constexpr unsigned kCreateWrite = CFile::kModeCreate | CFile::kModeWrite;

// How an open leaves an existing file "hello", or a missing one.
struct OpenCase {
    const char* what;
    bool exists;
    unsigned flags;
    // A nonzero cause is compared with the CFileException's GetCause.
    int cause;           // 0: the open succeeds
    const char* content; // after the open; null: the file must not exist
};

class FileOpen : public testing::TestWithParam<OpenCase> {};

// One run per OpenCase: an optional "hello" file is laid down, Open is tried, then both the
// object's state and what is left on disk are checked.
TEST_P(FileOpen, CreatesTruncatesOrRefuses) {
    const OpenCase& c = GetParam();
    TempDir dir;
    std::string path = dir / "f.dat";
    if (c.exists)
        dir.Put("f.dat", "hello");

    CFile file;
    // The EXPECT_EQ only runs when Open returns, so on a throw only the exception is checked; on
    // success Open must return 1.
    auto e = Caught([&] { EXPECT_EQ(file.Open(path.c_str(), c.flags), 1); });
    if (c.cause == 0) {
        // The streamed description is only evaluated when the assertion fails, so e is never
        // dereferenced when it is null.
        ASSERT_EQ(e, nullptr) << e->GetDescription();
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(std::string(file.GetFilePath()), path);
    } else {
        ASSERT_NE(AsFile(e), nullptr);
        EXPECT_EQ(AsFile(e)->GetCause(), c.cause);
        // The name exactly as given travels with the error.
        ASSERT_NE(AsFile(e)->GetFileName(), nullptr);
        // Compared against the exact string passed to Open, not a resolved or normalised path.
        EXPECT_STREQ(AsFile(e)->GetFileName(), path.c_str());
        EXPECT_FALSE(file.IsOpen());
    }
    // Close runs on the failed object too, so it must tolerate a file that never opened.
    file.Close();
    // A null expected content means the failed open must not have created the file, e.g. "missing
    // write" without kModeCreate.
    if (c.content == nullptr)
        EXPECT_FALSE(dir.Exists("f.dat"));
    else
        EXPECT_EQ(dir.Get("f.dat"), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileOpen,
    testing::Values(
        OpenCase{"missing read", false, CFile::kModeRead, kv_gen::kCauseFileNotFound, nullptr},
        OpenCase{"missing write", false, CFile::kModeWrite, kv_gen::kCauseFileNotFound, nullptr},
        OpenCase{"missing readwrite binary", false, CFile::kModeReadWrite | CFile::kTypeBinary,
                 kv_gen::kCauseFileNotFound, nullptr},
        OpenCase{"create missing", false, kCreateWrite, 0, ""},
        OpenCase{"create truncates", true, kCreateWrite, 0, ""},
        OpenCase{"no-truncate keeps", true, kCreateWrite | CFile::kModeNoTruncate, 0, "hello"},
        OpenCase{"no-truncate creates", false, kCreateWrite | CFile::kModeNoTruncate, 0, ""},
        OpenCase{"readwrite keeps", true, CFile::kModeReadWrite, 0, "hello"},
        OpenCase{"binary flag ignored", true, CFile::kModeRead | CFile::kTypeBinary, 0, "hello"},
        OpenCase{"load mode", true, CFile::kModeRead | CFile::kShareDenyWrite, 0, "hello"}),
    [](const testing::TestParamInfo<OpenCase>& info) {
        // Builds a gtest-legal name by turning every non-alphanumeric character into '_', so
        // "no-truncate keeps" becomes "no_truncate_keeps".
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(File, OpenFailureFromTheSystemCarriesMappedCause) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "keep");
    FaultyFileSystem fs;
    // The file exists and is writable; the denial comes only from the injected errno, which shows
    // the cause is mapped from errno rather than guessed from the path.
    fs.openErrno = EACCES;
    ScopedFileSystem scope(fs);

    CFile file;
    auto e = Caught([&] { file.Open(path.c_str(), kCreateWrite); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseAccessDenied);
    EXPECT_EQ(AsFile(e)->GetOsError(), 5);
    EXPECT_STREQ(AsFile(e)->GetFileName(), path.c_str());
    // For access denied the description is the cause's name, unlike the generic write failure
    // further down, whose description is the system message.
    EXPECT_STREQ(e->GetDescription(), "accessDenied");
    EXPECT_FALSE(file.IsOpen());
    // The failed create-for-writing must not have truncated the existing content.
    EXPECT_EQ(dir.Get("f.dat"), "keep");
}

TEST(File, OpenOfAFolderForWritingIsAccessDenied) {
    TempDir dir;
    CFile file;
    // Opening the folder itself, a path that exists but is not a regular file, gives access denied
    // rather than not found.
    auto e = Caught([&] { file.Open(dir.Path().c_str(), CFile::kModeReadWrite); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseAccessDenied);
}

TEST(File, WriteReadSeekRoundTrip) {
    TempDir dir;
    std::string path = dir / "f.dat";
    CFile file;
    file.Open(path.c_str(), CFile::kModeCreate | CFile::kModeReadWrite);
    EXPECT_EQ(file.Write("0123456789", 10), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    // Right after writing 10 bytes into an empty file the position equals the length, so IsEOF is
    // true.
    EXPECT_TRUE(file.IsEOF());

    // Seek returns the new absolute position: 10 - 4 = 6, then 6 - 2 = 4 relative to the current
    // position.
    EXPECT_EQ(file.Seek(-4, CFile::end), 6);
    EXPECT_EQ(file.Seek(-2, CFile::current), 4);
    char buf[3] = {};
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    // The length is read without moving the position.
    EXPECT_EQ(file.GetLength(), 10u);
    // After reading 3 bytes from 4 the position is 7, so IsEOF is now false.
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.SeekToEnd(), 10u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    // Reading 0 bytes is no error, even at the end.
    file.SeekToEnd();
    // A zero-byte read at the end must return 0 and not throw, unlike the short read tested next.
    EXPECT_EQ(file.Read(buf, 0), 0u);
}

TEST(File, ReadingMoreThanIsLeftIsAReadError) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "abcdef");
    CFile file;
    file.Open(path.c_str(), CFile::kModeRead);
    file.Seek(3, CFile::begin);
    char buf[4];
    // Only 3 bytes remain after offset 3, so asking for 4 throws instead of returning a short
    // count.
    auto e = Caught([&] { file.Read(buf, 4); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AsFile(e), nullptr); // a plain CException, not a file exception
    EXPECT_STREQ(e->GetDescription(), "File IO read error");
    // Reads that come up short and reads the system fails both report this same error number.
    EXPECT_EQ(e->GetErrNumber(), 7u);

    // The 3 bytes that were there are still readable in full.
    file.Seek(3, CFile::begin);
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "def");
}

TEST(File, FailingReadIsAReadError) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "abcdef");
    CFile file;
    file.Open(path.c_str(), CFile::kModeRead);
    FaultyFileSystem fs;
    // Installed after Open, so only the read sees the injected EIO.
    fs.readErrno = EIO;
    ScopedFileSystem scope(fs);
    char buf[2];
    auto e = Caught([&] { file.Read(buf, 2); });
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetDescription(), "File IO read error");
    EXPECT_EQ(e->GetErrNumber(), 7u);
}

TEST(File, SeekBeforeTheStartIsFileIOError) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "abc");
    CFile file;
    file.Open(path.c_str(), CFile::kModeRead);
    file.Seek(2, CFile::begin);
    auto e = Caught([&] { file.Seek(-1, CFile::begin); });
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetDescription(), "File IO");
    EXPECT_EQ(e->GetErrNumber(), 9u);
    // The rejected seek leaves the position where it was.
    EXPECT_EQ(file.GetPosition(), 2u);
}

// Write hands the seam what is left after every partial write, and maps the
// error of a failing one to its cause, with the file's path.
struct WriteCase {
    const char* what;
    size_t maxWrite;
    // 1-based index of the write call that fails; 0, like maxWrite 0, leaves writes unfaulted, as
    // in the "whole" case.
    int failAt;
    int err;
    // Makes the failing call report zero bytes written instead of an error, which Write treats as
    // a full disk.
    bool returnsZero;
    int cause; // 0: the write succeeds
    long osError;
    // Worked case "nospace_third": maxWrite 4 and failAt 3, so calls one and two land 4 + 4 = 8
    // bytes before the third fails.
    size_t landed; // bytes in the file afterwards
};

class FileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(FileWrite, LoopsOverShortWritesAndMapsErrors) {
    const WriteCase& c = GetParam();
    TempDir dir;
    std::string path = dir / "f.dat";
    const std::string data = "0123456789";
    CFile file;
    // Opened before the fault scope, so the open itself is unfaulted.
    file.Open(path.c_str(), kCreateWrite);

    FaultyFileSystem fs;
    fs.maxWrite = c.maxWrite;
    fs.writeFailAt = c.failAt;
    fs.writeErrno = c.err;
    fs.writeReturnsZero = c.returnsZero;
    {
        // The block limits the faults to the Write; Close and the content check after it run
        // against the real file system.
        ScopedFileSystem scope(fs);
        // Write must return the full 10 however many partial calls it takes; when it throws, this
        // expectation is skipped.
        auto e = Caught([&] { EXPECT_EQ(file.Write(data.data(), 10), 10u); });
        if (c.cause == 0) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(AsFile(e), nullptr);
            EXPECT_EQ(AsFile(e)->GetCause(), c.cause);
            EXPECT_EQ(AsFile(e)->GetOsError(), c.osError);
            ASSERT_NE(AsFile(e)->GetFileName(), nullptr);
            EXPECT_STREQ(AsFile(e)->GetFileName(), path.c_str());
        }
    }
    file.Close();
    // Compares the file with the first landed bytes of the data, e.g. "0123" for "zero_written".
    EXPECT_EQ(dir.Get("f.dat"), data.substr(0, c.landed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileWrite,
    testing::Values(WriteCase{"whole", 0, 0, 0, false, 0, 0, 10},
                    WriteCase{"three_at_a_time", 3, 0, 0, false, 0, 0, 10},
                    WriteCase{"one_at_a_time", 1, 0, 0, false, 0, 0, 10},
                    WriteCase{"nospace_first", 0, 1, ENOSPC, false, kv_gen::kCauseDiskFull, 112, 0},
                    WriteCase{"nospace_third", 4, 3, ENOSPC, false, kv_gen::kCauseDiskFull, 112, 8},
                    WriteCase{"quota", 0, 1, EDQUOT, false, kv_gen::kCauseDiskFull, 112, 0},
                    WriteCase{"zero_written", 4, 2, 0, true, kv_gen::kCauseDiskFull, 112, 4},
                    WriteCase{"io_error", 0, 1, EIO, false, kv_gen::kCauseGeneric, 1117, 0}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.what); });

TEST(File, GenericWriteErrorCarriesTheSystemMessage) {
    TempDir dir;
    std::string path = dir / "f.dat";
    CFile file;
    file.Open(path.c_str(), kCreateWrite);
    FaultyFileSystem fs;
    fs.writeFailAt = 1;
    fs.writeErrno = EIO;
    ScopedFileSystem scope(fs);
    auto e = Caught([&] { file.Write("x", 1); });
    ASSERT_NE(AsFile(e), nullptr);
    // A generic write failure carries the system's text for the errno as its description.
    EXPECT_STREQ(e->GetDescription(),
                 "The request could not be performed because of an I/O device error.");
}

TEST(File, FlushFailureIsAWriteError) {
    TempDir dir;
    std::string path = dir / "f.dat";
    CFile file;
    file.Open(path.c_str(), kCreateWrite);
    file.Write("abc", 3);
    // The sync fault is installed only after this call, so the first flush must succeed silently.
    file.Flush(); // a healthy flush says nothing

    FaultyFileSystem fs;
    fs.syncErrno = EIO;
    ScopedFileSystem scope(fs);
    auto e = Caught([&] { file.Flush(); });
    ASSERT_NE(e, nullptr);
    // Like the read failures, a failed flush throws a plain exception rather than a
    // CFileException.
    EXPECT_EQ(AsFile(e), nullptr);
    EXPECT_STREQ(e->GetDescription(), "File IO write error");
    EXPECT_EQ(e->GetErrNumber(), 8u);
}

TEST(File, SetLengthShrinksAndGrowsAndMovesThePosition) {
    TempDir dir;
    std::string path = dir / "f.dat";
    CFile file;
    file.Open(path.c_str(), CFile::kModeCreate | CFile::kModeReadWrite);
    file.Write("0123456789", 10);

    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    // SetLength leaves the position at the new length whether it shrinks or grows the file.
    EXPECT_EQ(file.GetPosition(), 4u);
    file.SetLength(6);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);
    file.Close();
    // Growing from 4 to 6 fills the new bytes with zeros.
    EXPECT_EQ(dir.Get("f.dat"), std::string("0123\0\0", 6));
}

TEST(File, SetLengthFailureIsAFileException) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "0123456789");
    CFile file;
    file.Open(path.c_str(), CFile::kModeReadWrite);
    FaultyFileSystem fs;
    fs.truncateErrno = EACCES;
    ScopedFileSystem scope(fs);
    auto e = Caught([&] { file.SetLength(2); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseAccessDenied);
    EXPECT_EQ(AsFile(e)->GetOsError(), 5);
    // GetLength after the failed truncate shows the file still holds all 10 bytes.
    EXPECT_EQ(file.GetLength(), 10u);
}

TEST(File, AttachAdoptsAndDetachForgetsTheDescriptor) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "abcdef");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_NE(fd, -1);
    // The descriptor is moved to offset 4 first so the check below can show that Attach rewinds
    // it.
    ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
    {
        CFile file;
        file.Attach(fd);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetFileHandle(), fd);
        EXPECT_EQ(file.GetPosition(), 0u); // attach seeks to the start
        EXPECT_EQ(file.Detach(), fd);
        EXPECT_FALSE(file.IsOpen());
    } // the destructor must not close what was detached
    char c = 0;
    // Reading after the CFile is gone proves the descriptor is still open and was left at offset
    // 0.
    EXPECT_EQ(::read(fd, &c, 1), 1);
    EXPECT_EQ(c, 'a');
    ::close(fd);
}

TEST(File, RemoveDeletesAndReportsAMissingFile) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "x");
    CFile::Remove(path.c_str());
    EXPECT_FALSE(dir.Exists("f.dat"));

    auto e = Caught([&] { CFile::Remove(path.c_str()); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseFileNotFound);
    EXPECT_EQ(AsFile(e)->GetOsError(), 2);
    // Unlike Open, Remove's exception carries no file name.
    EXPECT_EQ(AsFile(e)->GetFileName(), nullptr);
}

TEST(File, RenameMovesTheFile) {
    TempDir dir;
    std::string from = dir.Put("a", "content");
    CFile::Rename(from.c_str(), (dir / "b").c_str());
    EXPECT_FALSE(dir.Exists("a"));
    EXPECT_EQ(dir.Get("b"), "content");
}

TEST(File, RenameOntoAnExistingFileFailsAndLeavesBoth) {
    TempDir dir;
    std::string from = dir.Put("a", "new");
    std::string to = dir.Put("b", "old");
    auto e = Caught([&] { CFile::Rename(from.c_str(), to.c_str()); });
    ASSERT_NE(AsFile(e), nullptr);
    // Rename does not overwrite an existing target; both files keep their content, as checked
    // below.
    EXPECT_EQ(AsFile(e)->GetOsError(), 183); // already exists
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseAccessDenied);
    EXPECT_EQ(AsFile(e)->GetFileName(), nullptr);
    EXPECT_EQ(dir.Get("a"), "new");
    EXPECT_EQ(dir.Get("b"), "old");

    // Move is the same operation.
    auto moved = Caught([&] { CFile::Move(from.c_str(), to.c_str()); });
    ASSERT_NE(AsFile(moved), nullptr);
    EXPECT_EQ(AsFile(moved)->GetOsError(), 183);
}

TEST(File, RenameReportsMissingSourceAndRefusal) {
    TempDir dir;
    auto missing = Caught([&] { CFile::Rename((dir / "none").c_str(), (dir / "b").c_str()); });
    ASSERT_NE(AsFile(missing), nullptr);
    EXPECT_EQ(AsFile(missing)->GetCause(), kv_gen::kCauseFileNotFound);

    std::string from = dir.Put("a", "x");
    FaultyFileSystem fs;
    fs.renameErrno = EACCES;
    ScopedFileSystem scope(fs);
    auto refused = Caught([&] { CFile::Rename(from.c_str(), (dir / "b").c_str()); });
    ASSERT_NE(AsFile(refused), nullptr);
    EXPECT_EQ(AsFile(refused)->GetCause(), kv_gen::kCauseAccessDenied);
    EXPECT_EQ(AsFile(refused)->GetOsError(), 5);
    EXPECT_TRUE(dir.Exists("a"));
    // The refused rename leaves the source in place and creates no target.
    EXPECT_FALSE(dir.Exists("b"));
}

TEST(File, RenameAcrossFileSystemsCopiesThenRemoves) {
    TempDir dir;
    std::string from = dir.Put("a", "moved bytes");
    FaultyFileSystem fs;
    // Forcing the cross-device errno makes Rename fall back to copying the file and removing the
    // source, so the result must look like a plain move.
    fs.renameErrno = EXDEV; // as if the target sat on another device
    ScopedFileSystem scope(fs);
    CFile::Rename(from.c_str(), (dir / "b").c_str());
    EXPECT_FALSE(dir.Exists("a"));
    EXPECT_EQ(dir.Get("b"), "moved bytes");
}

TEST(File, CopyCopiesBytesAndMode) {
    TempDir dir;
    std::string big(200000, '\0'); // more than one copy buffer
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    std::string from = dir.Put("a", big);
    // A non-default mode on the source lets the check below prove Copy carries the permission bits
    // over.
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    CFile::Copy(from.c_str(), (dir / "b").c_str());
    EXPECT_EQ(dir.Get("b"), big);
    EXPECT_EQ(dir.Get("a"), big);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(File, CopyOntoAnExistingFileFailsAndLeavesIt) {
    TempDir dir;
    std::string from = dir.Put("a", "new");
    std::string to = dir.Put("b", "old");
    auto e = Caught([&] { CFile::Copy(from.c_str(), to.c_str()); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseAccessDenied);
    // Copy refuses an existing target, with access denied and this OS error, and leaves the old
    // bytes.
    EXPECT_EQ(AsFile(e)->GetOsError(), 80); // the file exists
    EXPECT_EQ(dir.Get("b"), "old");
}

TEST(File, CopyOfAMissingFileCreatesNothing) {
    TempDir dir;
    auto e = Caught([&] { CFile::Copy((dir / "none").c_str(), (dir / "b").c_str()); });
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseFileNotFound);
    // Failing on the missing source must not leave an empty target file behind.
    EXPECT_FALSE(dir.Exists("b"));
}

// A copy that fails part-way leaves no half copy behind.
TEST(File, FailedCopyLeavesNoTarget) {
    struct Fault {
        int failAt;
        int err;
        bool failSync;
    } faults[] = {{1, ENOSPC, false}, {3, ENOSPC, false}, {2, EIO, false}, {0, 0, true}};
    for (const Fault& f : faults) {
        SCOPED_TRACE(testing::Message() << "failAt " << f.failAt << " sync " << f.failSync);
        TempDir dir;
        std::string big(150000, 'q');
        std::string from = dir.Put("a", big);
        FaultyFileSystem fs;
        // With writes capped at 40000 bytes, copying 150000 bytes takes at least four write calls,
        // so a fault at call 1, 2 or 3 strikes part-way through.
        fs.maxWrite = 40000; // several writes per copy
        fs.writeFailAt = f.failAt;
        fs.writeErrno = f.err;
        fs.syncErrno = f.failSync ? EIO : 0;
        ScopedFileSystem scope(fs);
        auto e = Caught([&] { CFile::Copy(from.c_str(), (dir / "b").c_str()); });
        ASSERT_NE(AsFile(e), nullptr);
        // Only the disk-full runs check the cause; every run demands a CFileException.
        if (f.err == ENOSPC) {
            EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseDiskFull);
        }
        // Whatever failed, the partial target is gone and the source is untouched.
        EXPECT_FALSE(dir.Exists("b"));
        EXPECT_EQ(dir.Get("a"), big);
    }
}

TEST(File, GetStatusOfAFileAndAFolder) {
    TempDir dir;
    std::string path = dir.Put("data.bin", "12345");
    // Fixed access and modification times in seconds let the test compare GetStatus against exact
    // values.
    struct timeval times[2] = {{1000000000, 0}, {1200000000, 0}}; // access, modification
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
    char resolved[PATH_MAX];
    // The full name in the status is compared with the path after realpath resolves it.
    ASSERT_NE(::realpath(path.c_str(), resolved), nullptr);

    CFileStatus byName;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), byName));
    EXPECT_EQ(byName.m_size, 5u);
    EXPECT_EQ(byName.m_mtime.GetTime(), 1200000000);
    EXPECT_EQ(byName.m_atime.GetTime(), 1000000000);
    EXPECT_EQ(std::string(byName.m_szFullName), resolved);
    EXPECT_EQ(byName.m_attribute & kv_gen::kAttrDirectory, 0);
    EXPECT_EQ(byName.m_attribute & kv_gen::kAttrReadOnly, 0);

    CFile file;
    file.Open(path.c_str(), CFile::kModeRead);
    CFileStatus open;
    ASSERT_TRUE(file.GetStatus(open));
    EXPECT_EQ(open.m_size, 5u);
    // The status of an open file must agree with the by-name status of the same path.
    EXPECT_EQ(open.m_mtime, byName.m_mtime);
    EXPECT_EQ(std::string(open.m_szFullName), resolved);

    // The read-only bit follows the owner's write permission, root or not.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CFileStatus readOnly;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), readOnly));
    EXPECT_NE(readOnly.m_attribute & kv_gen::kAttrReadOnly, 0);

    CFileStatus folder;
    ASSERT_TRUE(CFile::GetStatus(dir.Path().c_str(), folder));
    EXPECT_NE(folder.m_attribute & kv_gen::kAttrDirectory, 0);

    CFileStatus none;
    // A missing path and a never-opened CFile both make GetStatus return false instead of
    // throwing.
    EXPECT_FALSE(CFile::GetStatus((dir / "none").c_str(), none));
    CFile closed;
    EXPECT_FALSE(closed.GetStatus(none));
}

} // namespace
