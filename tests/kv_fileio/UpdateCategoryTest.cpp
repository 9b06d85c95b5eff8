/*
 * Tests updateCategory and updateFileCategory. updateCategory renames one category in every
 * outline of a folder that has a given extension and returns the paths it could not update;
 * updateFileCategory does the same for one file. Each test writes real outline files into a
 * TempDir and runs the update. It then reads the shared header back to check the category name and
 * both change flags.
 */
#include "kv_fileio/CategoryDB.h"

#include "FaultyFileSystem.h"
#include "TempDir.h"

#include "kv_fileio/File.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kv_gen;
using namespace kv_test;

namespace {

class UpdateCategoryTest : public ::testing::Test {
protected:
    // The unfiled name is process-wide, so it is set for each test and cleared afterwards.
    // updateCategory falls back to it when given no new name.
    UpdateCategoryTest() { setUnfiledCategoryName("Unfiled"); }
    ~UpdateCategoryTest() override { setUnfiledCategoryName(""); }

    std::string Outline(const std::string& name, const char* category) {
        std::string path = m_dir / name;
        COutlineDB db;
        db.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
        db.InitNewDatabase();
        db.SetCategoryName(category);
        // Both flags start cleared, so a test can see whether the update set them.
        db.SetCategoryChanged(false);
        db.SetOutlineChanged(false);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Close();
        return path;
    }

    struct Shared {
        std::string category;
        bool categoryChanged;
        bool outlineChanged;
    };
    // Opens read-only and reads only the shared header, which holds the category and both flags.
    Shared Read(const std::string& name) {
        COutlineDB db;
        db.Open((m_dir / name).c_str(), CFile::kModeRead);
        db.ReadSharedHeader();
        return {db.GetCategoryName(), db.GetCategoryChanged(), db.GetOutlineChanged()};
    }

    TempDir m_dir;
};

TEST_F(UpdateCategoryTest, RenamesMatchingOutlinesAndReportsTheRest) {
    Outline("a.kvo", "Work");
    // The upper-case extension shows that the extension match ignores case.
    Outline("b.KVO", "Work");
    Outline("c.kvo", "Home");
    Outline("d.kvt", "Work");
    // This file and f.kvo carry the extension but are not outlines. Together with the locked g.kvo
    // they are the three paths expected back.
    std::string garbage = m_dir.Put("e.kvo", "not an outline at all");
    std::string categories = m_dir / "f.kvo";
    {
        CCategoryDB list; // a database, but not an outline
        list.Open(categories.c_str(), CFile::kModeCreate | CFile::kModeWrite);
        list.InitNewDatabase();
        list.WriteAllHeaders();
        list.WriteRows();
        list.Close();
    }
    // Kept to show that the category database is left unchanged byte for byte.
    std::string listBytes = m_dir.Get("f.kvo");
    std::string busy = Outline("g.kvo", "Work");
    CFile holder;
    // kShareDenyWrite keeps the update from opening g.kvo for writing, so the file must be
    // reported, not changed.
    holder.Open(busy.c_str(), CFile::kModeRead | CFile::kShareDenyWrite);

    std::vector<_String> skipped = updateCategory(m_dir.Path().c_str(), "kvo", "Work", "Job");
    std::vector<std::string> names(skipped.begin(), skipped.end());
    // The returned order is not relied on; sorted, the paths are e, f, g.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{garbage, categories, busy}));

    Shared a = Read("a.kvo");
    EXPECT_EQ(a.category, "Job");
    EXPECT_TRUE(a.categoryChanged);
    // A rename sets both the category and the outline change flags.
    EXPECT_TRUE(a.outlineChanged);
    EXPECT_EQ(Read("b.KVO").category, "Job");
    Shared c = Read("c.kvo");
    EXPECT_EQ(c.category, "Home");
    // The category did not match, so the flags stay as written.
    EXPECT_FALSE(c.categoryChanged);
    EXPECT_EQ(Read("d.kvt").category, "Work"); // other extension
    EXPECT_EQ(m_dir.Get("e.kvo"), "not an outline at all");
    EXPECT_EQ(m_dir.Get("f.kvo"), listBytes);
    // The holder is closed before g.kvo is read back.
    holder.Close();
    EXPECT_EQ(Read("g.kvo").category, "Work");

    // No new name: back to the unfiled category.
    EXPECT_TRUE(updateCategory((m_dir.Path() + "/").c_str(), "kvt", "Work", nullptr).empty());
    // The folder works with a trailing slash too, and the only .kvt file is updated without being
    // reported.
    EXPECT_EQ(Read("d.kvt").category, "Unfiled");
}

TEST_F(UpdateCategoryTest, ForceAndMissingFiles) {
    Outline("a.kvo", "Home");
    // Without force, the old name must match exactly, "home" against "Home" here; the call still
    // returns true though nothing changed.
    EXPECT_TRUE(updateFileCategory((m_dir / "a.kvo").c_str(), false, "home", "X"));
    EXPECT_EQ(Read("a.kvo").category, "Home"); // exact case only
    // With force, the category is replaced whatever the old name is.
    EXPECT_TRUE(updateFileCategory((m_dir / "a.kvo").c_str(), true, "nothing", "X"));
    EXPECT_EQ(Read("a.kvo").category, "X");
    // A missing file gives false even with force.
    EXPECT_FALSE(updateFileCategory((m_dir / "missing.kvo").c_str(), true, "", "X"));
}

TEST_F(UpdateCategoryTest, FailedSaveLeavesEveryFileWhole) {
    Outline("a.kvo", "Work");
    Outline("b.kvo", "Work");
    std::string before = m_dir.Get("a.kvo");
    FaultyFileSystem faulty;
    // Every rename fails with EIO, so both saves fail.
    faulty.renameErrno = EIO;
    {
        ScopedFileSystem scoped(faulty);
        EXPECT_EQ(updateCategory(m_dir.Path().c_str(), "kvo", "Work", "Job").size(), 2u);
    }
    // A save that fails at the rename leaves the original bytes in place.
    EXPECT_EQ(m_dir.Get("a.kvo"), before);
    EXPECT_EQ(Read("b.kvo").category, "Work");
    // Nothing of the failed saves is left beside the files.
    EXPECT_TRUE(updateCategory(m_dir.Path().c_str(), "*", "Work", "Job").empty());
}

} // namespace
