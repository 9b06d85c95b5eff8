/*
 * Tests COutlineDB against exact byte layouts built with Bytes. A file starts with a fixed 32-bit
 * value, a 16-bit version and a record count. Next comes a table of (slot id, slot size) pairs and
 * the conduit, shared and private header slots, each holding tagged fields padded to its size. The
 * deleted ids and the records follow. Write produces a whole file, while the update tests call
 * single header writers, so each test fixes one order of calls. Newer versions are refused, and
 * old small slots are rewritten on open without touching the file when that rewrite fails.
 */
#include "ByteBuilder.h"
#include "CaughtException.h"
#include "FaultyFileSystem.h"
#include "TempDir.h"

#include "kv_fileio/InternalFormat.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kv_gen;
using kv_test::Bytes;
using kv_test::Caught;

namespace {

class OutlineDBTest : public testing::Test {
protected:
    // The shared defaults write this name as text tag 1; TearDown empties it again so no later
    // test inherits it.
    void SetUp() override { setUnfiledCategoryName("Unfiled"); }
    void TearDown() override { setUnfiledCategoryName(""); }

    // Writes the full way in this order: create, all headers, rows, close.
    std::string Write(COutlineDB& db, const std::string& name) {
        std::string path = m_dir / name;
        db.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Close();
        return path;
    }

    kv_test::TempDir m_dir;
};

// Shared slot content of a new database in tag order; text tag 1 is the name set in SetUp.
Bytes SharedDefaults() {
    return Bytes().tag(3, {1}).tag(4, {0}).tag(5, {0}).textTag(1, "Unfiled").textTag(2, "");
}

// Private slot content of a new database, ending with an empty text tag 1 and the title Untitled.
Bytes PrivateDefaults() {
    return Bytes()
        .tag(1, {1})
        .tag(2, {0, 0, 0, 0})
        .tag(3, {0, 0, 0, 0})
        .tag(4, std::vector<uint8_t>(40, 0))
        .tag(5, std::vector<uint8_t>(28, 0))
        .tag(6, {0, 0, 0, 0})
        .tag(7, {10})
        .textTag(1, "")
        .textTag(2, "Untitled");
}

// A fresh database without items: 1313 bytes in the layout of COutlineDB.
TEST_F(OutlineDBTest, EmptyOutlineLayout) {
    COutlineDB db;
    db.InitNewDatabase();
    std::string path = Write(db, "empty.kvo");
    Bytes expected;
    // Version 0, and a count of 0 where the other layouts put their number of records.
    expected.u32(0x12345678).u16(0).u32(0);
    // Slot table with 3 entries: conduit 255 bytes, shared 512, private 512.
    expected.u16(3).u16(1).u32(255).u16(2).u32(512).u16(3).u32(512);
    expected.slot(Bytes(), 255).slot(SharedDefaults(), 512).slot(PrivateDefaults(), 512);
    // Zero deleted ids, and no records follow.
    expected.u32(0);
    std::string bytes = m_dir.Get("empty.kvo");
    // 10 bytes of start, 2 + 3 * 6 of table, 255 + 512 + 512 of slots and 4 of deleted count make
    // 1313.
    ASSERT_EQ(bytes.size(), COutlineDB::kEmptyFileSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected.get());
}

TEST_F(OutlineDBTest, ItemsRoundTrip) {
    COutlineDB db;
    db.InitNewDatabase();
    db.SetOutlineTitle("Groceries");
    // The items include a byte above 127 in a text and a CR LF inside a note, both expected back
    // unchanged.
    const struct {
        uint8_t level;
        const char* text;
        const char* note;
        bool checked, expanded;
    } items[] = {{0, "Fruit", "", false, true},
                 {1, "Caf\xe9 au lait", "two\r\nlines", true, true},
                 {0, "Vegetables", "", false, false}};
    for (const auto& item : items) {
        auto* r = static_cast<COutlineRecord*>(db.GetRecordset()->Append());
        r->SetIndent(item.level);
        r->SetText(item.text);
        r->SetNote(item.note);
        r->SetChecked(item.checked);
        r->SetExpanded(item.expanded);
        r->SetNew(true);
    }
    // This id is stored between the header slots and the records.
    db.AddDeletedId(77);
    std::string path = Write(db, "items.kvo");

    COutlineDB back;
    // Reading needs the shared header, then the private one, then the rows, matching their order
    // in the file.
    back.Open(path.c_str(), CFile::kShareDenyWrite);
    ASSERT_TRUE(back.ReadSharedHeader());
    ASSERT_TRUE(back.ReadPrivateHeader());
    back.ReadRows();
    back.Close();
    EXPECT_EQ(back.GetOutlineTitle(), "Groceries");
    EXPECT_EQ(back.GetDeletedItems().Ids(), std::vector<uint32_t>{77});
    ASSERT_EQ(back.GetRecordset()->getSize(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        COutlineRecord* r = back.getOutlineRecord(i);
        EXPECT_EQ(r->GetIndent(), items[i].level);
        EXPECT_EQ(r->GetText(), items[i].text);
        EXPECT_EQ(r->GetNote(), items[i].note);
        EXPECT_EQ(r->GetChecked(), items[i].checked);
        EXPECT_EQ(r->GetExpanded(), items[i].expanded);
        EXPECT_TRUE(r->IsNew());
        // Indexes are expected to follow file order: 0, 1, 2.
        EXPECT_EQ(r->GetIndex(), i);
    }
}

TEST_F(OutlineDBTest, NewerVersionIsRefused) {
    COutlineDB db;
    db.InitNewDatabase();
    std::string path = Write(db, "v1.kvo");
    std::string bytes = m_dir.Get("v1.kvo");
    // Offset 4 is the 16-bit version after the leading 32-bit value; 1 is newer than the 0 this
    // code writes.
    bytes[4] = 1;
    m_dir.Put("v1.kvo", bytes);
    COutlineDB reader;
    auto e = Caught([&] { reader.Open(path.c_str(), CFile::kShareDenyWrite); });
    ASSERT_TRUE(e);
    // Open itself throws, a CDBException with number 3.
    EXPECT_EQ(e->GetErrNumber(), 3u);
    EXPECT_NE(dynamic_cast<CDBException*>(e.get()), nullptr);
    EXPECT_STREQ(e->GetDescription(),
                 "The db version is newer than your application. Please update your application!");
}

// A file written with a 256-byte shared slot (and no private header fields
// the program adds) is rewritten with a 512-byte slot when opened; headers,
// deleted ids and records survive, and the conduit slot keeps its bytes.
TEST_F(OutlineDBTest, OldFileWithSmallSlotIsUpgraded) {
    Bytes conduit = Bytes().tag(1, {9, 9, 9});
    // This slot lacks tags 5, 8, 9 and text tag 2, which reading adds.
    Bytes shared = Bytes().tag(3, {0}).tag(4, {1}).textTag(1, "Work");
    Bytes record = Bytes().tag(1, {0x20}).tag(2, {0}).tag(5, {42, 0, 0, 0}).tag(6, {0})
                       .tag(9, {1}).tag(10, {0}).textTag(7, "Old item").textTag(8, "");
    Bytes old;
    old.u32(0x12345678).u16(0).u32(1);
    // The shared slot is only 256 bytes here, while the conduit keeps 255 and the private slot
    // 512.
    old.u16(3).u16(1).u32(255).u16(2).u32(256).u16(3).u32(512);
    old.slot(conduit, 255).slot(shared, 256).slot(PrivateDefaults(), 512);
    // One deleted id, 5, then the single record.
    old.u32(1).u32(5);
    old.record(record);
    const std::vector<uint8_t>& bytes = old.get();
    std::string path = m_dir.Put("old.kvo", std::string(bytes.begin(), bytes.end()));

    COutlineDB db;
    // Opening rewrites the file with a 512-byte shared slot; the bytes are compared after Close.
    db.Open(path.c_str(), CFile::kShareDenyWrite);
    ASSERT_TRUE(db.ReadSharedHeader());
    db.ReadRows();
    db.Close();
    EXPECT_EQ(db.GetCategoryName(), "Work");
    EXPECT_TRUE(db.GetSynchronized());
    EXPECT_EQ(db.getNumbering(), CSharedHeader::Numbering{}); // added on read
    ASSERT_EQ(db.GetRecordset()->getSize(), 1u);
    EXPECT_EQ(db.getOutlineRecord(0)->GetText(), "Old item");
    EXPECT_EQ(db.GetDeletedItems().Ids(), std::vector<uint32_t>{5});

    std::string now = m_dir.Get("old.kvo");
    Bytes expected;
    expected.u32(0x12345678).u16(0).u32(1);
    expected.u16(3).u16(1).u32(255).u16(2).u32(512).u16(3).u32(512);
    // Reading the shared header added the fields the file lacked.
    Bytes upgradedShared = Bytes().tag(3, {0}).tag(4, {1}).tag(5, {0})
                               .tag(8, std::vector<uint8_t>(10, 0)).tag(9, {0, 0})
                               .textTag(1, "Work").textTag(2, "");
    // Conduit and private slots come back byte for byte, and only the shared slot is widened and
    // padded.
    expected.slot(conduit, 255).slot(upgradedShared, 512).slot(PrivateDefaults(), 512);
    expected.u32(1).u32(5);
    expected.record(record);
    EXPECT_EQ(std::vector<uint8_t>(now.begin(), now.end()), expected.get());
}

// An upgrade that cannot be written leaves the old file as it was.
TEST_F(OutlineDBTest, FailedUpgradeLeavesTheFile) {
    Bytes old;
    old.u32(0x12345678).u16(0).u32(0);
    // Only two slots, with a 256-byte shared slot, so Open has to rewrite the file.
    old.u16(2).u16(1).u32(255).u16(2).u32(256);
    old.slot(Bytes(), 255).slot(SharedDefaults(), 256).u32(0);
    const std::vector<uint8_t>& bytes = old.get();
    std::string content(bytes.begin(), bytes.end());
    std::string path = m_dir.Put("old.kvo", content);
    kv_test::FaultyFileSystem faults;
    // The first write fails with ENOSPC, which Open is expected to report as kCauseDiskFull.
    faults.writeFailAt = 1;
    faults.writeErrno = ENOSPC;
    {
        kv_test::ScopedFileSystem use(faults);
        COutlineDB db;
        auto e = Caught([&] { db.Open(path.c_str(), CFile::kShareDenyWrite); });
        ASSERT_TRUE(e);
        EXPECT_EQ(kv_test::AsFile(e) ? kv_test::AsFile(e)->GetCause() : -1, kCauseDiskFull);
    }
    // Although the rewrite failed, the file still holds exactly its old bytes.
    EXPECT_EQ(m_dir.Get("old.kvo"), content);
}

// An update of a file that lacks the private header, written the short way
// (its headers, then the rows): the table and the new slot land too.
TEST_F(OutlineDBTest, UpdateAddsAMissingHeaderWithItsTable) {
    Bytes record = Bytes().tag(1, {0}).tag(2, {0}).tag(5, {9, 0, 0, 0}).tag(6, {0})
                       .tag(9, {1}).tag(10, {0}).textTag(7, "Kept").textTag(8, "");
    Bytes old;
    old.u32(0x12345678).u16(0).u32(1);
    // A two-entry table with no private slot.
    old.u16(2).u16(1).u32(255).u16(2).u32(512);
    old.slot(Bytes().tag(1, {7}), 255).slot(SharedDefaults(), 512);
    old.u32(0);
    old.record(record);
    const std::vector<uint8_t>& bytes = old.get();
    std::string path = m_dir.Put("two.kvo", std::string(bytes.begin(), bytes.end()));

    COutlineDB db;
    db.Open(path.c_str(), CFile::kModeReadWrite);
    ASSERT_TRUE(db.ReadSharedHeader());
    // Returns false because the file has no private slot.
    EXPECT_FALSE(db.ReadPrivateHeader());
    db.ReadRows();
    db.SetOutlineTitle("Now titled");
    db.WriteSharedHeader();
    // On a file without one, this adds the private table entry and slot.
    db.WritePrivateHeader();
    db.WriteRows();
    db.Close();

    COutlineDB back;
    back.Open(path.c_str(), CFile::kShareDenyWrite);
    ASSERT_TRUE(back.ReadPrivateHeader());
    back.ReadRows();
    back.Close();
    EXPECT_EQ(back.GetOutlineTitle(), "Now titled");
    ASSERT_EQ(back.GetRecordset()->getSize(), 1u);
    EXPECT_EQ(back.getOutlineRecord(0)->GetText(), "Kept");
    // Conduit, shared and private entries are now in the table.
    EXPECT_EQ(back.GetHeaderManager().GetFileHeaders().size(), 3u);
    // The table grew from 2 to 3 entries of 6 bytes, so the conduit slot moved from 10 + 2 + 2 * 6
    // = 24 to 30.
    std::string now = m_dir.Get("two.kvo");
    // The table grew by one entry, so the conduit slot moved from 24 to 30.
    EXPECT_EQ(now.substr(30, 255), std::string(old.get().begin() + 24, old.get().begin() + 24 + 255))
        << "the conduit slot keeps its bytes";
}

TEST_F(OutlineDBTest, FontAndWindowPlacement) {
    COutlineDB db;
    LOGFONTA font;
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfOutPrecision = 4;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 0x22;
    // The face name is filled without a terminator; the getter returns 31 characters, so the
    // stored copy is cut to leave room for one.
    std::memset(font.lfFaceName, 'x', sizeof font.lfFaceName); // no terminator
    db.SetOutlineFont(font, 0x00FF00);
    LOGFONTA back;
    // Starts nonzero so the test sees the getter overwrite it.
    uint32_t color = 1;
    db.GetOutlineFont(back, color);
    EXPECT_EQ(color, 0x00FF00u);
    EXPECT_EQ(back.lfHeight, 16);
    EXPECT_EQ(back.lfPitchAndFamily, 0x22);
    EXPECT_EQ(std::string(back.lfFaceName), std::string(31, 'x')); // cut to fit its terminator

    WINDOWPLACEMENT placement;
    placement.flags = 2;
    placement.showCmd = 3;
    placement.ptMinPosition = {-1, -2};
    placement.ptMaxPosition = {5, 6};
    placement.rcNormalPosition = {10, 20, 300, 400};
    db.SetOutlineWindowPos(placement);
    WINDOWPLACEMENT got;
    db.GetOutlineWindowPos(got);
    // The input never set length; the getter fills in 44, the size of the fields: 3 * 4 + 2 * 8 +
    // 16.
    EXPECT_EQ(got.length, 44u);
    EXPECT_EQ(got.showCmd, 3u);
    EXPECT_EQ(got.ptMinPosition.y, -2);
    EXPECT_EQ(got.rcNormalPosition.left, 10);
    EXPECT_EQ(got.rcNormalPosition.top, 20);
    EXPECT_EQ(got.rcNormalPosition.bottom, 400);
}

TEST_F(OutlineDBTest, DeleteAllRemembersNonzeroIds) {
    COutlineDB db;
    db.AddDeletedId(3);
    for (uint32_t id : {0u, 7u, 9u})
        static_cast<COutlineRecord*>(db.GetRecordset()->Append())->SetId(id);
    // Id 3, recorded earlier, is gone and id 0 is skipped, so true replaces the list with the
    // nonzero ids of the deleted records.
    db.DeleteAll(true);
    EXPECT_EQ(db.GetDeletedItems().Ids(), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(db.GetRecordset()->getSize(), 0u);
    static_cast<COutlineRecord*>(db.GetRecordset()->Append())->SetId(4);
    // With false the list ends up empty, so the earlier 7 and 9 are cleared as well.
    db.DeleteAll(false);
    EXPECT_TRUE(db.GetDeletedItems().Ids().empty());
}

TEST_F(OutlineDBTest, HeaderComparisons) {
    COutlineDB a, b;
    // Both get a numbering and divider as a new outline does, so the comparison starts from equal
    // headers.
    for (COutlineDB* db : {&a, &b}) { // as a new outline gets them
        db->setNumbering(CSharedHeader::Numbering{});
        db->setNumberingDivider(0);
    }
    EXPECT_TRUE(a.compareSharedHeader(b));
    a.SetCategoryName("work");
    EXPECT_FALSE(a.compareSharedHeader(b));
    b.copySharedHeader(a);
    EXPECT_TRUE(a.compareSharedHeader(b));
    // Names that differ only in case compare unequal.
    b.SetCategoryName("Work"); // case matters
    EXPECT_FALSE(a.compareSharedHeader(b));
    EXPECT_TRUE(a.comparePrivateHeader(b));
    a.SetOutlineTitle("T");
    EXPECT_FALSE(a.comparePrivateHeader(b));
    b.copyPrivateHeader(a);
    EXPECT_TRUE(a.comparePrivateHeader(b));
    // Any private field, here the show-checked setting, breaks equality after a copy.
    b.SetShowCheckedItems(2);
    EXPECT_FALSE(a.comparePrivateHeader(b));
}

} // namespace
