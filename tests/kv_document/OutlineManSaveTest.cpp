/*
 * Tests of saving an opened or new outline through COutlineMan::Save. Each test writes a fixture
 * file with WriteFixture, opens it, makes edits inside undo groups and saves. It then reads the
 * file back with the reader and its JSON dump to compare each record's text, its new, changed and
 * sort-changed flags, its field marks, the deleted ids and the file's modification time. Fixture
 * files get their times set to kOldTime, so a save that rewrites the file shows as a different
 * ModTime. Faults are injected by arming a SaveFaults and keeping a ScopedFileSystem alive around
 * the failing save.
 */
#include "OutlineDump.h"
#include "OutlineFixtures.h"
#include "SaveFaults.h"

#include "kv_fileio/FileSystem.h"

#include <QJsonArray>

#include <fcntl.h>
#include <sys/stat.h>

using kv_test::FixtureRow;
using kv_test::WriteFixture;

namespace {

// A modification time long past, so that any rewrite shows.
constexpr time_t kOldTime = 1000000000;

void SetOldTimes(const std::string& path) {
    // Both entries, access time and modification time, get kOldTime; flags 0 follow a symbolic
    // link at the path.
    const struct timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t ModTime(const std::string& path) {
    struct stat st {};
    // A failed stat gives 0, so a missing file never reads as kOldTime.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec : 0;
}

// What the reader says about one saved record.
struct SavedRecord {
    std::string text;
    bool isNew;
    bool changed;
    bool sortChanged;
    std::string marks;
};

std::vector<SavedRecord> SavedRecords(const std::string& path) {
    auto db = kvtool::LoadOutline(path);
    // The text comes from the record and the flags from the dump. Both are read at the same index
    // i, so item i of the dump must describe record i of the recordset.
    const QJsonArray items = kvtool::DumpOutline(*db).value("items").toArray();
    std::vector<SavedRecord> out;
    for (uint32_t i = 0; i < db->GetRecordset()->getSize(); ++i) {
        const QJsonObject item = items.at(static_cast<int>(i)).toObject();
        out.push_back({db->getOutlineRecord(i)->GetText(), item.value("new").toBool(),
                       item.value("changed").toBool(), item.value("sort changed").toBool(),
                       kv_test::FieldMarks(*db->getOutlineRecord(i))});
    }
    return out;
}

std::vector<uint32_t> DeletedIds(const std::string& path) {
    return kvtool::LoadOutline(path)->GetDeletedItems().Ids();
}

class OutlineManSaveTest : public kv_test::OutlineManFixture {
protected:
    // a(1) with children b(2) c(3), then d(4) and e(5) at the top; synced.
    std::string WriteFive() {
        const std::string path = m_dir / "five.kvo";
        WriteFixture(path, {{0, "a", 1}, {1, "b", 2}, {1, "c", 3}, {0, "d", 4}, {0, "e", 5}});
        // Set after writing, because writing the fixture gives the file a current time.
        SetOldTimes(path);
        return path;
    }
    // Edit and Done bracket one change in one undo group, as the manager's edit calls are made
    // inside a group throughout these tests.
    void Edit(int type) { m_man.GetUndo()->BeginGroup(type, false); }
    void Done() { m_man.GetUndo()->EndGroup(); }
    void AppendText(CTreeNode* node, const char* text) {
        bool ok = false;
        Edit(kOpTyping);
        m_man.InsertText(node, {static_cast<int32_t>(node->GetItem().Text().GetLineLength(0)), 0},
                         text, ok);
        Done();
        ASSERT_TRUE(ok);
    }
};

TEST_F(OutlineManSaveTest, FirstSaveOfANewOutlineMarksEverythingNew) {
    m_man.Create(true);
    AppendText(Node(0), "first");
    Edit(kOpCreateNode);
    CTreeNode* second = m_man.CreateItem(Node(0));
    Done();
    AppendText(second, "second");
    const std::string path = m_dir / "new.kvo";
    ASSERT_TRUE(m_man.Save(path.c_str()));
    auto db = kvtool::LoadOutline(path);
    // A first save of a new outline leaves it unsynchronized and marks the outline changed.
    EXPECT_FALSE(db->GetSynchronized());
    EXPECT_TRUE(db->GetOutlineChanged());
    const auto records = SavedRecords(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "first");
    EXPECT_EQ(records[1].text, "second");
    for (const SavedRecord& r : records) {
        EXPECT_TRUE(r.isNew) << r.text;
        EXPECT_FALSE(r.sortChanged) << r.text;
    }
    EXPECT_TRUE(m_reporter.messages.empty());
}

TEST_F(OutlineManSaveTest, EditsAreMarkedWithExactlyTheirBits) {
    const std::string path = WriteFive();
    ASSERT_TRUE(m_man.Open(path.c_str()));
    CTreeNode* a = Node(0);
    CTreeNode* c = Node(2);
    CTreeNode* d = Node(3);
    CTreeNode* e = Node(4);
    AppendText(a, "!");
    Edit(kOpCheck);
    m_man.ToggleCheck(d);
    Done();
    Edit(kOpDeleteNode);
    m_man.DeleteItem(c);
    Done();
    Edit(kOpMoveUp);
    m_man.MoveUp(e);
    Done();
    Edit(kOpCreateNode);
    CTreeNode* added = m_man.CreateItem(d);
    Done();
    AppendText(added, "new");
    ASSERT_TRUE(m_man.Save(path.c_str()));

    const auto r = SavedRecords(path);
    ASSERT_EQ(r.size(), 5u);
    struct Expect {
        const char* text;
        bool isNew, changed, sortChanged;
        const char* marks;
    };
    // The saved order is a, b, e, d, new. c is gone, and e, moved up past d, is the only one
    // sort-changed; d, which moved down as a result, is not. A new record's changed flag and marks
    // are not compared.
    const Expect expected[] = {
        {"a!", false, true, false, "t"},      {"b", false, false, false, ""},
        {"e", false, false, true, ""},        {"d", false, true, false, "c"},
        {"new", true, false, false, "itnec"},
    };
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(r[i].text, expected[i].text);
        EXPECT_EQ(r[i].isNew, expected[i].isNew);
        EXPECT_EQ(r[i].sortChanged, expected[i].sortChanged);
        if (!expected[i].isNew) {
            EXPECT_EQ(r[i].changed, expected[i].changed);
            EXPECT_EQ(r[i].marks, expected[i].marks);
        }
    }
    // Only c's id is listed; deleting a child does not list its parent.
    EXPECT_EQ(DeletedIds(path), std::vector<uint32_t>{3});
    EXPECT_TRUE(kvtool::LoadOutline(path)->GetOutlineChanged());
    // The edits rewrote the file, so its time is no longer kOldTime.
    EXPECT_NE(ModTime(path), kOldTime);
}

// Which edits make the outline changed, and which leave the file's times.
TEST_F(OutlineManSaveTest, OutlineChangedFlagAndFileTimes) {
    struct Case {
        const char* name;
        void (*edit)(COutlineMan&, CTreeNode* d, CTreeNode* e);
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](COutlineMan&, CTreeNode*, CTreeNode*) {}, false},
        {"collapse only",
         [](COutlineMan&, CTreeNode* d, CTreeNode*) { d->GetItem().m_expanded = false; }, false},
        {"delete the last item", [](COutlineMan& m, CTreeNode*, CTreeNode* e) { m.DeleteItem(e); },
         true},
        {"reorder", [](COutlineMan& m, CTreeNode* d, CTreeNode*) { m.MoveDown(d); }, true},
        {"check", [](COutlineMan& m, CTreeNode* d, CTreeNode*) { m.ToggleCheck(d); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFive();
        ASSERT_TRUE(m_man.Open(path.c_str()));
        Edit(kOpUnknown);
        c.edit(m_man, Node(3), Node(4));
        Done();
        ASSERT_TRUE(m_man.Save(path.c_str()));
        EXPECT_EQ(kvtool::LoadOutline(path)->GetOutlineChanged(), c.changed);
        // A save with nothing changed keeps the file's old time, so these two checks agree case by
        // case.
        EXPECT_EQ(ModTime(path) != kOldTime, c.changed);
        if (!c.changed) {
            for (const SavedRecord& r : SavedRecords(path)) {
                EXPECT_FALSE(r.isNew || r.changed || r.sortChanged) << r.text;
                // Collapsing marks the field but does not make the record changed.
                const bool collapsed = std::string(c.name) == "collapse only" && r.text == "d";
                EXPECT_EQ(r.marks, collapsed ? "e" : "") << r.text;
            }
        }
    }
}

// The conduit reads the marks of every change since the last sync; a later
// save does not wipe those of an earlier one.
TEST_F(OutlineManSaveTest, MarksOfAnEarlierSaveStayUntilTheConduitClearsThem) {
    const std::string path = WriteFive();
    ASSERT_TRUE(m_man.Open(path.c_str()));
    AppendText(Node(0), "1");
    ASSERT_TRUE(m_man.Save(path.c_str()));
    AppendText(Node(1), "2");
    // The second save marks b and keeps a's mark from the first save; c stays unmarked.
    ASSERT_TRUE(m_man.Save(path.c_str()));
    const auto r = SavedRecords(path);
    EXPECT_EQ(r[0].text, "a1");
    EXPECT_EQ(r[0].marks, "t");
    EXPECT_TRUE(r[0].changed);
    EXPECT_EQ(r[1].marks, "t");
    EXPECT_EQ(r[2].marks, "");
    EXPECT_FALSE(r[2].changed);

    // A move stays marked through a reopen and a save that moves nothing.
    Edit(kOpMoveDown);
    // d goes below e, so e is at index 3 in the saved order.
    m_man.MoveDown(Node(3)); // d below e
    Done();
    ASSERT_TRUE(m_man.Save(path.c_str()));
    // After the reopen, the save moves nothing, but e's sort-changed flag read from the file
    // survives, and b's stays clear.
    ASSERT_TRUE(m_man.Open(path.c_str()));
    ASSERT_TRUE(m_man.Save(path.c_str()));
    const auto after = SavedRecords(path);
    EXPECT_EQ(after[3].text, "e");
    EXPECT_TRUE(after[3].sortChanged);
    EXPECT_EQ(after[0].marks, "t");
    EXPECT_FALSE(after[1].sortChanged);
}

TEST_F(OutlineManSaveTest, UndoneDeletionTakesTheIdOffTheList) {
    const std::string path = WriteFive();
    ASSERT_TRUE(m_man.Open(path.c_str()));
    Edit(kOpDeleteNode);
    // The group gets one record per node, and the ids are listed children first, 2 and 3, then a's
    // 1.
    m_man.DeleteItem(Node(0)); // a(1) with b(2) and c(3)
    Done();
    EXPECT_EQ(m_man.GetUndo()->GetUndoGroup()->GetSize(), 3);
    EXPECT_EQ(m_man.GetDatabase()->GetDeletedItems().Ids(), (std::vector<uint32_t>{2, 3, 1}));
    ASSERT_TRUE(m_man.Save(path.c_str()));
    EXPECT_EQ(DeletedIds(path), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(kv_test::FileState(path).size(), 2u);

    CTreeNode* caret = nullptr;
    TextPos pos;
    // One undo replays the whole group, bringing back all three items and emptying the deleted
    // list.
    ASSERT_TRUE(m_man.Undo(caret, pos));
    ASSERT_TRUE(m_man.Save(path.c_str()));
    EXPECT_TRUE(DeletedIds(path).empty());
    const auto state = kv_test::FileState(path);
    ASSERT_EQ(state.size(), 5u);
    EXPECT_EQ(state[0], (kv_test::ItemState{0, "a", "", false, 1}));
    EXPECT_EQ(state[2], (kv_test::ItemState{1, "c", "", false, 3}));
}

// Each fault of a save: the message of its cause, false, the old file byte for
// byte and no temporary left; the next save without the fault succeeds with
// the right marks.
TEST_F(OutlineManSaveTest, FailedSaveLeavesTheOldFile) {
    struct Case {
        const char* name;
        void (*arm)(kv_test::SaveFaults&);
    };
    const Case cases[] = {
        {"no room at the first write", [](kv_test::SaveFaults& f) { f.writeFailAt = 1; }},
        {"no room later", [](kv_test::SaveFaults& f) { f.writeFailAt = 3; }},
        {"no permission for the new file",
         [](kv_test::SaveFaults& f) { f.tempOpenErrno = EACCES; }},
        {"no permission for the file", [](kv_test::SaveFaults& f) { f.openErrno = EACCES; }},
        {"flush fails", [](kv_test::SaveFaults& f) { f.syncErrno = EIO; }},
        {"rename fails", [](kv_test::SaveFaults& f) { f.renameErrno = EACCES; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_reporter.messages.clear();
        const std::string path = WriteFive();
        ASSERT_TRUE(m_man.Open(path.c_str()));
        AppendText(Node(1), "+");
        const std::string before = m_dir.Get("five.kvo");
        {
            kv_test::SaveFaults faults;
            c.arm(faults);
            kv_test::ScopedFileSystem scoped(faults);
            EXPECT_FALSE(m_man.Save(path.c_str()));
        }
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_FALSE(m_reporter.messages[0].empty());
        // The old file is unchanged byte for byte, and its time is still kOldTime.
        EXPECT_EQ(m_dir.Get("five.kvo"), before);
        // Only the fixture is left in the folder, so no temporary file remains after any fault.
        EXPECT_EQ(kv_test::Names(m_dir), std::vector<std::string>{"five.kvo"});
        EXPECT_EQ(ModTime(path), kOldTime);

        // The retry saves as if the failed save never happened: only b carries a mark, and e is
        // not sort-changed.
        ASSERT_TRUE(m_man.Save(path.c_str()));
        const auto r = SavedRecords(path);
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[1].text, "b+");
        EXPECT_EQ(r[1].marks, "t");
        EXPECT_EQ(r[0].marks, "");
        EXPECT_EQ(r[4].marks, "");
        EXPECT_FALSE(r[4].sortChanged);
    }
}

TEST_F(OutlineManSaveTest, SaveIntoAMissingFolderReportsAndCreatesNothing) {
    const std::string missing = m_dir / "gone/out.kvo";
    m_man.Create(true);
    // Saving into a folder that does not exist reports once and creates nothing in m_dir, not even
    // the missing folder.
    EXPECT_FALSE(m_man.Save(missing.c_str()));
    ASSERT_EQ(m_reporter.messages.size(), 1u);
    EXPECT_TRUE(kv_test::Names(m_dir).empty());

    m_reporter.messages.clear();
    const std::string path = WriteFive();
    ASSERT_TRUE(m_man.Open(path.c_str()));
    // The folder and the opened file are removed after the open, so the save fails with exactly
    // one message.
    std::filesystem::remove_all(m_dir.Path());
    EXPECT_FALSE(m_man.Save(path.c_str()));
    EXPECT_EQ(m_reporter.messages.size(), 1u);
}

} // namespace
