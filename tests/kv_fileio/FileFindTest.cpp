/*
 * Exercises CFileFind against a temporary folder of six files and one subfolder. It covers
 * wildcard matching that ignores case and the loop in which FindFile only opens a search. Each
 * FindNextFileA then makes the next entry current and returns whether another follows. It also
 * covers the path, title, attribute and time queries on the current entry, and searching the
 * working folder when the pattern is null. The expected lists follow the order the search returns,
 * byte order, so dot entries and uppercase names come first.
 */
#include "TempDir.h"

#include "kv_fileio/FileFind.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using kv_gen::CFileFind;
using kv_gen::CTime;
using kv_test::TempDir;

namespace {

// A folder with files of several shapes of name, and one subfolder.
class FileFindTest : public testing::Test {
protected:
    // Each file's content is its own name, so its length equals the name's length: gamma holds 5
    // bytes.
    void SetUp() override {
        for (const char* name :
             {"alpha.txt", "Beta.TXT", "gamma", "delta.md", "archive.tar.gz", ".hidden"})
            dir.Put(name, name);
        // The subfolder gives the patterns a directory entry; ASSERT stops the test if it cannot
        // be made.
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    }

    // Every name a search finds, in the FindFile / FindNextFileA loop.
    std::vector<std::string> Names(const std::string& pattern) {
        std::vector<std::string> names;
        CFileFind find;
        bool more = find.FindFile(pattern.c_str());
        // The step comes before each read because FindFile leaves no entry current. The loop runs
        // while the previous step reported more, so the last entry is still read after the step
        // that returns false.
        while (more) {
            more = find.FindNextFileA();
            names.push_back(find.GetFileName());
        }
        return names;
    }

    // gtest builds a new fixture for each test, so every test gets its own folder.
    TempDir dir;
};

TEST_F(FileFindTest, PatternsSelectNames) {
    using V = std::vector<std::string>;
    // Names are compared without regard to case, so *.txt and *.TXT match the same two files. The
    // second dot in archive.tar.gz still lets *.gz match its end.
    const struct {
        const char* pattern;
        V names;
    } cases[] = {
        {"*.txt", {"Beta.TXT", "alpha.txt"}}, // case-insensitive
        {"*.TXT", {"Beta.TXT", "alpha.txt"}},
        {"?amma", {"gamma"}},
        {"*ta.*", {"Beta.TXT", "delta.md"}},
        {"?ETA.*", {"Beta.TXT"}},
        {"a*", {"alpha.txt", "archive.tar.gz"}},
        {"*.gz", {"archive.tar.gz"}},
        {"*.*",
         {".", "..", ".hidden", "Beta.TXT", "alpha.txt", "archive.tar.gz", "delta.md", "gamma",
          "sub"}}, // names without dots too
        {"*",
         {".", "..", ".hidden", "Beta.TXT", "alpha.txt", "archive.tar.gz", "delta.md", "gamma",
          "sub"}},
        {"gamma", {"gamma"}}, // a plain name asks whether it exists
        {"*.zip", {}},
        {"missing", {}},
    };
    // SCOPED_TRACE labels any failure with the pattern that caused it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Names(dir / c.pattern), c.names);
    }
}

// A pattern under a missing folder fails just like no match. After a failed FindFile there is no
// entry: stepping returns false and the name stays empty.
TEST_F(FileFindTest, NoMatchReturnsFalse) {
    CFileFind find;
    EXPECT_FALSE(find.FindFile((dir / "*.zip").c_str()));
    EXPECT_FALSE(find.FindFile((dir / "nosuchfolder/*").c_str()));
    EXPECT_FALSE(find.FindFile((dir / "nosuchfolder/file").c_str()));
    EXPECT_FALSE(find.FindNextFileA());
    EXPECT_EQ(std::string(find.GetFileName()), "");
}

TEST_F(FileFindTest, OneMatchIsReachedByOneStep) {
    CFileFind find;
    ASSERT_TRUE(find.FindFile((dir / "gamma").c_str()));
    EXPECT_EQ(std::string(find.GetFileName()), ""); // nothing current before the first step
    EXPECT_FALSE(find.FindNextFileA());             // no further entry follows
    EXPECT_EQ(std::string(find.GetFileName()), "gamma");
    EXPECT_EQ(find.GetLength(), 5u);
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_FALSE(find.IsDots());
    // Close clears the current entry, so the name reads as empty again.
    find.Close();
    EXPECT_EQ(std::string(find.GetFileName()), "");
}

// The dot entries count as directories. Only .hidden reports as hidden; . and .. do not, though
// they also start with a dot.
TEST_F(FileFindTest, DotsAreFoundAsDirectories) {
    CFileFind find;
    bool more = find.FindFile((dir / "*").c_str());
    int dots = 0;
    while (more) {
        more = find.FindNextFileA();
        std::string name = find.GetFileName();
        SCOPED_TRACE(name);
        bool isDots = name == "." || name == "..";
        EXPECT_EQ(find.IsDots(), isDots);
        EXPECT_EQ(find.IsDirectory(), isDots || name == "sub");
        EXPECT_EQ(find.IsHidden(), name == ".hidden");
        dots += isDots;
    }
    // Exactly two dot entries: . and ..
    EXPECT_EQ(dots, 2);
}

// The root is the pattern's folder part and the file path joins root and name. The title drops
// only the last extension, so archive.tar.gz gives archive.tar.
TEST_F(FileFindTest, PathsTitlesAndRoot) {
    const struct {
        std::string pattern;
        std::string root;
        std::string path;
        std::string title;
    } cases[] = {
        {dir / "alpha.txt", dir.Path(), dir / "alpha.txt", "alpha"},
        {dir / "archive.t*", dir.Path(), dir / "archive.tar.gz", "archive.tar"},
        {dir / "gam?a", dir.Path(), dir / "gamma", "gamma"},
        // A root that already ends with '/' gets no second one.
        {dir.Path() + "//sub", dir.Path() + "/", dir / "sub", "sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        CFileFind find;
        ASSERT_TRUE(find.FindFile(c.pattern.c_str()));
        find.FindNextFileA();
        EXPECT_EQ(std::string(find.GetRoot()), c.root);
        EXPECT_EQ(std::string(find.GetFilePath()), c.path);
        EXPECT_EQ(std::string(find.GetFileTitle()), c.title);
    }

    // An entry of the file system's root: "/" and the name, one slash.
    std::string first = dir.Path().substr(1, dir.Path().find('/', 1) - 1);
    CFileFind top;
    ASSERT_TRUE(top.FindFile(("/" + first).c_str()));
    top.FindNextFileA();
    EXPECT_EQ(std::string(top.GetRoot()), "/");
    EXPECT_EQ(std::string(top.GetFilePath()), "/" + first);
    EXPECT_TRUE(top.IsDirectory());
}

TEST_F(FileFindTest, NullPatternSearchesTheCurrentFolder) {
    // The working folder is saved so it can be restored after the search with a null pattern.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    std::vector<std::string> names;
    {
        CFileFind find;
        bool more = find.FindFile(nullptr);
        while (more) {
            more = find.FindNextFileA();
            names.push_back(find.GetFileName());
            EXPECT_EQ(std::string(find.GetFilePath()), names.back()); // no root to join
        }
    }
    ASSERT_EQ(::chdir(previous), 0);
    // A null pattern must list the same entries, in the same order, as *.* in that folder.
    EXPECT_EQ(names, Names(dir / "*.*"));
}

TEST_F(FileFindTest, FolderTestAndTimes) {
    // utimes takes access time then modification time, in seconds. Creation time cannot be set
    // this way, so only that it is non-zero is checked.
    struct timeval times[2] = {{1100000000, 0}, {1300000000, 0}}; // access, modification
    ASSERT_EQ(::utimes((dir / "gamma").c_str(), times), 0);
    CFileFind find;
    ASSERT_TRUE(find.FindFile((dir / "gamma").c_str()));
    find.FindNextFileA();
    CTime written, accessed, created;
    ASSERT_TRUE(find.GetLastWriteTime(written));
    ASSERT_TRUE(find.GetLastAccessTime(accessed));
    ASSERT_TRUE(find.GetCreationTime(created));
    EXPECT_EQ(written.GetTime(), 1300000000);
    EXPECT_EQ(accessed.GetTime(), 1100000000);
    EXPECT_NE(created.GetTime(), 0);
    // A regular file here reports the archive attribute and is not read-only.
    EXPECT_TRUE(find.IsArchived());
    EXPECT_FALSE(find.IsReadOnly());

    // How the program asks whether a folder exists.
    CFileFind folder;
    ASSERT_TRUE(folder.FindFile((dir / "sub").c_str()));
    folder.FindNextFileA();
    EXPECT_TRUE(folder.IsDirectory());
    // A mask that includes the directory bit matches the folder even with the read-only bit added;
    // the archive bit alone does not.
    EXPECT_TRUE(folder.MatchesMask(kv_gen::kAttrDirectory | kv_gen::kAttrReadOnly));
    EXPECT_FALSE(folder.MatchesMask(kv_gen::kAttrArchive));

    CFileFind none;
    // A query on a finder with no entry fails and leaves the passed time as it was: 5 stays 5.
    CTime untouched(5);
    EXPECT_FALSE(none.GetLastWriteTime(untouched));
    EXPECT_EQ(untouched.GetTime(), 5);
}

} // namespace
