/*
 * These tests cover the category list: a table of category records kept in a file made of a fixed
 * header, a reserved slot and one tagged record per row. A list is built either by
 * InitNewDatabase, which adds the unfiled category with id 0, or by reading an image through
 * Attach, ReadDbInfo, ReadHeaderInfo and ReadRows, in that order. It is written through
 * WriteAllHeaders and then WriteRows. Expected images are assembled with Bytes so that every
 * header field and record is compared byte for byte. The tests also cover the id range from 128 to
 * 255, the limit of sixteen categories, rows freed by deletion that are reused, and the error
 * numbers raised for damaged images.
 */
#include "kv_fileio/CategoryDB.h"

#include "ByteBuilder.h"
#include "CaughtException.h"
#include "TempDir.h"

#include "kv_fileio/MemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv_gen;
using namespace kv_test;

namespace {

// A fixed time for written records, so the images do not change from run to run.
constexpr int32_t kTime = 1700000000;

// Reaches the protected id search and the last id.
class ProbeDB : public CCategoryDB {
public:
    using CCategoryDB::GetNewCategoryId;
    // Sets the protected last id directly, so the id search can start from any chosen point.
    void SetLastId(uint32_t id) { m_lastCategoryId = id; }
};

std::vector<uint8_t> Contents(MemFile& file) {
    void* start = nullptr;
    void* end = nullptr;
    file.SeekToBegin();
    // Asking for ~0u bytes from position 0 returns everything written; `start` and `end` bound the
    // bytes.
    file.GetBufferPtr(0, ~0u, &start, &end);
    return {static_cast<uint8_t*>(start), static_cast<uint8_t*>(end)};
}

std::vector<uint8_t> WriteAll(CCategoryDB& db) {
    MemFile out;
    // The list is detached before the bytes are copied out, so it no longer refers to `out`, which
    // ends with this function.
    db.Attach(&out);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Detach();
    return Contents(out);
}

// Reads a list image as the program reads categories.dat.
void ReadAll(CCategoryDB& db, MemFile& file) {
    db.Attach(&file);
    db.ReadDbInfo();
    db.ReadHeaderInfo();
    db.ReadRows();
}

// One record as the list writes it: the flag byte under tag 1, a zero byte under tag 2, then the
// id and the time as little-endian 32-bit values, and the name.
Bytes CategoryData(uint8_t flag, uint32_t id, int32_t time, const std::string& name) {
    return Bytes()
        .tag(1, {flag})
        .tag(2, {0})
        .tag(CCategoryRecord::kIdTag, LE32(id))
        .tag(CCategoryRecord::kTimeTag, LE32(static_cast<uint32_t>(time)))
        .textTag(CCategoryRecord::kNameString, name);
}

class CategoryDBTest : public ::testing::Test {
protected:
    // The unfiled name is set for every test and cleared afterwards, so tests do not depend on one
    // another's setting.
    CategoryDBTest() { CCategoryDB::setUnfiledCategoryName("Unfiled"); }
    ~CategoryDBTest() override { CCategoryDB::setUnfiledCategoryName(""); }

    // A fresh list with `extra` more categories named c1, c2, ...
    void Fill(CCategoryDB& db, int extra) {
        // InitNewDatabase supplies the unfiled row, so Fill(db, 15) makes sixteen categories.
        db.InitNewDatabase();
        CTime time(kTime);
        for (int i = 1; i <= extra; ++i)
            db.AddNewCategory(("c" + std::to_string(i)).c_str(), &time);
    }
};

TEST_F(CategoryDBTest, FreshListHasTheExpectedBytes) {
    CCategoryDB db;
    db.InitNewDatabase();
    ASSERT_EQ(db.RowCount(), 1u);
    CCategoryRecord* unfiled = db.GetByIndex(0);
    EXPECT_EQ(unfiled->GetCategoryId(), 0u);
    EXPECT_EQ(std::string(unfiled->GetCategoryName()), "Unfiled");
    EXPECT_TRUE(unfiled->IsNew());
    EXPECT_NE(unfiled->GetLastChangedTime().GetTime(), 0);
    // A new record is stamped with the current time, so a fixed time is set before the bytes are
    // compared.
    unfiled->SetLastChangedTime(CTime(kTime));

    Bytes expected;
    expected.raw({0x78, 0x56, 0x34, 0x12}).u16(1).u32(1);
    expected.u16(1).u16(1).u32(255);
    expected.slot(Bytes(), 255);
    // The header and the 255-byte slot come to 273 bytes. The last id (128) and the new-list byte
    // follow, so the first record starts at 278, as GetPos confirms.
    ASSERT_EQ(expected.size(), 273u);
    expected.u32(128).u8(1);
    ASSERT_EQ(expected.size(), 278u);
    expected.record(CategoryData(0x80, 0, kTime, "Unfiled"));
    EXPECT_EQ(WriteAll(db), expected.get());
    EXPECT_EQ(db.GetByIndex(0)->GetPos(), 278u);
}

TEST_F(CategoryDBTest, CountsLooksUpAndHandsOutIds) {
    CCategoryDB db;
    db.InitNewDatabase();
    EXPECT_EQ(db.GetCategoryCount(), 1u);
    // The first id given out follows the last id of 128. An id passed in explicitly is kept as it
    // is.
    EXPECT_EQ(db.AddNewCategory("Work", nullptr)->GetCategoryId(), 129u);
    EXPECT_EQ(db.AddNewCategory(140, "Home", nullptr)->GetCategoryId(), 140u);
    EXPECT_EQ(db.GetCategoryCount(), 3u);
    EXPECT_EQ(db.FindCategory("Work"), db.GetByIndex(1));
    // Lookup by name is case-sensitive.
    EXPECT_EQ(db.FindCategory("work"), nullptr);
    EXPECT_EQ(db.FindCategory(140u), db.GetByIndex(2));
    EXPECT_EQ(db.FindCategory(141u), nullptr);
    EXPECT_FALSE(db.isFull());
    EXPECT_EQ(db.GetMaxCategoryAmount(), 16u);
}

TEST_F(CategoryDBTest, IdsRunTo255ThenWrapTo128AndFreeSlotsAreReused) {
    CCategoryDB db;
    db.InitNewDatabase();
    CTime time(kTime);
    std::vector<uint32_t> ids;
    // Each add takes row 1, freed by the delete before it. The ids run from 129 to 255 (127 ids),
    // then start over at 128 and then 129, which makes 129 ids in all.
    for (int i = 0; i < 129; ++i) {
        CCategoryRecord* record = db.AddNewCategory("moving", &time);
        ids.push_back(record->GetCategoryId());
        EXPECT_EQ(db.GetByIndex(1), record); // always the slot freed before
        db.DeleteCategory(record, time);
        EXPECT_TRUE(record->IsEmpty());
        EXPECT_TRUE(record->IsDeleted());
    }
    std::vector<uint32_t> expected;
    for (uint32_t id = 129; id <= 255; ++id)
        expected.push_back(id);
    expected.push_back(128);
    expected.push_back(129);
    EXPECT_EQ(ids, expected);
    // Deleted categories leave their rows in place for reuse, so only two rows exist.
    EXPECT_EQ(db.RowCount(), 2u);
}

TEST_F(CategoryDBTest, IdSearchSkipsUsedIdsAndFailsPast255) {
    ProbeDB db;
    db.InitNewDatabase();
    db.AddNewCategory(128, "a", nullptr);
    db.SetLastId(255);
    // With last id 255 the search starts over at 128, finds it taken, and returns 129.
    EXPECT_EQ(db.GetNewCategoryId(), 129u);

    db.AddNewCategory(255, "b", nullptr);
    db.SetLastId(254);
    // From 254 the next id, 255, is taken, and the search gives up rather than starting over at
    // 128, even though 129 is free.
    ExceptionPtr e = Caught([&] { db.GetNewCategoryId(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetErrNumber(), 18u);
    EXPECT_STREQ(e->GetDescription(), "The KV did not find any free category ID");

    // A damaged last id below the range starts over at 128.
    db.SetLastId(5);
    EXPECT_EQ(db.GetNewCategoryId(), 129u);
}

TEST_F(CategoryDBTest, SixteenCategoriesAreTheLimit) {
    CCategoryDB db;
    Fill(db, 15);
    ASSERT_EQ(db.GetCategoryCount(), 16u);
    EXPECT_TRUE(db.isFull());
    // The failed add leaves one empty row at the end. The second attempt finds that row again
    // instead of adding another, so there are still 17 rows.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ExceptionPtr e = Caught([&] { db.AddNewCategory("17th", nullptr); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetErrNumber(), 20u);
        EXPECT_STREQ(e->GetDescription(), "The max amount of categories is 16");
        EXPECT_EQ(db.GetCategoryCount(), 16u);
        EXPECT_EQ(db.RowCount(), 17u); // one free row at the end, found again next time
        EXPECT_TRUE(db.GetByIndex(16)->IsEmpty());
    }
    // A deleted slot makes room again, in its own row, with a fresh id.
    CCategoryRecord* third = db.GetByIndex(3);
    uint32_t oldId = third->GetCategoryId();
    db.DeleteCategory(third, CTime(kTime));
    CCategoryRecord* added = db.AddNewCategory("new", nullptr);
    EXPECT_EQ(added, db.GetByIndex(3));
    EXPECT_NE(added->GetCategoryId(), oldId);
    EXPECT_TRUE(added->IsNew());
    EXPECT_FALSE(added->IsEmpty());
}

TEST_F(CategoryDBTest, RenameUndeleteAndRenumber) {
    CCategoryDB db;
    db.InitNewDatabase();
    CTime later(kTime + 60);
    CCategoryRecord* a = db.AddNewCategory(200, "a", nullptr);
    CCategoryRecord* b = db.AddNewCategory(131, "b", nullptr);
    db.RenameCategory(a, "A", later);
    EXPECT_TRUE(a->IsChanged());
    EXPECT_EQ(a->GetLastChangedTime(), later);
    _String name;
    db.GetCategoryName(a, name);
    EXPECT_EQ(std::string(name), "A");

    a->ClearChanges();
    b->ClearChanges();
    // Renumbering gives the unfiled category 0 and the others 129, 130 and so on in row order,
    // without marking any of them changed.
    db.setDesktopCategoryIDs();
    EXPECT_EQ(db.GetByIndex(0)->GetCategoryId(), 0u);
    EXPECT_EQ(a->GetCategoryId(), 129u);
    EXPECT_EQ(b->GetCategoryId(), 130u);
    EXPECT_FALSE(a->IsChanged());

    db.DeleteCategory(b, later);
    EXPECT_EQ(db.GetCategoryCount(), 2u);
    // Undeleting brings back the old id, 131, and marks the record both new and changed.
    db.UndeleteCategory(b, later);
    EXPECT_FALSE(b->IsEmpty());
    EXPECT_FALSE(b->IsDeleted());
    EXPECT_TRUE(b->IsNew());
    EXPECT_TRUE(b->IsChanged());
    EXPECT_EQ(b->GetCategoryId(), 131u);

    // The unfiled category gets id 0 back wherever it lost it.
    db.SetCategoryID(db.GetByIndex(0), 150);
    db.setDesktopCategoryIDs();
    EXPECT_EQ(db.GetByIndex(0)->GetCategoryId(), 0u);

    std::vector<std::string> names;
    for (CCategoryIterator it = db.GetIterator(); it != db.End(); ++it)
        names.push_back((*it)->GetCategoryName());
    EXPECT_EQ(names, (std::vector<std::string>{"Unfiled", "A", "b"}));
    db.deleteAllCategories();
    EXPECT_EQ(db.GetCategoryCount(), 0u);
    // After everything is deleted, the last id is back at 128.
    EXPECT_EQ(db.GetLastCategoryId(), 128u);
}

TEST_F(CategoryDBTest, ListRoundTripsThroughItsFileWithFreeSlots) {
    TempDir dir;
    std::string path = dir / "categories.dat";
    {
        CCategoryDB db;
        Fill(db, 3);
        // Fill gave ids 129, 130 and 131. Row 2 (id 130) is deleted but stays in the file as a
        // free row, and the last id stays 131.
        db.DeleteCategory(db.GetByIndex(2), CTime(kTime));
        db.setNewFlag(false);
        db.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Close();
    }
    CCategoryDB db;
    db.Open(path.c_str(), CFile::kModeReadWrite);
    // Only ReadRows follows Open here, yet the last id and the new-list flag are read correctly.
    // An attached MemFile, by contrast, needs ReadDbInfo and ReadHeaderInfo first.
    db.ReadRows();
    EXPECT_FALSE(db.isNew());
    EXPECT_EQ(db.GetLastCategoryId(), 131u);
    EXPECT_EQ(db.RowCount(), 4u);
    EXPECT_EQ(db.GetCategoryCount(), 3u);
    EXPECT_TRUE(db.GetByIndex(2)->IsDeleted());
    // The free row 2 is reused with the next id, 132.
    EXPECT_EQ(db.AddNewCategory("again", nullptr), db.GetByIndex(2));
    EXPECT_EQ(db.GetByIndex(2)->GetCategoryId(), 132u);
    // Written back in place: the next reader sees the reused slot.
    db.WriteRows();
    db.Close();
    CCategoryDB back;
    back.Open(path.c_str(), CFile::kModeRead);
    back.ReadRows();
    EXPECT_EQ(std::string(back.GetByIndex(2)->GetCategoryName()), "again");
    // After the reopen only WriteRows ran, yet the file's last id is 132.
    EXPECT_EQ(back.GetLastCategoryId(), 132u);
}

// A version 0 image has no new-list byte, so reading it leaves isNew as it was when the list was
// built. Writing it again gives a version 1 image that carries the byte.
TEST_F(CategoryDBTest, VersionZeroListGainsTheNewListByte) {
    Bytes v0;
    v0.raw({0x78, 0x56, 0x34, 0x12}).u16(0).u32(1);
    v0.u16(1).u16(1).u32(255).slot(Bytes(), 255);
    v0.u32(133); // no new-list byte in version 0
    v0.record(CategoryData(0, 0, kTime, "Unfiled"));
    MemFile in;
    in.Write(v0.get().data(), static_cast<unsigned>(v0.size()));
    CCategoryDB db;
    ReadAll(db, in);
    db.Detach();
    EXPECT_EQ(db.GetLastCategoryId(), 133u);
    EXPECT_TRUE(db.isNew()); // as constructed
    ASSERT_EQ(db.RowCount(), 1u);

    Bytes v1;
    v1.raw({0x78, 0x56, 0x34, 0x12}).u16(1).u32(1);
    v1.u16(1).u16(1).u32(255).slot(Bytes(), 255);
    // The byte written is 1 because isNew is still true.
    v1.u32(133).u8(1);
    v1.record(CategoryData(0, 0, kTime, "Unfiled"));
    EXPECT_EQ(WriteAll(db), v1.get());
}

TEST_F(CategoryDBTest, DamagedListsEndInTheirErrors) {
    struct Case {
        const char* what;
        Bytes image;
        uint32_t errNumber;
    };
    auto head = [](uint16_t version, uint32_t records) {
        Bytes b;
        b.raw({0x78, 0x56, 0x34, 0x12}).u16(version).u32(records);
        return b.u16(1).u16(1).u32(255).slot(Bytes(), 255);
    };
    // Each image ends where a reader expects more. The second image lacks the new-list byte that
    // version 1 needs, and the third claims far more records than its bytes hold.
    std::vector<Case> cases = {
        {"newer version", head(2, 0).u32(128).u8(1), 3},
        {"extra rows cut short", head(1, 0).u32(128), 7},
        {"record count beyond the bytes", head(1, 0x7FFFFFFF).u32(128).u8(1), 7},
    };
    for (Case& c : cases) {
        MemFile in;
        in.Write(c.image.get().data(), static_cast<unsigned>(c.image.size()));
        CCategoryDB db;
        ExceptionPtr e = Caught([&] { ReadAll(db, in); });
        // The list is detached before it goes out of scope, also when reading threw.
        db.Detach();
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(e->GetErrNumber(), c.errNumber) << c.what;
    }
}

} // namespace
