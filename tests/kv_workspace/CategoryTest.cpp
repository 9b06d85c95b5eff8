// Categories across files, and the category name list.
#include "WorkspaceFixtures.h"

#include "kv_fileio/CategoryDB.h"

using namespace kv_workspace_test;

namespace {

// Names in stored order, so Sort and RemoveNamesIn can be checked for order.
std::vector<std::string> NamesOf(const CCategoryList& list) {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.GetSize(); ++i)
        names.push_back(list.GetName(i));
    return names;
}

// Walks the database with its own iterator and asks for each category's name. The result is in
// database order, which puts "Unfiled" first in the tests below.
std::vector<std::string> NamesOf(const kv_gen::CCategoryDB& db) {
    std::vector<std::string> names;
    for (auto it = db.GetIterator(); it != db.End(); ++it) {
        kv_gen::_String name;
        db.GetCategoryName(*it, name);
        names.push_back(name);
    }
    return names;
}

} // namespace

// A renamed category reaches the outlines of the desktop and user folders,
// never templates nor Conflicts, and the lists are scanned again.
TEST_F(WorkspaceTest, CategoryUpdateReachesOutlinesOnly) {
    MakeOutline(D("a.kvo"), {"A", "Old"});
    MakeOutline(D("b.kvo"), {"B", "Other"});
    MakeOutline(D("t.kvt"), {"T", "Old"});
    MakeOutline(U("h.kvo"), {"H", "Old"});
    CRootList roots;
    InitPalm(roots);
    // c.kvo is written after InitPalm has scanned, so it is on disk but not yet listed.
    MakeOutline(U("Conflicts/c.kvo"), {"C", "Old"});
    // An empty result means no file failed. Only outlines whose category is "Old" change, and they
    // are also flagged as changed.
    EXPECT_TRUE(roots.UpdateCategoryInFiles("Old", "New").empty());
    EXPECT_EQ(ReadHeaders(D("a.kvo")).category, "New");
    EXPECT_TRUE(ReadHeaders(D("a.kvo")).changed);
    EXPECT_EQ(ReadHeaders(D("b.kvo")).category, "Other");
    EXPECT_EQ(ReadHeaders(D("t.kvt")).category, "Old");
    EXPECT_EQ(ReadHeaders(U("h.kvo")).category, "New");
    EXPECT_EQ(ReadHeaders(U("Conflicts/c.kvo")).category, "Old");
    // The listed entry for h.kvo already shows "New", without a separate refresh.
    EXPECT_EQ(roots.FindSection(kHandheldOutlines)->Find(U("h.kvo"))->m_category, "New");
    // A deleted category (no new name) becomes the unfiled one.
    roots.UpdateCategoryInFiles("New", nullptr);
    EXPECT_EQ(ReadHeaders(D("a.kvo")).category, "Unfiled");
}

TEST_F(WorkspaceTest, UnknownHandheldCategoriesBecomeUnfiled) {
    MakeOutline(U("known.kvo"), {"K", "Work"});
    MakeOutline(U("unknown.kvo"), {"U", "Lost"});
    MakeOutline(D("desk.kvo"), {"D", "Lost"});
    CRootList roots;
    InitPalm(roots);
    // The Conflicts template is made after the scan, and RefreshFile lists it so the fix can reach
    // it.
    MakeOutline(U("Conflicts/c.kvt"), {"C", "Lost"});
    roots.RefreshFile(U("Conflicts/c.kvt"));
    kv_gen::CCategoryDB db;
    db.InitNewDatabase();
    db.AddNewCategory("Work", nullptr);
    // Only files on the handheld side are checked against db, including Conflicts. "Lost" is
    // unknown there and becomes "Unfiled", while the desktop file keeps it.
    roots.FixUnknownCategories(db);
    EXPECT_EQ(ReadHeaders(U("known.kvo")).category, "Work");
    EXPECT_EQ(ReadHeaders(U("unknown.kvo")).category, "Unfiled");
    EXPECT_EQ(ReadHeaders(U("Conflicts/c.kvt")).category, "Unfiled");
    EXPECT_EQ(ReadHeaders(D("desk.kvo")).category, "Lost");
    EXPECT_EQ(roots.FindSection(kHandheldOutlines)->Find(U("unknown.kvo"))->m_category, "Unfiled");
}

TEST_F(WorkspaceTest, CollectedCategoriesSkipTemplatesOfConflicts) {
    MakeOutline(D("a.kvo"), {"A", "Home"});
    MakeOutline(D("b.kvo"), {"B", "Home"});
    MakeOutline(D("c.kvo"), {"C", "Work"});
    MakeOutline(U("h.kvo"), {"H", "Hand"});
    CRootList roots;
    InitPalm(roots);
    MakeOutline(U("Conflicts/x.kvo"), {"X", "Clash"});
    MakeOutline(U("Conflicts/y.kvt"), {"Y", "TemplateOnly"});
    // Rescan picks up the two Conflicts files written after InitPalm.
    roots.Rescan();
    CCategoryList desktop;
    roots.CollectDesktopCategories(desktop);
    desktop.Sort();
    // "Home" appears once although two files use it; the list is sorted here, so collection order
    // does not matter.
    EXPECT_EQ(NamesOf(desktop), (std::vector<std::string>{"Home", "Work"}));
    CCategoryList handheld;
    roots.CollectHandheldCategories(handheld);
    // No sort, so this is collection order. The Conflicts outline's "Clash" counts, while the
    // Conflicts template's "TemplateOnly" does not.
    EXPECT_EQ(NamesOf(handheld), (std::vector<std::string>{"Hand", "Clash"}));
}

TEST_F(WorkspaceTest, CategoryListSortsFindsAndRebuildsADatabase) {
    CCategoryList list;
    for (const char* name : {"work", "Unfiled", "Books", "apples"})
        list.Add(name);
    // Names given to Add are owned by the list.
    EXPECT_TRUE(list.IsOwned(0));
    // Case is ignored ("apples" < "Books" < "work"), but "Unfiled" stays last. Find is
    // case-sensitive, so "books" is not found.
    list.Sort();
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"apples", "Books", "work", "Unfiled"}));
    EXPECT_NE(list.Find("Books"), nullptr);
    EXPECT_EQ(list.Find("books"), nullptr);

    kv_gen::CCategoryDB db;
    db.InitNewDatabase();
    db.AddNewCategory("Books", nullptr);
    db.AddNewCategory("Films", nullptr);
    // InitNewDatabase already holds "Unfiled", so both "Unfiled" and "Books" are dropped, leaving
    // "apples" and "work".
    list.RemoveNamesIn(db);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"apples", "work"}));

    CCategoryList borrowed;
    // FillFrom skips the database's "Unfiled" and borrows the other names rather than owning them.
    borrowed.FillFrom(db);
    EXPECT_FALSE(borrowed.IsOwned(1));
    borrowed.Add("Extra");
    // WriteTo rebuilds the database as "Unfiled" followed by the list in its order. The list
    // itself still lacks "Unfiled".
    borrowed.WriteTo(db);
    EXPECT_EQ(NamesOf(db), (std::vector<std::string>{"Unfiled", "Books", "Films", "Extra"}));
    EXPECT_EQ(NamesOf(borrowed), (std::vector<std::string>{"Books", "Films", "Extra"}));

    // Rebuilding stops when the database is full.
    CCategoryList many;
    // Twenty names exceed kMaxCategoryAmount. Writing stops at the limit and keeps "Unfiled"
    // first.
    for (int i = 0; i < 20; ++i)
        many.Add(("C" + std::to_string(i)).c_str());
    many.WriteTo(db);
    EXPECT_EQ(db.GetCategoryCount(), kv_gen::kMaxCategoryAmount);
    EXPECT_EQ(NamesOf(db).front(), "Unfiled");
}

// An outline moved to the handheld brings its category into the user's
// list; a full list stops it.
TEST_F(WorkspaceTest, HandheldMoveAdmitsItsCategory) {
    CRootList roots;
    InitPalm(roots);
    kv_gen::CCategoryDB db;
    db.InitNewDatabase();
    CCategoryList names;
    names.Add("Trips");
    // An empty name and "Unfiled" both succeed without adding anything; the count stays 1.
    EXPECT_TRUE(roots.AdmitHandheldCategory(db, "", &names));
    EXPECT_TRUE(roots.AdmitHandheldCategory(db, "Unfiled", &names));
    EXPECT_EQ(db.GetCategoryCount(), 1u);
    // "Trips" is added to db and taken out of names, which leaves names empty.
    EXPECT_TRUE(roots.AdmitHandheldCategory(db, "Trips", &names));
    EXPECT_NE(db.FindCategory("Trips"), nullptr);
    EXPECT_EQ(names.GetSize(), 0u);
    while (!db.isFull())
        db.AddNewCategory(("C" + std::to_string(db.GetCategoryCount())).c_str(), nullptr);
    // When db is full, a category that is already there still succeeds. A new one fails with
    // kCategoriesFullForMove and is not added.
    EXPECT_TRUE(roots.AdmitHandheldCategory(db, "Trips", nullptr));
    EXPECT_FALSE(roots.AdmitHandheldCategory(db, "Books", nullptr));
    EXPECT_EQ(roots.GetLastMessage(), kCategoriesFullForMove);
    EXPECT_EQ(db.FindCategory("Books"), nullptr);
}
