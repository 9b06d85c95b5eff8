// The automation objects as C++ callers see them: the tree a load builds,
// the result codes, and items that outlive their tree.
#include "OutlineFixture.h"
#include "OutlineGenerator.h"
#include "ToolFixtures.h"

#include "kv_x/ClassTable.h"
#include "kv_x/LiveObjects.h"
#include "kv_x/OulItems.h"
#include "kv_x/OutlDoc.h"
#include "kv_x/OutlItem.h"

#include "kv_fileio/CodePage.h"

#include <sys/stat.h>

namespace kv_x_test {
namespace {

using kv_x::COulItems;
using kv_x::COutlDoc;
using kv_x::COutlItem;

// One item as Walk reads it through the item's getters. parentLevel is the level reported by the
// item's parent object, so comparing it with level checks the parent link as well as the stored
// indent.
struct Seen {
    int level;
    std::string text; // UTF-8
    std::string note;
    bool checked;
    bool hasNote;
    int parentLevel; // -1 for a top-level item
};

// Every item below `items` in display order, read through the members.
void Walk(const COulItems& items, std::vector<Seen>& out) {
    long count = -1;
    ASSERT_EQ(items.get_Count(&count), kv_x::kSOk);
    // Collections are one-based: index 1 is the first item, and index count is the last.
    // ResultCodes shows index 0 rejected and index 3 accepted in a three-item list.
    for (long i = 1; i <= count; ++i) {
        std::unique_ptr<COutlItem> item;
        ASSERT_EQ(items.get_Item(i, &item), kv_x::kSOk);
        // Value-initialised, so any field a failing getter never writes reads as zero or false,
        // not garbage.
        Seen seen{};
        QString text, note;
        short level = -1;
        ASSERT_EQ(item->get_text(&text), kv_x::kSOk);
        ASSERT_EQ(item->get_note(&note), kv_x::kSOk);
        ASSERT_EQ(item->get_level(&level), kv_x::kSOk);
        ASSERT_EQ(item->get_checked(&seen.checked), kv_x::kSOk);
        ASSERT_EQ(item->get_hasNote(&seen.hasNote), kv_x::kSOk);
        seen.level = level;
        seen.text = text.toStdString();
        seen.note = note.toStdString();
        std::unique_ptr<COutlItem> parent;
        // A top-level item answers kSFalse and sets the pointer to null. An item with a parent
        // answers kSOk. The branch checks that the code agrees with the pointer either way.
        kv_x::HRESULT hr = item->get_parent(&parent);
        if (parent) {
            EXPECT_EQ(hr, kv_x::kSOk);
            short parentLevel = -1;
            ASSERT_EQ(parent->get_level(&parentLevel), kv_x::kSOk);
            seen.parentLevel = parentLevel;
        } else {
            EXPECT_EQ(hr, kv_x::kSFalse);
            seen.parentLevel = -1;
        }
        // The item is pushed before its children are walked, so the vector is in display order
        // with every parent ahead of its children.
        out.push_back(seen);
        std::unique_ptr<COulItems> children;
        ASSERT_EQ(item->getChildren(&children), kv_x::kSOk);
        long childCount = -1;
        ASSERT_EQ(item->get_childCount(&childCount), kv_x::kSOk);
        long listed = -1;
        ASSERT_EQ(children->get_Count(&listed), kv_x::kSOk);
        // An item's childCount must match the size of the collection its getChildren hands out.
        EXPECT_EQ(childCount, listed);
        Walk(*children, out);
    }
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions returning
// void. If the document has no items, the result is empty.
std::vector<Seen> WalkDoc(const COutlDoc& doc) {
    std::unique_ptr<COulItems> top;
    EXPECT_EQ(doc.getChildren(&top), kv_x::kSOk);
    std::vector<Seen> seen;
    Walk(*top, seen);
    return seen;
}

// A failed load still returns kSOk, and the failure shows only in the flag.
// HeldItemsFailAfterTheTreeIsGone relies on this for a missing file.
bool Load(COutlDoc& doc, const std::string& path) {
    bool loaded = false;
    EXPECT_EQ(doc.loadFile(path, &loaded), kv_x::kSOk);
    return loaded;
}

using OutlDocTest = OutlineTest;

// A generated outline reads back item for item as the tool reads it, with
// the levels the tool settles, each item one level below its parent.
TEST_F(OutlDocTest, GeneratedOutlineBuildsTheToolsTree) {
    const std::string path = m_dir / "gen.kvo";
    // The expected items come from the tool's own loader reading the same file, so the objects are
    // checked against the tool rather than against the generator's input.
    kvtool::WriteNewOutline(path, "Gen", kvtool::GenerateOutline(800, 41));
    std::vector<kvtool::PlainItem> expected = kvtool::ItemsOf(*kvtool::LoadOutline(path));
    {
        COutlDoc doc;
        ASSERT_TRUE(Load(doc, path));
        std::vector<Seen> seen = WalkDoc(doc);
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].level, expected[i].level);
            EXPECT_EQ(seen[i].parentLevel, seen[i].level - 1);
            // The tool's items hold the stored Windows-1252 bytes while the objects hand out
            // UTF-8, so the expected text is converted before comparing.
            EXPECT_EQ(seen[i].text, kv_gen::Cp1252ToUtf8(expected[i].text));
            EXPECT_EQ(seen[i].note, kv_gen::Cp1252ToUtf8(expected[i].note));
            EXPECT_EQ(seen[i].checked, expected[i].checked);
            EXPECT_TRUE(seen[i].hasNote); // the writer stores an empty note
        }
        // While the document lives, its objects are counted. Once it leaves scope, every object
        // the walk made must be gone.
        EXPECT_GT(kv_x::LiveObjectCount(), 0);
    }
    EXPECT_EQ(kv_x::LiveObjectCount(), 0);
}

// Stored indents that skip levels, or that start deep, are corrected.
TEST_F(OutlDocTest, IndentsAreCorrectedIntoATree) {
    // Traces: {0, 2, 1} gives levels {0, 1, 1}, because indent 2 under a level-0 item is pulled up
    // to level 1, and the third item becomes its sibling under item 0. {3} starts at level 0. In
    // {2, 5, 0, 255, 1}, 255 sits one level under the level-0 item before it, and 1 is that item's
    // second child.
    const struct {
        std::vector<int> indents;
        std::vector<int> levels;
        std::vector<int> parents; // the index of each item's parent, -1 for none
    } cases[] = {
        {{0, 2, 1}, {0, 1, 1}, {-1, 0, 0}},
        {{3}, {0}, {-1}},
        {{0, 1, 2, 1}, {0, 1, 2, 1}, {-1, 0, 1, 0}},
        {{2, 5, 0, 255, 1}, {0, 1, 0, 1, 1}, {-1, 0, -1, 2, 2}},
    };
    for (const auto& c : cases) {
        // Each case reuses one path, so the previous case's file is removed before the writer
        // creates the new one.
        const std::string path = m_dir / "raw.kvo";
        ::unlink(path.c_str());
        WriteRawOutline(path, Indents(c.indents));
        COutlDoc doc;
        ASSERT_TRUE(Load(doc, path));
        std::vector<Seen> seen = WalkDoc(doc);
        ASSERT_EQ(seen.size(), c.levels.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "indents " << testing::PrintToString(c.indents) << " item " << i);
            // Walked in file order, so each item's text names its index.
            EXPECT_EQ(seen[i].text, "item " + std::to_string(i + 1));
            EXPECT_EQ(seen[i].level, c.levels[i]);
            // The expected parent level is looked up through the parent's index in the expected
            // levels.
            EXPECT_EQ(seen[i].parentLevel, c.parents[i] < 0 ? -1 : c.levels[c.parents[i]]);
        }
    }
}

// Indents {0, 1, 2, 1} make items 2 and 4 children of item 1, with item 3 under item 2. Index 2 of
// the first item's one-based children is therefore item 4.
TEST_F(OutlDocTest, FourthItemIsSecondChildOfFirst) {
    WriteRawOutline(m_dir / "raw.kvo", Indents({0, 1, 2, 1}));
    COutlDoc doc;
    ASSERT_TRUE(Load(doc, m_dir / "raw.kvo"));
    std::unique_ptr<COulItems> top, children;
    std::unique_ptr<COutlItem> first, second;
    ASSERT_EQ(doc.getChildren(&top), kv_x::kSOk);
    ASSERT_EQ(top->get_Item(1, &first), kv_x::kSOk);
    ASSERT_EQ(first->getChildren(&children), kv_x::kSOk);
    ASSERT_EQ(children->get_Item(2, &second), kv_x::kSOk);
    QString text;
    second->get_text(&text);
    EXPECT_EQ(text, "item 4");
}

// Notes, check marks and the properties that accept a value and keep none.
TEST_F(OutlDocTest, ItemProperties) {
    // The first text carries byte E9 and a CR LF pair. The read-back below expects that byte as
    // UTF-8 é and the line break unchanged. The second record leaves checked at its default false.
    WriteRawOutline(m_dir / "p.kvo", {{0, "Caf\xE9\r\nsecond", "a note", true}, {0, "plain", ""}});
    COutlDoc doc;
    ASSERT_TRUE(Load(doc, m_dir / "p.kvo"));
    std::vector<Seen> seen = WalkDoc(doc);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Caf\u00e9\r\nsecond"); // line breaks as stored
    EXPECT_EQ(seen[0].note, "a note");
    EXPECT_TRUE(seen[0].checked);
    EXPECT_EQ(seen[1].note, "");
    EXPECT_FALSE(seen[1].checked);

    std::unique_ptr<COulItems> top;
    std::unique_ptr<COutlItem> item, again;
    doc.getChildren(&top);
    top->get_Item(1, &item);
    EXPECT_EQ(item->put_text("changed"), kv_x::kSOk);
    EXPECT_EQ(item->put_note("changed"), kv_x::kSOk);
    EXPECT_EQ(item->put_checked(false), kv_x::kSOk);
    // Each WalkDoc makes fresh item objects, so these values come from the record itself and show
    // the setters left it untouched.
    EXPECT_EQ(WalkDoc(doc)[0].text, seen[0].text);
    EXPECT_EQ(WalkDoc(doc)[0].note, seen[0].note);
    EXPECT_TRUE(WalkDoc(doc)[0].checked);
    // extraText starts empty and belongs to the item, whichever handle reads it.
    QString extra = "unset";
    EXPECT_EQ(item->get_extraText(&extra), kv_x::kSOk);
    EXPECT_EQ(extra, "");
    EXPECT_EQ(item->put_extraText(QString::fromUtf8("kept \u00e9")), kv_x::kSOk);
    // The second handle is a separate object for the same item, yet it reads the value set through
    // the first handle.
    top->get_Item(1, &again);
    EXPECT_EQ(again->get_extraText(&extra), kv_x::kSOk);
    EXPECT_EQ(extra, QString::fromUtf8("kept \u00e9"));
}

// A record without a note field has no note; a record with an empty one has.
TEST_F(OutlDocTest, HasNoteFollowsTheRecord) {
    // The first file is made by the tool's writer with an empty note. The second is an old-layout
    // record, built tag by tag, that has text but no note field.
    kvtool::WriteNewOutline(m_dir / "w.kvo", "", {{0, "x", "", false, true}});
    const std::string oldPath =
        m_dir.Put("old.kvo", kvtool_test::OldLayoutFile({kv_test::Bytes()
                                                             .tag(1, {0})
                                                             .tag(2, {0})
                                                             .tag(5, {1, 0, 0, 0})
                                                             .tag(6, {0})
                                                             .tag(9, {1})
                                                             .tag(10, {0})
                                                             .textTag(7, "no note")}));
    for (const auto& [path, hasNote] :
         {std::pair{m_dir / "w.kvo", true}, std::pair{oldPath, false}}) {
        COutlDoc doc;
        // On a failed load the error text is printed to show the reason.
        ASSERT_TRUE(Load(doc, path)) << doc.LastLoadError();
        std::vector<Seen> seen = WalkDoc(doc);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].hasNote, hasNote) << path;
        // Both records give an empty note, so only hasNote tells them apart.
        EXPECT_EQ(seen[0].note, "");
    }
}

TEST_F(OutlDocTest, ResultCodes) {
    WriteRawOutline(m_dir / "r.kvo", Indents({0, 0, 0}));
    COutlDoc doc;
    ASSERT_TRUE(Load(doc, m_dir / "r.kvo"));
    std::unique_ptr<COulItems> top;
    doc.getChildren(&top);
    // Pre-filled with a live object so the test can see that a failing get_Item resets the
    // out-pointer to null.
    std::unique_ptr<COutlItem> item = std::make_unique<COutlItem>();
    // With three items the valid range is 1 to 3. So 0 and -1 fall below it, 4 is one past it, and
    // 1000000 is far beyond; all of them give kEInvalidArg.
    for (long index : {0L, -1L, 4L, 1000000L}) {
        EXPECT_EQ(top->get_Item(index, &item), kv_x::kEInvalidArg) << index;
        EXPECT_EQ(item, nullptr);
    }
    ASSERT_EQ(top->get_Item(3, &item), kv_x::kSOk);
    QString text;
    item->get_text(&text);
    EXPECT_EQ(text, "item 3");
    // Null out-pointers.
    EXPECT_EQ(top->get_Count(nullptr), kv_x::kEPointer);
    EXPECT_EQ(top->get_Item(1, nullptr), kv_x::kEPointer);
    EXPECT_EQ(item->get_text(nullptr), kv_x::kEPointer);
    EXPECT_EQ(item->get_parent(nullptr), kv_x::kEPointer);
    EXPECT_EQ(doc.loadFile(m_dir / "r.kvo", nullptr), kv_x::kEPointer);
    // No enumerator.
    QObject* enumerator = &doc;
    // _NewEnum is not offered. The out-pointer was pre-set to the document so that clearing it to
    // null is visible.
    EXPECT_EQ(top->get__NewEnum(&enumerator), kv_x::kEPointer);
    EXPECT_EQ(enumerator, nullptr);
    // A top-level item has no parent.
    std::unique_ptr<COutlItem> parent = std::make_unique<COutlItem>();
    EXPECT_EQ(item->get_parent(&parent), kv_x::kSFalse);
    EXPECT_EQ(parent, nullptr);
    // The texts that go with the codes.
    EXPECT_STREQ(kv_x::ErrorText(kv_x::kEInvalidArg), "The parameter is incorrect.");
    EXPECT_STREQ(kv_x::ErrorText(kv_x::kEPointer), "Invalid pointer");
    EXPECT_STREQ(kv_x::ErrorText(kv_x::kEDisconnected),
                 "The object invoked has disconnected from its clients.");
    // These are the standard Windows HRESULT values E_INVALIDARG and E_POINTER, which script
    // callers see as signed numbers.
    EXPECT_EQ(static_cast<uint32_t>(kv_x::kEInvalidArg), 0x80070057u);
    EXPECT_EQ(static_cast<uint32_t>(kv_x::kEPointer), 0x80004003u);
}

// Items and collections held across a reload, or past the document's end,
// fail with a code instead of reaching freed memory; a failed load leaves
// an empty tree.
TEST_F(OutlDocTest, HeldItemsFailAfterTheTreeIsGone) {
    // File a has two top-level items, the first with one child. File b has a single item.
    WriteRawOutline(m_dir / "a.kvo", Indents({0, 1, 0}));
    WriteRawOutline(m_dir / "b.kvo", Indents({0}));
    std::unique_ptr<COulItems> top, children;
    std::unique_ptr<COutlItem> item;
    {
        COutlDoc doc;
        ASSERT_TRUE(Load(doc, m_dir / "a.kvo"));
        doc.getChildren(&top);
        top->get_Item(1, &item);
        item->getChildren(&children);
        // Reloading into the same document replaces the tree. Every handle taken from the old
        // tree, extraText included, now answers kEDisconnected.
        ASSERT_TRUE(Load(doc, m_dir / "b.kvo"));
        QString text;
        short level;
        long count;
        bool flag;
        std::unique_ptr<COutlItem> other;
        std::unique_ptr<COulItems> more;
        EXPECT_EQ(item->get_text(&text), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_note(&text), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_level(&level), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_checked(&flag), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_hasNote(&flag), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_childCount(&count), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_parent(&other), kv_x::kEDisconnected);
        EXPECT_EQ(item->getChildren(&more), kv_x::kEDisconnected);
        EXPECT_EQ(item->get_extraText(&text), kv_x::kEDisconnected);
        EXPECT_EQ(item->put_extraText("x"), kv_x::kEDisconnected);
        EXPECT_EQ(top->get_Count(&count), kv_x::kEDisconnected);
        EXPECT_EQ(children->get_Item(1, &other), kv_x::kEDisconnected);
        // The new tree answers.
        std::vector<Seen> seen = WalkDoc(doc);
        ASSERT_EQ(seen.size(), 1u);
        // A missing file: 0, an empty tree, and a reason for the tool.
        std::unique_ptr<COulItems> fromB;
        // This collection is taken from b's tree before the failed load, so it must go
        // disconnected too.
        doc.getChildren(&fromB);
        EXPECT_FALSE(Load(doc, m_dir / "missing.kvo"));
        EXPECT_NE(doc.LastLoadError(), "");
        EXPECT_TRUE(WalkDoc(doc).empty());
        EXPECT_EQ(fromB->get_Count(&count), kv_x::kEDisconnected);
        // Back to a good file.
        ASSERT_TRUE(Load(doc, m_dir / "a.kvo"));
        // A successful load clears the reason left by the failed one.
        EXPECT_EQ(doc.LastLoadError(), "");
        EXPECT_EQ(WalkDoc(doc).size(), 3u);
        // top is rebound to the last tree, and then the document is destroyed at the end of the
        // scope.
        doc.getChildren(&top);
    }
    long count = 0;
    // After the document is gone, a held collection reports kEDisconnected instead of reaching
    // freed memory.
    EXPECT_EQ(top->get_Count(&count), kv_x::kEDisconnected);
    top.reset();
    children.reset();
    item.reset();
    // Held handles count as live objects, so the count reaches 0 only after all three are
    // released.
    EXPECT_EQ(kv_x::LiveObjectCount(), 0);
}

// Before any load the document is empty; an outline without records loads.
TEST_F(OutlDocTest, EmptyDocuments) {
    COutlDoc doc;
    std::unique_ptr<COulItems> top;
    long count = -1;
    // Even before a load the document hands out a top-level collection, with count 0 and index 1
    // out of range.
    ASSERT_EQ(doc.getChildren(&top), kv_x::kSOk);
    EXPECT_EQ(top->get_Count(&count), kv_x::kSOk);
    EXPECT_EQ(count, 0);
    std::unique_ptr<COutlItem> item;
    EXPECT_EQ(top->get_Item(1, &item), kv_x::kEInvalidArg);
    // An empty item list writes an outline with no records, which must still load.
    WriteRawOutline(m_dir / "none.kvo", {});
    ASSERT_TRUE(Load(doc, m_dir / "none.kvo"));
    ASSERT_EQ(doc.getChildren(&top), kv_x::kSOk);
    EXPECT_EQ(top->get_Count(&count), kv_x::kSOk);
    EXPECT_EQ(count, 0);
    QString html = "x";
    // html was "x" beforehand, so isNull shows the getter set a null string rather than leaving it
    // alone or giving an empty one.
    EXPECT_EQ(doc.get_html(&html), kv_x::kSOk);
    EXPECT_TRUE(html.isNull());
    EXPECT_EQ(doc.put_html("<p>"), kv_x::kSOk);
    EXPECT_EQ(doc.put_exportFolder("/tmp/out"), kv_x::kSOk);
    QString folder;
    doc.get_html(&html);
    doc.get_exportFolder(&folder);
    // html and exportFolder keep whatever was put and read it back unchanged.
    EXPECT_EQ(html, "<p>");
    EXPECT_EQ(folder, "/tmp/out");
}

// Reading never writes: an old-layout outline stays byte for byte, with its
// time; damaged, non-outline and non-regular files give 0.
TEST_F(OutlDocTest, LoadingNeverRewritesAndFailsCleanly) {
    const std::string old =
        m_dir.Put("old.kvo", kvtool_test::OldLayoutOutline({"First", "Second"}));
    // The file is given an older time so that a rewrite during loading would show in the seconds.
    kvtool_test::SetOldTime(old);
    struct stat before {};
    ASSERT_EQ(::stat(old.c_str(), &before), 0);
    COutlDoc doc;
    ASSERT_TRUE(Load(doc, old)) << doc.LastLoadError();
    std::vector<Seen> seen = WalkDoc(doc);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, "Second");
    struct stat after {};
    ASSERT_EQ(::stat(old.c_str(), &after), 0);
    // The bytes must match and the inode must stay the same, so neither an in-place rewrite nor a
    // replace-by-rename happened.
    EXPECT_EQ(m_dir.Get("old.kvo"), kvtool_test::OldLayoutOutline({"First", "Second"}));
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A named pipe, to check a file that is not regular.
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    for (const std::string& bad : {m_dir.Put("damaged.kvo", kvtool_test::DamagedOldLayoutOutline()),
                                   m_dir.Put("text.kvo", "not an outline at all\n"),
                                   m_dir.Put("short.kvo", "\x78\x56"), m_dir / "fifo", m_dir.Path(),
                                   std::string("/dev/null"), old + std::string(1, '\0') + "x"}) {
        EXPECT_FALSE(Load(doc, bad)) << bad;
        EXPECT_NE(doc.LastLoadError(), "") << bad;
        // The same document is reused for every bad file, and each failure leaves it with an empty
        // tree.
        EXPECT_TRUE(WalkDoc(doc).empty()) << bad;
    }
}

// File names are the file system's bytes: a name that is not UTF-8 loads.
TEST_F(OutlDocTest, FileNamesAreBytes) {
    // The first name is UTF-8, while the other two are not valid UTF-8. All three must load from
    // their raw bytes.
    for (const std::string name : {"caf\xC3\xA9.kvo", "\xFF\xFE.kvo", "\xE9t\xE9.kvo"}) {
        WriteRawOutline(m_dir / name, Indents({0}));
        COutlDoc doc;
        EXPECT_TRUE(Load(doc, m_dir / name)) << doc.LastLoadError();
    }
}

// Objects are made by program id or class id; collections are not creatable.
TEST_F(OutlDocTest, ClassTableCreatesByProgramId) {
    // Ids "Kv_x.OutlDoc.1" and "kv_x.outldoc" both make a document, so the version suffix .1 and a
    // lowercase id are accepted, while suffix .2 and an empty id are not. The two rows with
    // className null also cover the collection, which is never made, by program id or by class id.
    const struct {
        const char* id;
        const char* className; // null: nothing is made
    } cases[] = {
        {"Kv_x.OutlDoc", "kv_x::COutlDoc"},
        {"Kv_x.OutlDoc.1", "kv_x::COutlDoc"},
        {"kv_x.outldoc", "kv_x::COutlDoc"},
        {"{a4755d1d-7c93-11d6-9725-0080ad007eaf}", "kv_x::COutlDoc"},
        {"Kv_x.OutlItem", "kv_x::COutlItem"},
        {"Kv_x.OutlItem.1", "kv_x::COutlItem"},
        {"Kv_x.OulItems", nullptr},
        {"{0BDAB2C4-7C9D-11D6-9725-0080AD007EAF}", nullptr},
        {"Kv_x.OutlDoc.2", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QObject> made = kv_x::CreateObject(c.id);
        if (c.className == nullptr)
            EXPECT_EQ(made, nullptr) << c.id;
        else
            EXPECT_STREQ(made ? made->metaObject()->className() : "", c.className) << c.id;
    }
    // The table holds three entries even though only two program ids create anything.
    EXPECT_EQ(kv_x::ClassTable().size(), 3u);
    // Each made object is freed when made leaves scope at the end of each iteration.
    EXPECT_EQ(kv_x::LiveObjectCount(), 0);
}

// An item made on its own has no record: its record's fields fail, its
// extraText works, it has no parent and no children.
TEST_F(OutlDocTest, ItemOfNoOutline) {
    std::unique_ptr<QObject> made = kv_x::CreateObject("Kv_x.OutlItem");
    // CreateObject returns a QObject, so qobject_cast is needed to reach the item's members. It
    // yields null for any other class.
    auto* item = qobject_cast<COutlItem*>(made.get());
    ASSERT_NE(item, nullptr);
    QString text;
    short level;
    bool flag;
    long count = -1;
    EXPECT_EQ(item->get_text(&text), kv_x::kEDisconnected);
    EXPECT_EQ(item->get_level(&level), kv_x::kEDisconnected);
    EXPECT_EQ(item->get_hasNote(&flag), kv_x::kEDisconnected);
    EXPECT_EQ(item->put_extraText("mine"), kv_x::kSOk);
    EXPECT_EQ(item->get_extraText(&text), kv_x::kSOk);
    EXPECT_EQ(text, "mine");
    std::unique_ptr<COutlItem> parent;
    EXPECT_EQ(item->get_parent(&parent), kv_x::kSFalse);
    // A standalone item answers kSOk with no children, unlike its record-backed fields, which
    // fail.
    EXPECT_EQ(item->get_childCount(&count), kv_x::kSOk);
    EXPECT_EQ(count, 0);
    std::unique_ptr<COulItems> children;
    ASSERT_EQ(item->getChildren(&children), kv_x::kSOk);
    EXPECT_EQ(children->get_Count(&count), kv_x::kSOk);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace kv_x_test
