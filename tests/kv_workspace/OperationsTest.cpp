// Move, copy, duplicate, rename, delete and archive on real folders, with
// failures made through the file-system seam.
#include "WorkspaceFixtures.h"

#include "FaultyFileSystem.h"

using namespace kv_workspace_test;

namespace {
// Rows written into every source, expected unchanged in every target.
const std::vector<std::string> kItems{"one", "two", "three"};
} // namespace

// Moves and copies between sections: the target's name (numbered when
// taken, the section's extension), the category written, the flags.
TEST_F(WorkspaceTest, TransfersBetweenSections) {
    // src is relative to m_dir; target is a section id; copy keeps the source. A null category
    // keeps the source's, while "" or a name is written into the target.
    struct Case {
        const char* name;
        std::string src; // desk/... or palm/...
        int target;
        bool copy;
        const char* category; // written, or null
        std::string expectedPath;
        std::string expectedCategory;
        bool sourceStays;
    };
    const Case cases[] = {
        {"move to handheld", "desk/Trip.kvo", kHandheldOutlines, false, nullptr, "palm/Trip.kvo",
         "Work", false},
        {"move onto a taken name", "desk/Taken.kvo", kHandheldOutlines, false, nullptr,
         "palm/Tak-1.kvo", "Work", false},
        {"move to desktop", "palm/Hand.kvo", kDesktopOutlines, false, nullptr, "desk/Hand.kvo",
         "Work", false},
        {"template moves keep kvt", "desk/Form.kvt", kHandheldTemplates, false, nullptr,
         "palm/Form.kvt", "Work", false},
        {"save as desktop template keeps its category", "desk/Keep.kvo", kDesktopTemplates, true,
         nullptr, "desk/Keep.kvt", "Work", true},
        {"save as handheld template empties it", "palm/Hand2.kvo", kHandheldTemplates, true, "",
         "palm/Hand2.kvt", "", true},
        {"new outline from template", "desk/Form2.kvt", kDesktopOutlines, true, "Home",
         "desk/Form2.kvo", "Home", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string src = m_dir / c.src;
        // Each source is written as synchronized with category "Work", so each expectation shows
        // what the transfer changed.
        MakeOutline(src, {"T", "Work", true, kItems});
        // With palm/Taken.kvo present, the target "Taken" is numbered "Tak-1": the name keeps its
        // length of five characters.
        if (c.expectedPath.ends_with("Tak-1.kvo"))
            MakeOutline(U("Taken.kvo"), {"Other"});
        // A fresh CRootList per case, built after the files exist, so its scan lists them.
        CRootList roots;
        InitPalm(roots);
        std::string dst;
        ASSERT_TRUE(roots.TransferToSection(src, c.target, c.copy, c.category, dst))
            << roots.GetLastMessage();
        EXPECT_EQ(dst, m_dir / c.expectedPath);
        const THeaders h = ReadHeaders(dst);
        EXPECT_EQ(h.category, c.expectedCategory);
        // Every target is unsynchronized and changed, though every source was written
        // synchronized.
        EXPECT_FALSE(h.synchronized);
        EXPECT_TRUE(h.changed);
        EXPECT_EQ(h.items, kItems);
        EXPECT_EQ(std::filesystem::exists(src), c.sourceStays);
        if (c.sourceStays) {
            // A copy only reads its source, so the source's synchronized flag is still set.
            EXPECT_TRUE(ReadHeaders(src).synchronized); // only read
        }
        // Both ends are refreshed.
        EXPECT_NE(roots.SectionOf(dst)->Find(dst), nullptr);
        EXPECT_EQ(roots.SectionOf(src)->Find(src) != nullptr, c.sourceStays);
    }
    CRootList roots;
    InitPalm(roots);
    std::string dst;
    // Transfers into the Conflicts section are refused.
    EXPECT_FALSE(roots.TransferToSection(D("Keep.kvo"), kConflicts, false, nullptr, dst));
}

TEST_F(WorkspaceTest, DuplicateGetsTheNameAsTitle) {
    MakeOutline(D("Trip.kvo"), {"Trip", "Work", true, kItems});
    CRootList roots;
    InitDesktop(roots);
    // Trip.kvo exists, so the free name is Tr-1.kvo. DuplicateOutline writes the new title, keeps
    // category and rows, and appends the entry after Trip.kvo.
    const std::string dst = roots.MakeTargetPath(Desktop(), "Trip", kDesktopOutlines);
    ASSERT_TRUE(roots.DuplicateOutline(D("Trip.kvo"), dst, "Trip again"));
    EXPECT_EQ(dst, D("Tr-1.kvo"));
    const THeaders h = ReadHeaders(dst);
    EXPECT_EQ(h.title, "Trip again");
    EXPECT_EQ(h.category, "Work");
    EXPECT_FALSE(h.synchronized);
    EXPECT_EQ(h.items, kItems);
    EXPECT_EQ(Listed(roots, kDesktopOutlines), (std::vector<std::string>{"Trip.kvo", "Tr-1.kvo"}));
}

// Renaming: the file follows the title unless the handheld knows it by its
// name; a taken name is numbered; the same title changes nothing.
TEST_F(WorkspaceTest, RenameFollowsTheTitleUnlessSynchronized) {
    // title is the new title asked for; expectedName is the file name after the rename, relative
    // to the user folder.
    struct Case {
        const char* name;
        bool synchronized;
        std::string title;
        std::string expectedName;
    };
    // A synchronized file keeps "old.kvo" but still gets the new title. " a/b:c " loses its
    // spaces, slash and colon. The byte 0xE9 in the title becomes 0xC3 0xA9 in the file name.
    const Case cases[] = {
        {"plain", false, "Holiday", "Holiday.kvo"},
        {"synchronized keeps its name", true, "Holiday", "old.kvo"},
        {"taken name numbered", false, "Taken", "Tak-1.kvo"},
        {"forbidden characters cleaned", false, " a/b:c ", "abc.kvo"},
        {"Windows-1252 title, UTF-8 name", false, "Caf\xE9", "Caf\xC3\xA9.kvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user folder is rebuilt per case so the previous case's renamed file cannot take the
        // name.
        std::filesystem::remove_all(User());
        std::filesystem::create_directory(User());
        MakeOutline(U("old.kvo"), {"Old", "Work", c.synchronized, kItems});
        MakeOutline(U("Taken.kvo"), {"Taken"});
        CRootList roots;
        InitPalm(roots);
        std::string renamed;
        ASSERT_TRUE(roots.RenameOutline(U("old.kvo"), c.title, renamed)) << roots.GetLastMessage();
        EXPECT_EQ(renamed, U(c.expectedName));
        const THeaders h = ReadHeaders(renamed);
        // The stored title is the ValidateTitle form of the input, not the raw text.
        std::string title = c.title;
        ValidateTitle(title);
        EXPECT_EQ(h.title, title);
        EXPECT_TRUE(h.changed);
        EXPECT_EQ(h.synchronized, c.synchronized);
        EXPECT_EQ(h.items, kItems);
        EXPECT_NE(roots.SectionOf(renamed)->Find(renamed), nullptr);
        // old.kvo survives only when synchronized, because then the rename keeps the path.
        EXPECT_EQ(std::filesystem::exists(U("old.kvo")), c.synchronized);
    }
}

// Deleting removes the file; archiving moves it into the Archive folder (the
// desktop's own in desktop mode, made on first use), numbered when taken.
TEST_F(WorkspaceTest, DeleteAndArchive) {
    MakeOutline(D("a.kvo"), {"A"});
    MakeOutline(D("b.kvo"), {"B"});
    MakeOutline(D("c.kvo"), {"C"});
    CRootList roots;
    InitDesktop(roots);
    std::string archived;
    // A plain delete reports no archive path.
    ASSERT_TRUE(roots.DeleteOutline(D("a.kvo"), false, archived));
    EXPECT_TRUE(archived.empty());
    // The desktop Archive folder does not exist yet and is made by this call.
    ASSERT_TRUE(roots.DeleteOutline(D("b.kvo"), true, archived)) << roots.GetLastMessage();
    EXPECT_EQ(archived, D("Archive/b.kvo"));
    // c.kvo now takes the name b.kvo, so its archive copy is numbered b-1.kvo; the title "C" shows
    // it is the second file.
    std::filesystem::rename(D("c.kvo"), D("b.kvo"));
    roots.Rescan();
    ASSERT_TRUE(roots.DeleteOutline(D("b.kvo"), true, archived));
    EXPECT_EQ(archived, D("Archive/b-1.kvo"));
    EXPECT_EQ(ReadHeaders(archived).title, "C");
    EXPECT_EQ(Names(D("Archive")), (std::vector<std::string>{"b-1.kvo", "b.kvo"}));
    EXPECT_TRUE(Listed(roots, kDesktopOutlines).empty());
    // A missing file fails with a message naming it.
    EXPECT_FALSE(roots.DeleteOutline(D("gone.kvo"), false, archived));
    EXPECT_NE(roots.GetLastMessage().find("gone.kvo"), std::string::npos);

    // In handheld mode the archive lives in the user folder.
    InitPalm(roots);
    MakeOutline(U("h.kvo"), {"H"});
    ASSERT_TRUE(roots.DeleteOutline(U("h.kvo"), true, archived));
    EXPECT_EQ(archived, U("Archive/h.kvo"));
}

// A full disk, a folder that refuses the new file, a failed flush: the
// source stays as it was, no target and no temporary appear, the lists stay
// right, and the failure has a message.
TEST_F(WorkspaceTest, FailuresLeaveNoHalfFile) {
    struct Case {
        const char* name;
        const char* operation;
        // Each case sets its fault on a FaultyFileSystem before the operation runs.
        void (*fault)(kv_test::FaultyFileSystem&);
    };
    // writeFailAt = 1 fails the first write, and syncErrno = EIO fails the flush. EXDEV on rename
    // forces a move onto the copy path, which then also hits the failed write.
    const Case cases[] = {
        {"copy, disk full", "copy", [](kv_test::FaultyFileSystem& fs) { fs.writeFailAt = 1; }},
        {"dup, flush fails", "dup", [](kv_test::FaultyFileSystem& fs) { fs.syncErrno = EIO; }},
        {"move, disk full on header write", "move",
         [](kv_test::FaultyFileSystem& fs) { fs.writeFailAt = 1; }},
        {"move across file systems, disk full", "move",
         [](kv_test::FaultyFileSystem& fs) {
             fs.renameErrno = EXDEV;
             fs.writeFailAt = 1;
         }},
        {"rename, disk full", "rename", [](kv_test::FaultyFileSystem& fs) { fs.writeFailAt = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Desktop());
        std::filesystem::remove_all(User());
        std::filesystem::create_directory(Desktop());
        std::filesystem::create_directory(User());
        MakeOutline(D("src.kvo"), {"Src", "Work", true, kItems});
        std::ifstream in(D("src.kvo"), std::ios::binary);
        // The source's bytes before the operation, to show it is untouched afterwards.
        const std::string before(std::istreambuf_iterator<char>(in), {});
        CRootList roots;
        InitPalm(roots);
        kv_test::FaultyFileSystem faulty;
        c.fault(faulty);
        bool ok = true;
        {
            // The faulty file system is active only in this block, so set-up and checks use the
            // real one.
            kv_test::ScopedFileSystem scoped(faulty);
            std::string out;
            const std::string op = c.operation;
            if (op == "copy")
                ok = roots.CopyOutline(D("src.kvo"), U("dst.kvo"), nullptr);
            else if (op == "dup")
                ok = roots.DuplicateOutline(D("src.kvo"), D("dup.kvo"), "Dup");
            else if (op == "move")
                ok = roots.MoveOutline(D("src.kvo"), U("dst.kvo"), nullptr);
            else
                ok = roots.RenameOutline(D("src.kvo"), "Renamed", out);
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(roots.GetLastMessage().empty());
        std::ifstream again(D("src.kvo"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
        // The desktop holds only the source, and the user folder only the three folders InitPalm
        // made, so no target or temporary file is left behind.
        EXPECT_EQ(Names(Desktop()), (std::vector<std::string>{"src.kvo"}));
        EXPECT_EQ(Names(User()), (std::vector<std::string>{"Archive", "Backup", "Conflicts"}));
        EXPECT_EQ(Listed(roots, kDesktopOutlines), (std::vector<std::string>{"src.kvo"}));
        EXPECT_TRUE(Listed(roots, kHandheldOutlines).empty());
    }
}

// A rename that crosses file systems becomes a whole copy and the removal of
// the source; a read-only file keeps its mode on the way.
TEST_F(WorkspaceTest, MoveAcrossFileSystemsCopies) {
    MakeOutline(D("ro.kvo"), {"Read only", "Work", true, kItems});
    ::chmod(D("ro.kvo").c_str(), 0444);
    CRootList roots;
    InitPalm(roots);
    kv_test::FaultyFileSystem faulty;
    // EXDEV makes the rename fail as it would across file systems, so the move must copy and then
    // remove the source.
    faulty.renameErrno = EXDEV;
    bool ok = false;
    {
        kv_test::ScopedFileSystem scoped(faulty);
        // "Home" is written into the moved copy's category.
        ok = roots.MoveOutline(D("ro.kvo"), U("ro.kvo"), "Home");
    }
    ASSERT_TRUE(ok) << roots.GetLastMessage();
    EXPECT_FALSE(std::filesystem::exists(D("ro.kvo")));
    const THeaders h = ReadHeaders(U("ro.kvo"));
    EXPECT_EQ(h.category, "Home");
    EXPECT_FALSE(h.synchronized);
    EXPECT_EQ(h.items, kItems);
    struct stat st {};
    ASSERT_EQ(::stat(U("ro.kvo").c_str(), &st), 0);
    // Only the permission bits are compared, and they are still 0444.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_TRUE(roots.FindSection(kHandheldOutlines)->Find(U("ro.kvo"))->IsReadOnly());

    // Archiving moves the bytes as they are, also a file that is no outline.
    const std::string junk = m_dir.Put("palm/junk.kvo", "not an outline");
    roots.RefreshFile(junk);
    std::string archived;
    {
        kv_test::ScopedFileSystem scoped(faulty);
        ok = roots.DeleteOutline(junk, true, archived);
    }
    ASSERT_TRUE(ok) << roots.GetLastMessage();
    EXPECT_EQ(m_dir.Get("palm/Archive/junk.kvo"), "not an outline");
    EXPECT_FALSE(std::filesystem::exists(junk));
    EXPECT_EQ(roots.FindSection(kHandheldOutlines)->Find(junk), nullptr);
}

// A move whose header update fails after the rename puts the file back.
TEST_F(WorkspaceTest, MoveIsUndoneWhenTheHeadersCannotBeWritten) {
    MakeOutline(D("a.kvo"), {"A", "Work", true, kItems});
    CRootList roots;
    InitPalm(roots);
    kv_test::FaultyFileSystem faulty;
    // Only opening the moved file at its new path fails, so the rename itself succeeds first. The
    // move is then rolled back: the source keeps its synchronized header, the target is gone, and
    // the desktop still lists a.kvo.
    faulty.openErrno = EACCES;
    faulty.openFailPath = U("a.kvo");
    bool ok = true;
    {
        kv_test::ScopedFileSystem scoped(faulty);
        ok = roots.MoveOutline(D("a.kvo"), U("a.kvo"), nullptr);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ReadHeaders(D("a.kvo")).synchronized);
    EXPECT_FALSE(std::filesystem::exists(U("a.kvo")));
    EXPECT_EQ(Listed(roots, kDesktopOutlines), (std::vector<std::string>{"a.kvo"}));
}

// Copies never replace a file that exists.
TEST_F(WorkspaceTest, CopyNeverReplacesATarget) {
    MakeOutline(D("a.kvo"), {"A"});
    MakeOutline(D("b.kvo"), {"B"});
    CRootList roots;
    InitDesktop(roots);
    // Both copy and move refuse an existing target, and both files keep their titles.
    EXPECT_FALSE(roots.CopyOutline(D("a.kvo"), D("b.kvo"), nullptr));
    EXPECT_FALSE(roots.MoveOutline(D("a.kvo"), D("b.kvo"), nullptr));
    EXPECT_EQ(ReadHeaders(D("b.kvo")).title, "B");
    EXPECT_EQ(ReadHeaders(D("a.kvo")).title, "A");
}

// An outline in the older layout is copied whole into the current one; the
// source is only read.
TEST_F(WorkspaceTest, CopyOfAnOlderLayoutIsCurrent) {
    // The source is in the older layout; after the duplicate its bytes are still the same.
    const std::string old = m_dir.Put("desk/old.kvo", OldLayoutOutline());
    CRootList roots;
    InitDesktop(roots);
    ASSERT_TRUE(roots.DuplicateOutline(old, D("copy.kvo"), "Copy")) << roots.GetLastMessage();
    EXPECT_EQ(m_dir.Get("desk/old.kvo"), OldLayoutOutline());
    const THeaders h = ReadHeaders(D("copy.kvo"));
    EXPECT_EQ(h.title, "Copy");
    EXPECT_EQ(h.category, "Work");
    kv_gen::COutlineDB db;
    db.OpenForInspection(D("copy.kvo").c_str());
    db.ReadSharedHeader();
    db.ReadPrivateHeader();
    db.ReadRows();
    db.CheckReadable();
    // Read back through COutlineDB, the copy's headers end at kEmptyFileSize - 4, which is what
    // the current layout gives.
    EXPECT_EQ(db.GetHeaderManager().GetReadHeadersEnd(), kv_gen::COutlineDB::kEmptyFileSize - 4);
}
