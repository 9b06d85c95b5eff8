// The safe save on its own: commit, abandon, and failures at each step.
#include "SaveFaults.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/SafeSave.h"

#include <gtest/gtest.h>

using namespace kv_gen;
using namespace kv_test;

namespace {
void Put(CSafeSave& save, const std::string& text) {
    save.GetFile().Write(text.data(), static_cast<unsigned>(text.size()));
}
std::vector<unsigned char> Text(const std::string& text) {
    return {text.begin(), text.end()};
}
} // namespace

// With an unnamed temporary nothing shows in the folder before the commit;
// a named one is short and hidden, and gone after the commit or abandon.
TEST(SafeSave, CommitReplacesTheTargetAndAbandonLeavesIt) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        SaveFaults fs;
        if (!unnamed)
            fs.unnamedErrno = EOPNOTSUPP;
        ScopedFileSystem scope(fs);
        TempDir dir;
        std::string path = (dir / "a.kvo");
        WriteBytes(path, Text("old"));
        {
            CSafeSave save;
            save.Begin(path.c_str());
            Put(save, "discarded");
            EXPECT_EQ(Names(dir).size(), unnamed ? 1u : 2u);
        } // the destructor abandons
        EXPECT_EQ(ReadBytes(path), Text("old"));
        EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});

        CSafeSave save;
        save.Begin(path.c_str());
        EXPECT_EQ(std::string(save.GetFile().GetFilePath()), path);
        if (unnamed)
            EXPECT_TRUE(save.GetTempName().empty());
        else
            EXPECT_EQ(save.GetTempName().find((dir / ".kv")), 0u);
        Put(save, "new");
        save.Commit();
        EXPECT_FALSE(save.IsActive());
        EXPECT_EQ(ReadBytes(path), Text("new"));
        EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
    }
}

TEST(SafeSave, TemporaryThatCannotBeCreatedNamesTheTarget) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    SaveFaults fs;
    ScopedFileSystem scope(fs);
    fs.tempOpenErrno = EACCES;
    CSafeSave save;
    try {
        save.Begin(path.c_str());
        FAIL() << "no exception";
    } catch (CException* e) {
        ExceptionPtr owned(e);
        auto* file = dynamic_cast<CFileException*>(e);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetCause(), kCauseAccessDenied);
        EXPECT_STREQ(file->GetFileName(), path.c_str());
    }
    EXPECT_FALSE(save.IsActive());
}

// The folder cannot be flushed after the rename: the new content is in place
// and the failure is still reported.
TEST(SafeSave, FailedFolderFlushIsReportedAfterTheRename) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteBytes(path, Text("old"));
    SaveFaults fs;
    ScopedFileSystem scope(fs);
    fs.syncDirErrno = EIO;
    CSafeSave save;
    save.Begin(path.c_str());
    Put(save, "new");
    try {
        save.Commit();
        FAIL() << "no exception";
    } catch (CException* e) {
        ExceptionPtr owned(e);
        EXPECT_NE(dynamic_cast<CFileException*>(e), nullptr);
    }
    EXPECT_EQ(ReadBytes(path), Text("new"));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
}

// A save handed its own file system uses it for every step, whatever file
// system is in force for the process (a save on another thread).
TEST(SafeSave, UsesTheFileSystemItIsHanded) {
    TempDir dir;
    std::string path = (dir / "a.kvo");
    WriteBytes(path, Text("old"));
    SaveFaults fs;
    fs.syncErrno = EIO;
    CSafeSave save(fs);
    save.Begin(path.c_str());
    Put(save, "new");
    EXPECT_THROW(
        try { save.Commit(); } catch (CException* e) {
            CException::Delete(e);
            throw std::runtime_error("flush failed");
        },
        std::runtime_error);
    EXPECT_EQ(ReadBytes(path), Text("old"));

    COutlineDB db;
    db.SetFileSystem(&fs);
    db.InitNewDatabase();
    db.Open((dir / "b.kvo").c_str(), CFile::kModeCreate | CFile::kModeWrite);
    db.WriteAllHeaders();
    db.WriteRows();
    EXPECT_THROW(
        try { db.Close(); } catch (CException* e) {
            CException::Delete(e);
            throw std::runtime_error("flush failed");
        },
        std::runtime_error);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.kvo"});
}
