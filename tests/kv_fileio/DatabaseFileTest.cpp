// Databases on disk: round trips, updates of an existing file, and saves that
// fail part way and must leave the old file as it was.
#include "ByteBuilder.h"
#include "SaveFaults.h"
#include "TestDatabase.h"

#include "kv_fileio/OsError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kv_gen;
using namespace kv_test;

namespace {

// Flags for writing a new file, and for reading while keeping other writers out.
constexpr unsigned kCreateWrite = CFile::kModeCreate | CFile::kModeWrite;
constexpr unsigned kReadDenyWrite = CFile::kModeRead | CFile::kShareDenyWrite;

// Writes a new database with `count` records and the given counter.
void WriteNew(const std::string& path, uint32_t count, uint32_t counter = 1) {
    CTestDB db;
    db.InitNewDatabase();
    db.GetTestHeader()->SetCounter(counter);
    // Two ids go in as the database's extra rows, which the round trip reads back.
    db.Ids() = {10, 20};
    for (uint32_t i = 0; i < count; ++i)
        db.AppendRow(i + 1, ("item " + std::to_string(i + 1)).c_str());
    // Rows are built in memory before Open; headers and rows are then written, and Close completes
    // the file.
    db.Open(path.c_str(), kCreateWrite);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
}

// The rows' texts of a database file.
std::vector<std::string> Texts(const std::string& path) {
    CTestDB db;
    db.Open(path.c_str(), kReadDenyWrite);
    db.ReadHeader(kTestHeaderId);
    db.ReadRows();
    db.Close();
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i)
        texts.push_back(db.Row(i)->GetText());
    return texts;
}

// The update of every save test: read, drop two rows, change the next one
// (the file must hold at least three), rewrite.
void Update(const std::string& path) {
    CTestDB db;
    db.Open(path.c_str(), CFile::kModeReadWrite);
    db.ReadHeader(kTestHeaderId);
    db.ReadRows();
    // Deleting index 0 twice removes the first two rows, so Row(0) is then the third: of five
    // rows, 3, 4 and 5 remain.
    db.GetRecordset()->Delete(uint32_t{0});
    db.GetRecordset()->Delete(uint32_t{0});
    db.Row(0)->SetText("changed");
    db.GetTestHeader()->SetCounter(2);
    db.WriteHeader(kTestHeaderId);
    db.WriteRows();
    db.Close();
}

// Runs f and returns a thrown CException in an owning pointer, or null if nothing was thrown;
// other exception types pass through.
template <typename F> ExceptionPtr Catch(F f) {
    try {
        f();
    } catch (CException* e) {
        return ExceptionPtr(e);
    }
    return nullptr;
}

} // namespace

TEST(DatabaseFile, RoundTripReadsBackHeadersExtraRowsAndRecords) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 3, 41);
    CTestDB db;
    // Open reports success as 1.
    EXPECT_EQ(db.Open(path.c_str(), kReadDenyWrite), 1);
    ASSERT_TRUE(db.ReadHeader(kTestHeaderId));
    db.ReadRows();
    db.Close();
    EXPECT_EQ(db.GetTestHeader()->GetCounter(), 41u);
    EXPECT_EQ(db.Ids(), (std::vector<uint32_t>{10, 20}));
    ASSERT_EQ(db.GetRecordset()->getSize(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(db.Row(i)->GetId(), i + 1);
        EXPECT_EQ(db.Row(i)->GetIndex(), i);
        EXPECT_TRUE(db.Row(i)->IsFileRecord());
    }
    // Only the database is in the directory, so no temporary file is left.
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
}

// The update rewrites the test header and the rows; the conduit slot, which
// this program never reads, keeps its bytes, and the file ends after the
// last record even though it held more before.
TEST(DatabaseFile, UpdateKeepsTheConduitSlotAndCutsTheOldTail) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 5);
    std::vector<uint8_t> before = ReadBytes(path);
    // Fill the conduit slot (offset 24) as the conduit would.
    Bytes conduit = Bytes().slot(Bytes().tag(3, {0xC0, 0xDE}, 0), 255);
    std::copy(conduit.get().begin(), conduit.get().end(), before.begin() + 24);
    WriteBytes(path, before);

    Update(path);

    std::vector<uint8_t> after = ReadBytes(path);
    ASSERT_GT(after.size(), 24u + 255);
    EXPECT_TRUE(std::equal(conduit.get().begin(), conduit.get().end(), after.begin() + 24));
    EXPECT_EQ(Texts(path), (std::vector<std::string>{"changed", "item 4", "item 5"}));
    // Exactly the bytes a fresh write of the same content gives, apart from the conduit slot.
    std::string fresh = (dir / "fresh.kvo");
    {
        CTestDB db;
        db.InitNewDatabase();
        db.GetTestHeader()->SetCounter(2);
        db.Ids() = {10, 20};
        // The same rows the update leaves: ids 3, 4 and 5 with their texts.
        db.AppendRow(3, "changed");
        db.AppendRow(4, "item 4");
        db.AppendRow(5, "item 5");
        db.Open(fresh.c_str(), kCreateWrite);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Close();
    }
    std::vector<uint8_t> expected = ReadBytes(fresh);
    // The fresh file gets the same conduit slot, so the rest can be compared byte for byte.
    std::copy(conduit.get().begin(), conduit.get().end(), expected.begin() + 24);
    EXPECT_EQ(after, expected);
}

TEST(DatabaseFile, ReadRowSeesTheStoredRecordWhileTheUpdateIsPending) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 2);
    CTestDB db;
    db.Open(path.c_str(), CFile::kModeReadWrite);
    db.ReadRows();
    // The row's place in the file before any write.
    uint32_t stored = db.Row(1)->GetPos();
    db.Row(1)->SetText("new text");
    db.GetRecordset()->Delete(uint32_t{0});
    db.WriteRows();
    CTestRecord scratch;
    // After WriteRows, reading at the old position still returns the old text "item 2"; the file
    // holds only the new rows once Close has run.
    db.ReadRow(stored, scratch);
    EXPECT_EQ(scratch.GetText(), "item 2");
    db.Close();
    EXPECT_EQ(Texts(path), std::vector<std::string>{"new text"});
}

TEST(DatabaseFile, UpdateWithoutWritesLeavesTheFileItself) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 2);
    struct stat before {
    }, after{};
    ::stat(path.c_str(), &before);
    CTestDB db;
    db.Open(path.c_str(), CFile::kModeReadWrite);
    db.ReadRows();
    db.Close();
    ::stat(path.c_str(), &after);
    // The same inode shows the file was not replaced when nothing was written.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
}

TEST(DatabaseFile, ReplacedFileKeepsItsPermissionBits) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 5);
    // Update replaces the file, and the replacement must keep mode 0640.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Update(path);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(DatabaseFile, OpenForUpdateHoldsAnExclusiveLock) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 1);
    CTestDB writer;
    // The writer stays open for the whole test, so the reader's deny-write open meets its lock.
    writer.Open(path.c_str(), CFile::kModeReadWrite | CFile::kShareExclusive);
    CTestDB reader;
    ExceptionPtr e = Catch([&] { reader.Open(path.c_str(), kReadDenyWrite); });
    ASSERT_NE(e, nullptr);
    auto* file = dynamic_cast<CFileException*>(e.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetCause(), kCauseSharingViolation);
}

TEST(DatabaseFile, MissingFileForUpdateIsFileNotFoundAndCreatesNothing) {
    TempDir dir;
    CTestDB db;
    ExceptionPtr e = Catch([&] { db.Open((dir / "none.kvo").c_str(), CFile::kModeReadWrite); });
    ASSERT_NE(e, nullptr);
    auto* file = dynamic_cast<CFileException*>(e.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetCause(), kCauseFileNotFound);
    // Opening for update does not create a missing file.
    EXPECT_TRUE(Names(dir).empty());
}

TEST(DatabaseFile, FailedOpenLeavesTheObjectUsable) {
    TempDir dir;
    std::string bad = (dir / "bad.kvo");
    std::string good = (dir / "good.kvo");
    // Sixteen zero bytes are not a database, so Open fails; db must still close and open another
    // file.
    WriteBytes(bad, std::vector<uint8_t>(16, 0));
    WriteNew(good, 2);
    CTestDB db;
    ExceptionPtr e = Catch([&] { db.Open(bad.c_str(), CFile::kModeReadWrite); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetErrNumber(), 12u);
    db.Close();
    db.Open(good.c_str(), kReadDenyWrite);
    db.ReadRows();
    db.Close();
    EXPECT_EQ(db.GetRecordset()->getSize(), 2u);
    // The failed open wrote nothing to the bad file.
    EXPECT_EQ(ReadBytes(bad), std::vector<uint8_t>(16, 0));
}

TEST(DatabaseFile, DestroyedWhileUnwindingLeavesTheFileAsItWas) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteNew(path, 3);
    std::vector<uint8_t> before = ReadBytes(path);
    try {
        CTestDB db;
        db.Open(path.c_str(), CFile::kModeReadWrite);
        db.ReadRows();
        // Dropping every row and writing would empty the file, but the throw leaves before Close,
        // so the destructor must keep the old file.
        db.GetRecordset()->Free();
        db.WriteRows();
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
}

// Every write of the save fails in turn (no room, a short write, an I/O
// error): the old file stays byte for byte, no temporary is left, and the
// error is the file error of its cause. The last round fails nothing and saves.
TEST(DatabaseFile, SaveFailingAtAnyWriteLeavesTheOldFile) {
    struct Fault {
        int err;
        bool shortWrite;
        int cause;
    };
    // Failures tried: no space, no space with each write cut to 1000 bytes, and an I/O error
    // mapped to its file cause.
    for (Fault fault : {Fault{ENOSPC, false, kCauseDiskFull}, Fault{ENOSPC, true, kCauseDiskFull},
                        Fault{EIO, false, CFileException::OsErrorToException(kErrorIoDevice)}}) {
        for (bool create : {false, true}) {
            TempDir dir;
            std::string path = (dir / "a.kvo");
            // 300 rows make a save with enough writes for each of them to be failed in turn.
            WriteNew(path, 300);
            std::vector<uint8_t> before = ReadBytes(path);
            bool saved = false;
            // Round n fails the nth write, up to 100 rounds.
            for (int n = 1; !saved && n < 100; ++n) {
                SCOPED_TRACE("write " + std::to_string(n) + (create ? " create" : " update") +
                             (fault.shortWrite ? " short" : ""));
                ExceptionPtr e;
                {
                    SaveFaults fs;
                    ScopedFileSystem scope(fs);
                    fs.writeFailAt = n;
                    fs.writeErrno = fault.err;
                    fs.maxWrite = fault.shortWrite ? 1000 : 0;
                    e = Catch([&] {
                        if (create)
                            WriteNew(path, 2, 7);
                        else
                            Update(path);
                    });
                    // Fewer than n writes means the save finished before reaching the failing
                    // write, so it succeeded.
                    saved = fs.writes < n;
                }
                if (saved) {
                    EXPECT_EQ(e, nullptr);
                    break;
                }
                ASSERT_NE(e, nullptr);
                auto* file = dynamic_cast<CFileException*>(e.get());
                ASSERT_NE(file, nullptr) << e->GetDescription();
                EXPECT_EQ(file->GetCause(), fault.cause);
                // The error names the target path, not a temporary.
                EXPECT_STREQ(file->GetFileName(), path.c_str());
                EXPECT_EQ(ReadBytes(path), before);
                EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
            }
            ASSERT_TRUE(saved);
            // A create writes 2 rows; an update of 300 drops two, leaving 298.
            EXPECT_EQ(Texts(path).size(), create ? 2u : 298u);
            EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
        }
    }
}

TEST(DatabaseFile, FailedFlushOrRenameLeavesTheOldFile) {
    for (int step : {0, 1}) {
        TempDir dir;
        std::string path = (dir / "a.kvo");
        WriteNew(path, 5);
        std::vector<uint8_t> before = ReadBytes(path);
        ExceptionPtr e;
        {
            SaveFaults fs;
            ScopedFileSystem scope(fs);
            // Step 0 fails the flush, step 1 the rename.
            fs.syncErrno = step == 0 ? EIO : 0;
            fs.renameErrno = step == 1 ? EACCES : 0;
            e = Catch([&] { Update(path); });
        }
        ASSERT_NE(e, nullptr);
        if (step == 0) {
            EXPECT_EQ(e->GetErrNumber(), 8u); // "File IO write error"
        } else {
            auto* file = dynamic_cast<CFileException*>(e.get());
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->GetCause(), kCauseAccessDenied);
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
    }
}

TEST(DatabaseFile, FailedCreateOfANewFileLeavesNoFile) {
    TempDir dir;
    std::string path = (dir / "new.kvo");
    ExceptionPtr e;
    {
        SaveFaults fs;
        ScopedFileSystem scope(fs);
        // The very first write fails, so no file may exist afterwards.
        fs.writeFailAt = 1;
        e = Catch([&] { WriteNew(path, 2); });
    }
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Names(dir).empty());
}

// Records that straddle the read and write buffers, one larger than them, and
// an update that rewrites one header only, so that the rest of the new file is
// copied from the old one.
TEST(DatabaseFile, LargeRecordsSurviveAWriteAndAHeaderOnlyUpdate) {
    TempDir dir;
    std::string path = dir / "big.kvo";
    std::vector<std::string> texts;
    {
        CTestDB db;
        db.InitNewDatabase();
        for (uint32_t i = 0; i < 1500; ++i) {
            texts.push_back(
                std::string(i == 700 ? 70000 : i % 97, static_cast<char>('a' + i % 26)));
            db.AppendRow(i, texts.back().c_str());
        }
        db.Open(path.c_str(), kCreateWrite);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Close();
    }
    std::vector<uint8_t> before = ReadBytes(path);
    {
        CTestDB db;
        db.Open(path.c_str(), CFile::kModeReadWrite);
        ASSERT_TRUE(db.ReadHeader(kTestHeaderId));
        db.GetTestHeader()->SetCounter(9);
        // Only the test header is rewritten; the rest of the new file is copied from the old one.
        db.WriteHeader(kTestHeaderId);
        db.Close();
    }
    std::vector<uint8_t> after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // The conduit slot covers bytes 24 to 278, so the test header's slot starts at 279.
    size_t slot = 24 + 255; // the test header's slot
    // The bytes before the slot and after the header must match exactly.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + slot, before.begin()));
    EXPECT_TRUE(std::equal(after.begin() + slot + kTestHeaderSize, after.end(),
                           before.begin() + slot + kTestHeaderSize));
    std::vector<std::string> read = Texts(path);
    EXPECT_EQ(read, texts);
}
