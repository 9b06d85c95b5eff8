/*
 * Tests the path helpers: cleaning a document title, splitting a path into drive, folder, title
 * and extension, and building paths. It also covers choosing a file name that fits a 27-byte title
 * limit and is free on disk. When a name is taken, GetNextValidNumberedName and GetValidFileName
 * append -N and shorten the title, keeping its length where they can. They cut between UTF-8
 * characters when the title is valid UTF-8. FullPath, GetRoot and IsFileExist resolve paths, find
 * their roots and test whether they exist.
 */
#include "kv_fileio/FileName.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace kv_gen;
using kv_test::TempDir;

namespace {

// Pairs a raw title with what ValidateFileTitle must leave of it.
struct TitleCase {
    const char* given;
    const char* expected;
};

TEST(FileNameTest, ValidateFileTitleCleansTitles) {
    // Outer blanks are trimmed first, then forbidden and control characters are removed, then the
    // result is cut to 27 bytes. "  My:Outline?  " trims to "My:Outline?" and loses : and ?. An
    // empty result becomes Unfilled, and bytes above 0x7F are kept.
    const TitleCase cases[] = {
        {"  My:Outline?  ", "MyOutline"},
        {"***", "Unfilled"},
        {"", "Unfilled"},
        {"   ", "Unfilled"},
        {"a\\b/c:d*e?f\"g<h>i|j", "abcdefghij"},
        // Spaces uncovered by the removal stay.
        {"? a ?", " a "},
        {"1234567890123456789012345678901234567890", "123456789012345678901234567"},
        // The cut comes after the removal.
        {"::::1234567890123456789012345678", "123456789012345678901234567"},
        {"tab\there\nline", "tabhereline"},
        {"Caf\xe9 \xbb", "Caf\xe9 \xbb"},
    };
    for (const TitleCase& c : cases) {
        _String title = c.given;
        // Every case here returns true, including those replaced by Unfilled.
        EXPECT_TRUE(ValidateFileTitle(title));
        EXPECT_EQ(std::string(title), c.expected) << "title: " << c.given;
    }
}

TEST(FileNameTest, PathPartsAndValidation) {
    // There are no drive letters, so the drive part is empty. The folder keeps its trailing slash,
    // and only a dot in the last component starts an extension.
    EXPECT_EQ(std::string(GetFileDrive("/a/b.kvo")), "");
    EXPECT_EQ(std::string(GetFileDir("/a/b/c.kvo")), "/a/b/");
    EXPECT_EQ(std::string(GetFileTitle("/a/b/c.d.kvo")), "c.d");
    EXPECT_EQ(std::string(GetFileExt("/a/b/c.d.kvo")), ".kvo");
    EXPECT_EQ(std::string(GetFileExt("/a.b/c")), "");
    EXPECT_EQ(std::string(GetFileDir("c.kvo")), "");

    // A valid path needs a root, a title and an extension; null gives false.
    EXPECT_TRUE(ValidateFilePath("/a/b.kvo"));
    EXPECT_FALSE(ValidateFilePath("/a/b"));    // no extension
    EXPECT_FALSE(ValidateFilePath("a/b.kvo")); // not absolute: no "drive"
    EXPECT_FALSE(ValidateFilePath("/a/.kvo")); // no title
    EXPECT_FALSE(ValidateFilePath(nullptr));
}

TEST(FileNameTest, CreateFilePathJoinsAndReplaces) {
    // The three-part form joins folder, title and extension with one slash; the four-part form
    // takes an empty drive first. The two-part form replaces an existing extension or adds one. An
    // empty folder with a relative title throws out_of_range.
    EXPECT_EQ(std::string(CreateFilePath("/a", "b", ".kvo")), "/a/b.kvo");
    EXPECT_EQ(std::string(CreateFilePath("/a/", "b", ".kvo")), "/a/b.kvo");
    EXPECT_EQ(std::string(CreateFilePath("", "/a", "b", ".kvt")), "/a/b.kvt");
    EXPECT_EQ(std::string(CreateFilePath("/a/b.kvo", ".kvt")), "/a/b.kvt");
    EXPECT_EQ(std::string(CreateFilePath("/a/b", ".kvo")), "/a/b.kvo");
    EXPECT_THROW(CreateFilePath("", "b", ".kvo"), std::out_of_range);
    EXPECT_THROW(CreateFilePath("", "", "b", ".kvo"), std::out_of_range);
}

TEST(FileNameTest, NumberedNamesKeepTheTitleLength) {
    TempDir dir;
    std::string base = dir.Path() + "/";
    std::string untitled = base + "Untitled.kvo";
    // The base is cut so the numbered title keeps its length: Untitled, 8 characters, becomes
    // Untitl-1, also 8.
    EXPECT_EQ(std::string(GetNextValidNumberedName(untitled.c_str(), nullptr)),
              base + "Untitl-1.kvo");
    dir.Put("Untitl-1.kvo", "x");
    EXPECT_EQ(std::string(GetNextValidNumberedName(untitled.c_str(), nullptr)),
              base + "Untitl-2.kvo");
    // Our own file counts as free.
    std::string own = base + "Untitl-1.kvo";
    // A name held by the own path counts as free, so it comes back unchanged.
    EXPECT_EQ(std::string(GetNextValidNumberedName(untitled.c_str(), own.c_str())), own);
    // From 10 on the base gives up one more character.
    for (int i = 2; i <= 9; ++i)
        dir.Put("Untitl-" + std::to_string(i) + ".kvo", "x");
    // -10 takes three characters, so the base loses one more: Untit-10 is still 8.
    EXPECT_EQ(std::string(GetNextValidNumberedName(untitled.c_str(), nullptr)),
              base + "Untit-10.kvo");
    // Short titles: equal to the number's length, then shorter.
    std::string two = base + "ab.kvo";
    // ab is exactly as long as -1, so the base shrinks to nothing. a is shorter than -1, so it
    // stays whole and the name grows to a-1.
    EXPECT_EQ(std::string(GetNextValidNumberedName(two.c_str(), nullptr)), base + "-1.kvo");
    std::string one = base + "a.kvo";
    EXPECT_EQ(std::string(GetNextValidNumberedName(one.c_str(), nullptr)), base + "a-1.kvo");
}

TEST(FileNameTest, ValidFileNameCutsAndAvoidsCollisions) {
    TempDir dir;
    std::string base = dir.Path() + "/";
    std::string free = base + "Plan.kvo";
    // A free name that fits is returned as given.
    EXPECT_EQ(std::string(GetValidFileName(free.c_str(), nullptr, nullptr)), free);

    std::string longTitle(30, 'x');
    std::string cut(27, 'x');
    std::string longPath = base + longTitle + ".kvo";
    // Thirty x's are cut to the 27-byte limit. Once that name exists, numbering keeps 27 bytes: 25
    // x's plus -1.
    EXPECT_EQ(std::string(GetValidFileName(longPath.c_str(), nullptr, nullptr)),
              base + cut + ".kvo");
    dir.Put(cut + ".kvo", "x");
    EXPECT_EQ(std::string(GetValidFileName(longPath.c_str(), nullptr, nullptr)),
              base + std::string(25, 'x') + "-1.kvo");

    // Taken here: numbered once, even when the own path is elsewhere.
    dir.Put("Plan.kvo", "x");
    // Plan is taken, so it is numbered within its 4 characters as Pl-1. An own path naming that
    // candidate in other letter case does not change the answer.
    EXPECT_EQ(std::string(GetValidFileName(free.c_str(), nullptr, nullptr)), base + "Pl-1.kvo");
    std::string own = base + "PL-1.KVO";
    EXPECT_EQ(std::string(GetValidFileName(free.c_str(), nullptr, own.c_str())), base + "Pl-1.kvo");
}

TEST(FileNameTest, ValidFileNameWithOtherFolderNeedsBothFree) {
    TempDir dir;
    std::string here = dir.Path() + "/here";
    std::string there = dir.Path() + "/there";
    ASSERT_EQ(::mkdir(here.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(there.c_str(), 0700), 0);
    std::string path = here + "/Plan.kvo";
    // With a second folder, a candidate is taken only when its name is free in both, and the
    // returned path stays in the first folder.
    EXPECT_EQ(std::string(GetValidFileName(path.c_str(), there.c_str(), nullptr)), path);
    // Free here, taken there: numbered until both are free (this used to
    // number "Pl-1" as "Pl-1" again and never end).
    dir.Put("there/Plan.kvo", "x");
    dir.Put("there/Pl-1.kvo", "x");
    dir.Put("there/Pl-2.kvo", "x");
    // Plan, Pl-1 and Pl-2 are taken there, so Pl-3 is the first name free in both.
    EXPECT_EQ(std::string(GetValidFileName(path.c_str(), there.c_str(), nullptr)),
              here + "/Pl-3.kvo");
    // Taken here as well: both folders must be free.
    dir.Put("here/Plan.kvo", "x");
    dir.Put("here/Pl-3.kvo", "x");
    // Pl-1 and Pl-2 are still taken there and Pl-3 is now taken here, so Pl-4.
    EXPECT_EQ(std::string(GetValidFileName(path.c_str(), there.c_str(), nullptr)),
              here + "/Pl-4.kvo");
}

// A title that is UTF-8 is cut before a character that does not fit whole,
// both to 27 bytes and for a numbered name; other bytes are cut by count.
TEST(FileNameTest, CutsFallBetweenCharacters) {
    TempDir dir;
    const std::string e = "\xC3\xA9";          // é, two bytes
    const std::string euro = "\xE2\x82\xAC";  // €, three bytes
    struct Case {
        const char* name;
        std::string title;
        std::string cut;     // within 27 bytes
        std::string taken;   // numbered when the cut name is taken
    };
    std::string es;
    for (int i = 0; i < 20; ++i)
        es += e;
    // The numbered form keeps the cut title's length. The 40 bytes of é would split the 14th
    // letter at 27, so the cut stops at 26, and 26 - 2 leaves 24 for the base. Twenty-five x's and
    // € need 28 bytes, so € is dropped whole, leaving 25, then 23 plus -1. Bytes that are not
    // UTF-8 are cut by count: 27, then 25 plus -1.
    const Case cases[] = {
        {"two-byte letters", es, es.substr(0, 26), es.substr(0, 24) + "-1"},
        {"a three-byte sign at the cut", std::string(25, 'x') + euro + "yy",
         std::string(25, 'x'), std::string(23, 'x') + "-1"},
        {"Windows-1252 bytes", std::string(30, '\xE9'), std::string(27, '\xE9'),
         std::string(25, '\xE9') + "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Path() + "/" + c.title + ".kvo";
        EXPECT_EQ(std::string(GetValidFileName(path.c_str(), nullptr, nullptr)),
                  dir.Path() + "/" + c.cut + ".kvo");
        // Taking the cut name forces the numbered form on the next call.
        dir.Put(c.cut + ".kvo", "x");
        EXPECT_EQ(std::string(GetValidFileName(path.c_str(), nullptr, nullptr)),
                  dir.Path() + "/" + c.taken + ".kvo");
    }
}

TEST(FileNameTest, FullPathRootAndExistence) {
    char buffer[kMaxPathBuffer];
    // FullPath resolves . and .. and returns 1; .. at the root stays at the root.
    EXPECT_EQ(FullPath(buffer, "/a/./b/../c.kvo"), 1);
    EXPECT_STREQ(buffer, "/a/c.kvo");
    EXPECT_EQ(FullPath(buffer, "/../x"), 1);
    EXPECT_STREQ(buffer, "/x");
    // A relative name is made absolute from the working folder.
    ASSERT_EQ(FullPath(buffer, "rel.kvo"), 1);
    EXPECT_EQ(buffer[0], '/');
    EXPECT_EQ(std::string(buffer).substr(std::string(buffer).size() - 8), "/rel.kvo");
    std::string tooLong = "/" + std::string(300, 'a');
    // A result too long for the buffer returns 0, with the buffer holding the first kMaxPathBuffer
    // - 1 characters.
    EXPECT_EQ(FullPath(buffer, tooLong.c_str()), 0);
    EXPECT_EQ(std::string(buffer), tooLong.substr(0, kMaxPathBuffer - 1));

    // The root is / for absolute paths and //server/share/ for network-style paths, with the
    // trailing slash added when missing. A relative name has an empty root.
    EXPECT_EQ(std::string(GetRoot("/a/b.kvo")), "/");
    EXPECT_EQ(std::string(GetRoot("//server/share/a/b.kvo")), "//server/share/");
    EXPECT_EQ(std::string(GetRoot("//server/share")), "//server/share/");
    EXPECT_EQ(std::string(GetRoot("b.kvo")), "");

    TempDir dir;
    dir.Put("one.kvo", "x");
    // IsFileExist is non-zero for a file, a matching wildcard and a folder, and zero for a missing
    // name.
    EXPECT_NE(IsFileExist((dir / "one.kvo").c_str()), 0);
    EXPECT_NE(IsFileExist((dir / "*.kvo").c_str()), 0);
    EXPECT_NE(IsFileExist(dir.Path().c_str()), 0);
    EXPECT_EQ(IsFileExist((dir / "two.kvo").c_str()), 0);
    EXPECT_EQ(IsFileExist(""), 0);
}

} // namespace
