// What a safe save replaces: the file behind symbolic links, with its owner,
// group and mode; never a device, FIFO or folder; never an existing file when
// told not to; and what it leaves in the folder.
#include "PowerCutFileSystem.h"
#include "SaveFaults.h"

#include "kv_fileio/OsError.h"
#include "kv_fileio/SafeSave.h"
#include "kv_fileio/ShadowFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv_gen;
using namespace kv_test;

namespace {

void SaveText(const std::string& target, const std::string& text, bool noReplace = false) {
    CSafeSave save;
    save.Begin(target.c_str(), 0666, noReplace);
    save.GetFile().Write(text.data(), static_cast<unsigned>(text.size()));
    save.Commit();
}

std::string LinkText(const std::string& path) {
    char buffer[4096];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? "" : std::string(buffer, static_cast<size_t>(n));
}

// Both ways of writing the temporary: unnamed, and named where the file
// system has no unnamed files.
class SafeSaveTargetTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GetParam())
            m_fs.unnamedErrno = EOPNOTSUPP;
    }
    SaveFaults m_fs;
    ScopedFileSystem m_scope{m_fs};
    TempDir m_dir;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, SafeSaveTargetTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// The link stays a link with its text; the file it names gets the content.
TEST_P(SafeSaveTargetTest, SymbolicLinksAreFollowedAndKept) {
    std::filesystem::create_directory(m_dir / "real");
    std::filesystem::create_directory(m_dir / "links");
    struct Case {
        const char* name;
        const char* link;     // in links/
        const char* linkText; // what it points to
        const char* file;     // the file it stands for, under the test folder
    };
    const Case cases[] = {
        {"same folder, relative", "a.kvo", "b.kvo", "links/b.kvo"},
        {"other folder, relative", "c.kvo", "../real/c.kvo", "real/c.kvo"},
        {"other folder, absolute", "d.kvo", "", "real/d.kvo"},
        {"chain of two links", "e.kvo", "a.kvo", "links/b.kvo"},
        {"link to a missing file", "f.kvo", "../real/f.kvo", "real/f.kvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = *c.linkText != 0 ? c.linkText : m_dir / c.file;
        if (std::string(c.name) != "link to a missing file" && !m_dir.Exists(c.file))
            m_dir.Put(c.file, "old");
        ASSERT_EQ(::symlink(text.c_str(), (m_dir / "links/" + c.link).c_str()), 0);
        SaveText(m_dir / "links/" + c.link, c.name);
        EXPECT_EQ(LinkText(m_dir / "links/" + c.link), text);
        EXPECT_EQ(m_dir.Get(c.file), c.name);
    }
    // Nothing but the links and the files in either folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "links"), {}), 6);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "real"), {}), 3);
}

// Rewriting a shared file in place could leave it torn: the name saved to
// gets the new content atomically, and the other names keep the old file.
TEST_P(SafeSaveTargetTest, HardLinkedFileIsReplacedUnderTheNameSaved) {
    m_dir.Put("a.kvo", "old");
    ASSERT_EQ(::link((m_dir / "a.kvo").c_str(), (m_dir / "b.kvo").c_str()), 0);
    SaveText(m_dir / "a.kvo", "new");
    EXPECT_EQ(m_dir.Get("a.kvo"), "new");
    EXPECT_EQ(m_dir.Get("b.kvo"), "old");
}

TEST_P(SafeSaveTargetTest, OwnerGroupAndModeAreKept) {
    const mode_t oldMask = ::umask(077);
    const std::string path = m_dir.Put("a.kvo", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 2345), 0);
    }
    SaveText(path, "new");
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 2345u);
    }
    EXPECT_EQ(m_dir.Get("a.kvo"), "new");
}

// Refused before anything is written, with a message that says why; the
// entry stays what it was.
TEST_P(SafeSaveTargetTest, TargetsThatAreNotRegularFilesAreRefused) {
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(m_dir / "folder");
    ASSERT_EQ(::symlink("/dev/null", (m_dir / "device").c_str()), 0);
    struct Case {
        const char* name;
        const char* kind;
    };
    for (const Case& c :
         {Case{"fifo", "a FIFO"}, Case{"folder", "a folder"}, Case{"device", "a device"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir / c.name;
        for (unsigned flags : {CFile::kModeReadWrite, CFile::kModeCreate | CFile::kModeWrite}) {
            const int writesBefore = m_fs.writes;
            try {
                CShadowFile file;
                file.Open(path.c_str(), flags);
                file.Write("x", 1);
                file.Commit();
                ADD_FAILURE() << "no exception";
            } catch (CException* e) {
                ExceptionPtr owned(e);
                auto* file = dynamic_cast<CFileException*>(e);
                ASSERT_NE(file, nullptr);
                EXPECT_EQ(file->GetCause(), kCauseInvalidFile);
                EXPECT_NE(std::strstr(e->GetDescription(), c.kind), nullptr) << e->GetDescription();
                EXPECT_NE(std::strstr(e->GetDescription(), "not a regular file"), nullptr);
            }
            EXPECT_EQ(m_fs.writes, writesBefore);
        }
    }
    struct stat st {};
    ASSERT_EQ(::lstat((m_dir / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat((m_dir / "folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(LinkText(m_dir / "device"), "/dev/null");
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Names(m_dir).size(), 3u);
}

// A name of 246 bytes (the longest is 255) is saved like any other: the
// temporary's name does not grow with the target's.
TEST_P(SafeSaveTargetTest, LongestNamesCanBeSaved) {
    for (size_t length : {size_t{246}, size_t{255}}) {
        const std::string name = std::string(length - 4, 'n') + ".kvo";
        const std::string path = m_dir.Put(name, "old");
        CSafeSave save;
        save.Begin(path.c_str());
        EXPECT_LE(save.GetTempName().size(), m_dir.Path().size() + 40);
        save.GetFile().Write("new", 3);
        save.Commit();
        EXPECT_EQ(m_dir.Get(name), "new");
    }
    EXPECT_EQ(Names(m_dir).size(), 2u);
}

// The final step refuses a file of the target's name made after the save began.
TEST_P(SafeSaveTargetTest, NoReplaceRefusesAFileMadeMeanwhile) {
    const std::string path = m_dir / "new.kvo";
    CSafeSave save;
    save.Begin(path.c_str(), 0666, true);
    save.GetFile().Write("ours", 4);
    m_dir.Put("new.kvo", "theirs");
    try {
        save.Commit();
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        ExceptionPtr owned(e);
        auto* file = dynamic_cast<CFileException*>(e);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetOsError(), kErrorAlreadyExists);
    }
    EXPECT_EQ(m_dir.Get("new.kvo"), "theirs");
    EXPECT_EQ(Names(m_dir), std::vector<std::string>{"new.kvo"});
    // And an existing name is refused at the start.
    CSafeSave again;
    EXPECT_THROW(
        try { again.Begin(path.c_str(), 0666, true); } catch (CException* e) {
            CException::Delete(e);
            throw std::runtime_error("refused");
        },
        std::runtime_error);
}

// A folder that refuses the temporary: the message says the folder is not
// writable and names it.
TEST_P(SafeSaveTargetTest, FolderThatIsNotWritableIsNamed) {
    const std::string path = m_dir.Put("a.kvo", "old");
    m_fs.tempOpenErrno = EACCES;
    CSafeSave save;
    try {
        save.Begin(path.c_str());
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        ExceptionPtr owned(e);
        const std::string text = e->GetDescription();
        EXPECT_NE(text.find("\"" + m_dir.Path() + "\" is not writable"), std::string::npos) << text;
    }
    EXPECT_EQ(m_dir.Get("a.kvo"), "old");
}

// A save killed before its end leaves a named temporary; the next save into
// the folder removes it once its process is gone, and leaves the temporaries
// of live saves and every other name alone.
TEST(SafeSaveLeftovers, TemporariesOfDeadWritersAreRemoved) {
    TempDir dir;
    SaveFaults fs;
    fs.unnamedErrno = EOPNOTSUPP;
    ScopedFileSystem scope(fs);
    const std::string path = dir.Put("a.kvo", "old");
    dir.Put(".other.tmp", "not ours");
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        CSafeSave save;
        save.Begin(path.c_str());
        save.GetFile().Write("half", 4);
        ::_exit(0); // as if killed: nothing is abandoned
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(Names(dir).size(), 3u); // the file, the other name, the leftover

    CSafeSave live; // a save of this process in progress
    live.Begin((dir / "b.kvo").c_str());
    const std::string liveTemp = live.GetTempName().c_str();
    SaveText(path, "new");
    EXPECT_EQ(dir.Get("a.kvo"), "new");
    auto names = Names(dir);
    std::sort(names.begin(), names.end());
    const std::string liveName = liveTemp.substr(liveTemp.find_last_of('/') + 1);
    EXPECT_EQ(names, (std::vector<std::string>{liveName, ".other.tmp", "a.kvo"}));
    live.Abandon();
}

} // namespace
