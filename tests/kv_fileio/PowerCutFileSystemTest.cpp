// The power-cut model finds the faults it is there to find: an in-place
// rewrite, a rename of a file never flushed, and a rename the folder never
// recorded.
#include "PowerCutFileSystem.h"
#include "SaveFaults.h"

#include "kv_fileio/SafeSave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>

using namespace kv_test;

namespace {

// Every content `name` may have after a cut at any step ("-" for absent).
std::set<std::string> Outcomes(const PowerCutFileSystem& fs, const std::string& name) {
    std::set<std::string> seen;
    for (size_t step = 0; step <= fs.Steps(); ++step)
        for (const auto& state : fs.StatesAfterCut(step))
            seen.insert(state.count(name) != 0 ? state.at(name) : "-");
    return seen;
}

void WriteAll(kv_gen::CFileSystem& fs, int fd, const std::string& text) {
    ASSERT_EQ(fs.Write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(PowerCutFileSystem, InPlaceRewriteCanBeTorn) {
    TempDir dir;
    dir.Put("a", "old content");
    PowerCutFileSystem fs(dir.Path());
    int fd = fs.Open((dir / "a").c_str(), O_RDWR, 0);
    ASSERT_NE(fd, -1);
    ASSERT_EQ(fs.Truncate(fd, 0), 0);
    WriteAll(fs, fd, "new ");
    WriteAll(fs, fd, "content");
    ASSERT_EQ(fs.Sync(fd), 0);
    fs.Close(fd);
    EXPECT_EQ(Outcomes(fs, "a"), (std::set<std::string>{"old content", "", "new ", "new content"}));
}

TEST(PowerCutFileSystem, RenameOfAnUnflushedFileCanLeaveItEmpty) {
    TempDir dir;
    dir.Put("a", "old");
    PowerCutFileSystem fs(dir.Path());
    int fd = fs.Open((dir / "t").c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    WriteAll(fs, fd, "new");
    fs.Close(fd);
    ASSERT_EQ(fs.Rename((dir / "t").c_str(), (dir / "a").c_str()), 0);
    ASSERT_EQ(fs.SyncDir(dir.Path().c_str()), 0);
    EXPECT_EQ(Outcomes(fs, "a"), (std::set<std::string>{"old", "", "new"}));
}

TEST(PowerCutFileSystem, RenameWithoutFolderFlushCanBeUndone) {
    TempDir dir;
    dir.Put("a", "old");
    PowerCutFileSystem fs(dir.Path());
    int fd = fs.Open((dir / "t").c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    WriteAll(fs, fd, "new");
    ASSERT_EQ(fs.Sync(fd), 0);
    fs.Close(fd);
    ASSERT_EQ(fs.Rename((dir / "t").c_str(), (dir / "a").c_str()), 0);
    const auto last = fs.StatesAfterCut(fs.Steps());
    std::set<std::string> outcomes;
    for (const auto& state : last)
        outcomes.insert(state.at("a"));
    EXPECT_EQ(outcomes, (std::set<std::string>{"old", "new"}));
}

// The safe save: only ever the old or the new content, whichever temporary.
TEST(PowerCutFileSystem, SafeSaveIsWhole) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TempDir dir;
        dir.Put("a", "old");
        struct Recorder : PowerCutFileSystem {
            using PowerCutFileSystem::PowerCutFileSystem;
            bool unnamed = true;
            int OpenUnnamed(const char* folder, mode_t mode) override {
                if (unnamed)
                    return PowerCutFileSystem::OpenUnnamed(folder, mode);
                errno = EOPNOTSUPP;
                return -1;
            }
        } fs(dir.Path());
        fs.unnamed = unnamed;
        kv_gen::CSafeSave save(fs); // handed over: the process-wide one stays POSIX
        save.Begin((dir / "a").c_str());
        save.GetFile().Write("new", 3);
        save.Commit();
        EXPECT_EQ(dir.Get("a"), "new");
        EXPECT_EQ(Outcomes(fs, "a"), (std::set<std::string>{"old", "new"}));
    }
}

} // namespace
