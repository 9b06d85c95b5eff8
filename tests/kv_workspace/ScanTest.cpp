// Sections, scanning, sorting and refreshing on real folders.
#include "WorkspaceFixtures.h"

#include "WorkspacePath.h"

#include <fcntl.h>
#include <unistd.h>

using namespace kv_workspace_test;

namespace {

// Section ids in the order the list keeps them.
std::vector<int> SectionIds(const CRootList& roots) {
    std::vector<int> ids;
    for (const auto& section : roots.GetSections())
        ids.push_back(section->m_sectionId);
    return ids;
}

// The defaulted == compares bytes, inode and modification second. A rewrite, a replacement by a
// new file, or a touch each make states differ.
struct TFileState {
    std::string bytes;
    ino_t inode;
    int64_t mtime;
    bool operator==(const TFileState&) const = default;
};

// A failed stat is reported, but the function still returns a state so the caller's comparison
// runs.
TFileState StateOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    std::ifstream in(path, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), {}), st.st_ino,
            static_cast<int64_t>(st.st_mtim.tv_sec)};
}

} // namespace

TEST_F(WorkspaceTest, SectionsFollowTheMode) {
    CRootList roots;
    InitPalm(roots);
    // Handheld mode has five sections in this order, and Init makes Archive, Backup and Conflicts
    // in the user folder.
    EXPECT_EQ(SectionIds(roots), (std::vector<int>{4, 5, 2, 3, 6}));
    EXPECT_EQ(roots.FindSection(kConflicts)->GetFolder(), User() + "/Conflicts/");
    EXPECT_EQ(roots.GetFilingCabinetPath(), User() + "/Folder.kvo");
    EXPECT_EQ(Names(User()), (std::vector<std::string>{"Archive", "Backup", "Conflicts"}));
    EXPECT_EQ(roots.FindSection(kHandheldOutlines)->m_title, "Handheld Outlines");

    // Calling Init again on the same list switches it to desktop mode. The handheld sections and
    // the Conflicts folder are dropped, and the cabinet and archive move to the desktop folder.
    InitDesktop(roots);
    EXPECT_EQ(SectionIds(roots), (std::vector<int>{2, 3}));
    EXPECT_EQ(roots.GetFilingCabinetPath(), Desktop() + "/Folder.kvo");
    EXPECT_EQ(roots.GetArchiveFolder(), Desktop() + "/Archive/");
    EXPECT_EQ(roots.FindSection(kHandheldOutlines), nullptr);
    EXPECT_TRUE(roots.GetConflictsFolder().empty());
    // The desktop Archive folder is made on first use, not by Init.
    EXPECT_FALSE(std::filesystem::exists(Desktop() + "/Archive"));
}

TEST_F(WorkspaceTest, InitWithoutCreatingLeavesTheDiskAlone) {
    CRootList roots;
    // false means no folders are made, yet the Conflicts section still exists and is empty after a
    // rescan.
    roots.Init({Desktop(), User(), "", ""}, false);
    roots.Rescan();
    EXPECT_TRUE(Names(User()).empty());
    EXPECT_EQ(roots.FindSection(kConflicts)->GetSize(), 0u);
}

// What a section lists: outlines by extension (any case), never hidden
// files, folders or the Filing Cabinet; unreadable and read-only files with
// a mark.
TEST_F(WorkspaceTest, ScanListsOutlinesAndMarksWhatItCannotRead) {
    MakeOutline(D("a.kvo"), {"Alpha", "Work"});
    MakeOutline(D("LOUD.KVO"), {"Loud"});
    MakeOutline(D("t.kvt"), {"Template"});
    MakeOutline(D(".hidden.kvo"), {"Hidden"});
    MakeOutline(D("Folder.kvo"), {"Cabinet"});
    MakeOutline(D("ro.kvo"), {"Read only"});
    ::chmod(D("ro.kvo").c_str(), 0444);
    std::filesystem::create_directory(D("dir.kvo"));
    m_dir.Put("desk/junk.kvo", "not an outline at all");
    m_dir.Put("desk/notes.txt", "text");
    CRootList roots;
    InitDesktop(roots);
    CFileTreeRoot& outlines = *roots.FindSection(kDesktopOutlines);
    outlines.SortByFileName();
    // Hidden files, Folder.kvo, the dir.kvo folder and notes.txt are left out, and t.kvt goes to
    // templates. The file-name sort ignores case, so junk comes before LOUD.
    EXPECT_EQ(Listed(roots, kDesktopOutlines),
              (std::vector<std::string>{"a.kvo", "junk.kvo", "LOUD.KVO", "ro.kvo"}));
    EXPECT_EQ(Listed(roots, kDesktopTemplates), (std::vector<std::string>{"t.kvt"}));
    const CTreeData& alpha = *outlines.Find(D("a.kvo"));
    EXPECT_EQ(alpha.m_title, "Alpha");
    EXPECT_EQ(alpha.m_category, "Work");
    EXPECT_TRUE(alpha.IsReadable());
    EXPECT_FALSE(alpha.IsReadOnly());
    EXPECT_GT(alpha.m_size, 0u);
    const CTreeData& junk = *outlines.Find(D("junk.kvo"));
    EXPECT_FALSE(junk.IsReadable());
    // An unreadable entry is still listed, with a non-empty problem text.
    EXPECT_FALSE(junk.m_problem.empty());
    const CTreeData& ro = *outlines.Find(D("ro.kvo"));
    EXPECT_TRUE(ro.IsReadable());
    EXPECT_TRUE(ro.IsReadOnly());
    EXPECT_TRUE(outlines.IsScanned());
}

// The Filing Cabinet is skipped by its canonical path, however the desktop
// folder is spelled.
TEST_F(WorkspaceTest, FilingCabinetIsSkippedThroughAnotherSpelling) {
    MakeOutline(D("Folder.kvo"), {"Cabinet"});
    MakeOutline(D("kept.kvo"), {"Kept"});
    std::filesystem::create_directory_symlink(Desktop(), m_dir / "link");
    CRootList roots;
    // The desktop folder is given through a link with a trailing "./", yet Folder.kvo is still
    // recognised as the cabinet.
    roots.Init({m_dir / "link/./", "", "", ""});
    roots.Rescan();
    EXPECT_EQ(Listed(roots, kDesktopOutlines), (std::vector<std::string>{"kept.kvo"}));
}

// A file in use by another program (locked for writing) is still listed.
TEST_F(WorkspaceTest, LockedFileIsListedWithItsReason) {
    MakeOutline(D("busy.kvo"), {"Busy"});
    // holder stays open for the whole test, so the scan runs while the file is locked exclusively.
    kv_gen::CFile holder;
    holder.Open(D("busy.kvo").c_str(),
                kv_gen::CFile::kModeReadWrite | kv_gen::CFile::kShareExclusive);
    CRootList roots;
    InitDesktop(roots);
    const CTreeData* busy = roots.FindSection(kDesktopOutlines)->Find(D("busy.kvo"));
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->IsReadable());
}

// Listing reads an outline in the older layout as it stands: not a byte,
// its time nor its inode change.
TEST_F(WorkspaceTest, ScanNeverWritesAFile) {
    const std::string path = m_dir.Put("desk/old.kvo", OldLayoutOutline());
    // Both times are set to a fixed second in the past, so any write by the scan would change the
    // modification time even within the second of creation.
    const struct timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    const TFileState before = StateOf(path);
    CRootList roots;
    InitDesktop(roots);
    const CTreeData* old = roots.FindSection(kDesktopOutlines)->Find(path);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->m_title, "Old layout");
    EXPECT_EQ(old->m_category, "Work");
    EXPECT_EQ(StateOf(path), before);
}

// Each sort is stable and ignores case; sorting by category leaves the
// template sections in their order; Resort repeats the last one chosen.
TEST_F(WorkspaceTest, SortsAreStableAndIgnoreCase) {
    MakeOutline(D("1.kvo"), {"beta", "Work"});
    MakeOutline(D("2.kvo"), {"Alpha", "home"});
    MakeOutline(D("3.kvo"), {"alpha", "Home"});
    MakeOutline(D("4.kvo"), {"Gamma", "work"});
    MakeOutline(D("5.kvt"), {"T2", "b"});
    MakeOutline(D("6.kvt"), {"T1", "a"});
    CRootList roots;
    InitDesktop(roots);
    struct Case {
        void (CFileInfoArray::*sort)();
        std::vector<std::string> outlines;
        std::vector<std::string> templates;
    };
    // The cases run in order on the same lists, so each sort starts from the previous order. Title
    // order gives Alpha, alpha, beta, Gamma, with 2 before 3 kept by stability. The second
    // category sort leaves templates in file-name order, 5.kvt before 6.kvt, though "a" < "b"
    // would swap them.
    const Case cases[] = {
        {&CFileInfoArray::SortByTitle, {"2.kvo", "3.kvo", "1.kvo", "4.kvo"}, {"6.kvt", "5.kvt"}},
        {&CFileInfoArray::SortByCategory, {"2.kvo", "3.kvo", "1.kvo", "4.kvo"}, {"6.kvt", "5.kvt"}},
        {&CFileInfoArray::SortByFileName, {"1.kvo", "2.kvo", "3.kvo", "4.kvo"}, {"5.kvt", "6.kvt"}},
        {&CFileInfoArray::SortByCategory, {"2.kvo", "3.kvo", "1.kvo", "4.kvo"}, {"5.kvt", "6.kvt"}},
    };
    for (const Case& c : cases) {
        (roots.FindSection(kDesktopOutlines)->*c.sort)();
        (roots.FindSection(kDesktopTemplates)->*c.sort)();
        EXPECT_EQ(Listed(roots, kDesktopOutlines), c.outlines);
        EXPECT_EQ(Listed(roots, kDesktopTemplates), c.templates);
    }
    // "zoo" sorts last by category, and Resort repeats the category sort. GetSortOrder is called
    // on the class, so the chosen order is shared by every array.
    MakeOutline(D("0.kvo"), {"aardvark", "zoo"});
    roots.RefreshFile(D("0.kvo"));
    roots.FindSection(kDesktopOutlines)->Resort();
    EXPECT_EQ(CFileInfoArray::GetSortOrder(), ESortOrder::kCategory);
    EXPECT_EQ(Listed(roots, kDesktopOutlines),
              (std::vector<std::string>{"2.kvo", "3.kvo", "1.kvo", "4.kvo", "0.kvo"}));
}

TEST_F(WorkspaceTest, RefreshFollowsTheFile) {
    MakeOutline(D("a.kvo"), {"Before"});
    CRootList roots;
    InitDesktop(roots);
    std::filesystem::remove(D("a.kvo"));
    MakeOutline(D("a.kvo"), {"After"});
    roots.RefreshFile(D("a.kvo"));
    EXPECT_EQ(roots.FindSection(kDesktopOutlines)->Find(D("a.kvo"))->m_title, "After");
    std::filesystem::remove(D("a.kvo"));
    // The path goes through "..", yet it still names a.kvo. Since the file is gone, its entry is
    // dropped.
    roots.RefreshFile(Desktop() + "/../desk/a.kvo");
    EXPECT_EQ(roots.FindSection(kDesktopOutlines)->GetSize(), 0u);
}

// Folders are compared by canonical path: links and dots lead to the same
// section; a folder that merely shares a prefix does not.
TEST_F(WorkspaceTest, SectionTestsCompareCanonicalFolders) {
    // palm-link leads to the user folder, while palmy merely starts with the same letters as
    // "palm".
    std::filesystem::create_directory_symlink(User(), m_dir / "palm-link");
    std::filesystem::create_directory(m_dir / "palmy");
    CRootList roots;
    InitPalm(roots);
    struct Case {
        std::string path;
        bool desktop, handheld, conflicts;
    };
    // A Conflicts path counts only as Conflicts, not as Handheld Outlines. "Conflicts/.." leads
    // back to the user folder.
    const Case cases[] = {
        {D("x.kvo"), true, false, false},
        {Desktop() + "/./x.kvo", true, false, false},
        {m_dir / "palm-link/x.kvo", false, true, false},
        {U("Conflicts/x.kvt"), false, false, true},
        {m_dir / "palm-link/Conflicts/../x.kvo", false, true, false},
        {m_dir / "palmy/x.kvo", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(roots.IsInDesktopOutlines(c.path), c.desktop);
        EXPECT_EQ(roots.IsInHandheldOutlines(c.path), c.handheld);
        EXPECT_EQ(roots.IsInConflicts(c.path), c.conflicts);
    }
    // The upper-case extension, reached through the link, still maps to Handheld Templates.
    EXPECT_EQ(roots.SectionOf(m_dir / "palm-link/x.KVT")->m_sectionId, kHandheldTemplates);
    InitDesktop(roots);
    // Desktop mode has no handheld section, so the test is false.
    EXPECT_FALSE(roots.IsInHandheldOutlines(U("x.kvo")));
}

// Target names: the section's extension, a free (numbered) name, the Backup
// folder counting for Handheld Outlines, one's own name staying free.
TEST_F(WorkspaceTest, TargetPathsAreFreeNames) {
    CRootList roots;
    InitPalm(roots);
    MakeOutline(D("Trip.kvo"), {"Trip"});
    MakeOutline(U("Backup/Plan.kvo"), {"Plan"});
    struct Case {
        std::string folder, name;
        int id;
        // except names a path that counts as free, as for an outline keeping its own name.
        std::string except, expected;
    };
    // Trip.kvo is taken, so Tr-1, but the .kvt name is free. except frees Trip.kvo itself.
    // Backup/Plan.kvo takes "Plan" only for Handheld Outlines. The long title is cut to its first
    // 27 characters, and Conflicts yields "".
    const Case cases[] = {
        {Desktop(), "Trip", kDesktopOutlines, "", D("Tr-1.kvo")},
        {Desktop(), "Trip", kDesktopTemplates, "", D("Trip.kvt")},
        {Desktop(), "Trip", kDesktopOutlines, D("Trip.kvo"), D("Trip.kvo")},
        {User(), "Plan", kHandheldOutlines, "", U("Pl-1.kvo")},
        {User(), "Plan", kHandheldTemplates, "", U("Plan.kvt")},
        {Desktop(), "A title longer than twenty-seven", kDesktopOutlines, "",
         D("A title longer than twenty-.kvo")},
        {User(), "Anything", kConflicts, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roots.MakeTargetPath(c.folder, c.name, c.id, c.except), c.expected) << c.name;
}
