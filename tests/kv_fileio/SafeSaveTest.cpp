// The safe save on its own: commit, abandon, and failures at each step.
#include "FaultyFileSystem.h"
#include "TempDir.h"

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

TEST(SafeSave, CommitReplacesTheTargetAndAbandonLeavesIt) {
    TempDir dir;
    std::string path = dir.Path("a.kvo");
    WriteAll(path, Text("old"));
    {
        CSafeSave save;
        save.Begin(path.c_str());
        Put(save, "discarded");
        EXPECT_EQ(dir.Names().size(), 2u);
    } // the destructor abandons
    EXPECT_EQ(ReadAll(path), Text("old"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.kvo"});

    CSafeSave save;
    save.Begin(path.c_str());
    EXPECT_EQ(save.GetFile().GetFilePath(), path);
    EXPECT_EQ(save.GetTempName().find(dir.Path(".a.kvo.")), 0u);
    Put(save, "new");
    save.Commit();
    EXPECT_FALSE(save.IsActive());
    EXPECT_EQ(ReadAll(path), Text("new"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.kvo"});
}

TEST(SafeSave, TemporaryThatCannotBeCreatedNamesTheTarget) {
    TempDir dir;
    std::string path = dir.Path("a.kvo");
    CFaultyFileSystem fs;
    fs.failOpenContaining = ".tmp";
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
    std::string path = dir.Path("a.kvo");
    WriteAll(path, Text("old"));
    CFaultyFileSystem fs;
    fs.failSyncDir = true;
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
    EXPECT_EQ(ReadAll(path), Text("new"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.kvo"});
}
