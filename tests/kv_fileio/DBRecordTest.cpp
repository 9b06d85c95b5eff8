// Records and recordsets: flag bits, copies, row operations and purging.
#include "ByteBuilder.h"
#include "TestDatabase.h"

#include "kv_fileio/Exception.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

using namespace kv_gen;
using namespace kv_test;

// Each setter must set or clear exactly its own mask. From 0x07, setting gives 0x07 | mask; from
// 0xFF, clearing gives 0xFF with only mask removed.
TEST(DBRecord, EachFlagSetterTouchesOnlyItsBitAndKeepsTheLowBits) {
    struct Case {
        void (CDBRecord::*set)(bool);
        bool (CDBRecord::*get)() const;
        uint8_t mask;
    };
    const Case cases[] = {
        {&CDBRecord::SetNew, &CDBRecord::IsNew, 0x80},
        {&CDBRecord::SetDeleted, &CDBRecord::IsDeleted, 0x40},
        {&CDBRecord::SetChanged, &CDBRecord::IsChanged, 0x20},
        {&CDBRecord::SetEmpty, &CDBRecord::IsEmpty, 0x10},
        {&CDBRecord::SetArchived, &CDBRecord::IsArchived, 0x08},
    };
    for (const Case& c : cases) {
        CDBRecord record;
        record.SetFlag(0x07);
        (record.*c.set)(true);
        EXPECT_EQ(record.GetFlag(), 0x07 | c.mask);
        EXPECT_TRUE((record.*c.get)());
        record.SetFlag(0xFF);
        (record.*c.set)(false);
        EXPECT_EQ(record.GetFlag(), 0xFF & ~c.mask);
        EXPECT_FALSE((record.*c.get)());
    }
    uint8_t flag = 0;
    CDBRecord::SetBit(flag, 8 + kChangeBitPos, true); // positions wrap at 8
    EXPECT_EQ(flag, 0x20);
}

TEST(DBRecord, ClearChangesKeepsEmptyArchivedAndTheLowBits) {
    CDBRecord record;
    record.SetFlag(0xFF);
    record.ClearChanges();
    // 0xFF loses only new, deleted and changed (0x80, 0x40 and 0x20), leaving 0x1F.
    EXPECT_EQ(record.GetFlag(), 0x1F);
}

TEST(DBRecord, NewRecordHasDefaultsAndNoPlace) {
    CTestRecord record;
    EXPECT_EQ(record.GetFlag(), 0);
    EXPECT_FALSE(record.IsSortChanged());
    // A record made in memory has neither a row index nor a file position, so it is not a file
    // record.
    EXPECT_EQ(record.GetIndex(), CDBRecord::kNoIndex);
    EXPECT_FALSE(record.IsFileRecord());
    record.SetSortChanged(true);
    EXPECT_TRUE(record.IsSortChanged());
}

TEST(DBRecord, RecordWithoutFlagTagThrowsDataNotFound) {
    CDBRecord record;
    // With its data freed the record has no flag tag, so even a flag getter throws.
    record.FreeData();
    try {
        record.IsDeleted();
        FAIL() << "no exception";
    } catch (CException* e) {
        // Exceptions are thrown as heap pointers; ExceptionPtr takes ownership so the catch does
        // not leak.
        ExceptionPtr owned(e);
        EXPECT_STREQ(e->GetDescription(), "Data class not found error");
    }
}

TEST(DBRecord, AssignmentCopiesTheDataDeeplyAndResetsThePosition) {
    CTestRecord source;
    source.Init();
    source.SetText("text");
    source.SetPos(100);
    source.SetIndex(3);
    CTestRecord copy;
    copy.SetIndex(8);
    // Assignment copies the data into a new buffer sized to the source record, clears the position
    // and keeps the target's own index, 8 rather than the source's 3.
    copy = source;
    EXPECT_EQ(copy.GetText(), "text");
    EXPECT_NE(copy.GetRawDataPtr(), source.GetRawDataPtr());
    EXPECT_EQ(copy.getTaggedDataManager().capacity(), source.GetRecSize());
    EXPECT_EQ(copy.GetPos(), CDBRecord::kNoPos);
    EXPECT_EQ(copy.GetIndex(), 8u);
    // Changing the source afterwards shows that the copy shares no bytes with it.
    source.SetText("other");
    EXPECT_EQ(copy.GetText(), "text");
}

namespace {
// Lists the ids of the set's rows in order; every row must be a CTestRecord.
std::vector<uint32_t> Ids(CDBRecordset& rs) {
    std::vector<uint32_t> ids;
    for (CDBRecord* r : rs)
        ids.push_back(static_cast<CTestRecord*>(r)->GetId());
    return ids;
}
} // namespace

TEST(DBRecordset, InsertMoveAndDeleteKeepOrderAndIndexes) {
    CTestDB db;
    CDBRecordset& rs = *db.GetRecordset();
    CTestRecord* a = db.AppendRow(1, "a");
    CTestRecord* b = db.AppendRow(2, "b");
    EXPECT_EQ(b->GetIndex(), 1u);

    // InsertBefore and InsertAfter return a new blank row; InsertAfter(nullptr) appends it at the
    // end.
    auto* before = static_cast<CTestRecord*>(rs.InsertBefore(a));
    before->SetId(10);
    auto* after = static_cast<CTestRecord*>(rs.InsertAfter(b));
    after->SetId(20);
    auto* outside = static_cast<CTestRecord*>(rs.InsertAfter(nullptr));
    outside->SetId(30);
    EXPECT_EQ(Ids(rs), (std::vector<uint32_t>{10, 1, 2, 20, 30}));
    // Inserted rows get no index and no position.
    EXPECT_EQ(before->GetIndex(), CDBRecord::kNoIndex);
    EXPECT_EQ(before->GetPos(), CDBRecord::kNoPos);

    rs.MoveBefore(outside, a);
    EXPECT_EQ(Ids(rs), (std::vector<uint32_t>{10, 30, 1, 2, 20}));
    // A null target moves the row to the end.
    rs.MoveBefore(before, nullptr);
    EXPECT_EQ(Ids(rs), (std::vector<uint32_t>{30, 1, 2, 20, 10}));
    CTestRecord stranger;
    rs.MoveBefore(&stranger, a); // not in the set: nothing happens
    EXPECT_EQ(rs.getSize(), 5u);

    // Delete returns an iterator to the row after the one removed.
    auto next = rs.Delete(b);
    EXPECT_EQ(*next, after);
    // Deleting by index removes the row now at 0 (id 30); index 99 is past the end and changes
    // nothing.
    rs.Delete(uint32_t{0});
    rs.Delete(uint32_t{99});
    EXPECT_EQ(Ids(rs), (std::vector<uint32_t>{1, 20, 10}));
    // Three rows remain, so index 3 yields null.
    EXPECT_EQ(rs.getRecord(3), nullptr);
    EXPECT_EQ(rs.GetRowPos(&stranger), rs.end());
}

TEST(DBRecordset, PurgeDeletedRecordsKeepsTheOthersInOrder) {
    CTestDB db;
    for (uint32_t id = 1; id <= 5; ++id)
        db.AppendRow(id, "")->SetDeleted(id != 2 && id != 5);
    db.purgeDeletedRecs();
    EXPECT_EQ(Ids(*db.GetRecordset()), (std::vector<uint32_t>{2, 5}));
}

TEST(DBRecordset, EmptyRSForgetsRowsTheCallerStillOwns) {
    CTestDB db;
    CTestRecord* kept = db.AppendRow(1, "x");
    // emptyRS drops the pointers without freeing the rows, so kept can still be read.
    db.GetRecordset()->emptyRS();
    EXPECT_EQ(db.GetRecordset()->getSize(), 0u);
    EXPECT_EQ(kept->GetText(), "x");
    db.GetRecordset()->add(kept); // owned again, freed with the set
    EXPECT_EQ(db.getRecord(0), kept);
}

namespace {

CImageRef ImageOf(const std::vector<uint8_t>& bytes) {
    // The image gets one spare byte past the data, and the array form of shared_ptr frees it with
    // delete[].
    std::shared_ptr<unsigned char[]> image(new unsigned char[bytes.size() + 1]);
    std::memcpy(image.get(), bytes.data(), bytes.size());
    return CImageRef(std::move(image));
}

} // namespace

TEST(DBRecord, RecordsReadFromAnImageCopyTheirDataBeforeTheFirstChange) {
    // Record 1 has flag byte 0 and id 7 in tag 5, record 2 has flag 0x20 (changed), and the third
    // record has no tags.
    const Bytes first = Bytes().tag(1, {0}).tag(2, {0}).tag(5, LE32(7));
    const Bytes second = Bytes().tag(1, {0x20}).tag(2, {1});
    const std::vector<uint8_t> bytes = Bytes().record(first).record(second).record(Bytes());
    auto image = ImageOf(bytes);
    size_t offset = 0;
    CDBRecord a, b, empty;
    // Each read moves offset past the record it took; 100 is the file position the image starts
    // at.
    a.ReadFromImage(image, bytes.size(), offset, 100);
    b.ReadFromImage(image, bytes.size(), offset, 100);
    empty.ReadFromImage(image, bytes.size(), offset, 100);
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(a.GetPos(), 100u);
    // Each record adds 12 bytes of framing around its data, 8 before and 4 after, so the second
    // starts at 100 + 12 + first.size().
    EXPECT_EQ(b.GetPos(), 100u + 12 + first.size());
    EXPECT_EQ(empty.GetRecSize(), 0u);
    // The data pointer points into the image itself, 8 bytes past the record's start.
    EXPECT_EQ(a.GetRawDataPtr(), image.get() + 8); // read in place
    EXPECT_TRUE(b.IsChanged());

    a.SetFlag(0x80);             // same size: would be written in place
    b.SetSortChanged(false);     // also
    a.getTaggedDataManager().resize();
    EXPECT_TRUE(a.IsNew());
    EXPECT_FALSE(b.IsSortChanged());
    // None of the changes above reached the shared image, because each record copied its data
    // before writing.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.get())) << "the image changed";
    // The record's data outlives the image's other owners.
    image.reset();
    EXPECT_EQ(b.GetFlag(), 0x20);
    uint32_t id = 0;
    EXPECT_EQ(getTaggedValue(a.getTaggedDataManager(), 5, id), kTagOk);
    EXPECT_EQ(id, 7u);
}

// Flag bytes rewritten in place (a change mark, the UTF-16 mark a stored
// text loses) are changes too: the image other records read stays as it was.
TEST(DBRecord, MarksChangedOnARecordReadFromAnImageGoToItsOwnCopy) {
    // Both records read the same bytes: tag 1 with no marks, and text tag 7 stored with flag 0x04.
    const Bytes data = Bytes().tag(1, {0}, 0).tag(2, {0}, 0).textTag(7, "ab", 0x04);
    const std::vector<uint8_t> bytes = Bytes().record(data);
    auto image = ImageOf(bytes);
    CDBRecord marked, text;
    size_t offset = 0;
    marked.ReadFromImage(image, bytes.size(), offset, 0);
    offset = 0;
    text.ReadFromImage(image, bytes.size(), offset, 0);

    // Marking tag 1 changed and rewriting the text both alter only flag bytes, yet each record
    // copies its data before writing.
    EXPECT_EQ(marked.getTaggedDataManager().setTagChanged(1, true), kTagOk);
    EXPECT_EQ(text.getTaggedDataManager().setString(7, "ab"), kTagOk);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.get())) << "the image changed";
    bool changed = false;
    EXPECT_EQ(marked.getTaggedDataManager().getTagChanged(1, changed), kTagOk);
    EXPECT_TRUE(changed);
    uint8_t flags = 0xFF;
    // After setString the text's flag byte reads 0, with the 0x04 mark gone, and only the copy
    // holds that change.
    EXPECT_EQ(text.getTaggedDataManager().getTagFlags(0x10007, flags), kTagOk);
    EXPECT_EQ(flags, 0);
    // Setting a mark to what it is already keeps reading in place.
    CDBRecord same;
    offset = 0;
    same.ReadFromImage(image, bytes.size(), offset, 0);
    // Tag 1 is already unmarked, so nothing is written and the data stays in the image.
    EXPECT_EQ(same.getTaggedDataManager().setTagChanged(1, false), kTagOk);
    EXPECT_EQ(same.GetRawDataPtr(), image.get() + 8);
}

// A record's own part of an image (as ReadRows gives it) takes a change of
// the same size in place; a change of size moves the record to a copy and
// leaves the part as it was.
TEST(DBRecord, OwnImageBytesTakeSameSizeChangesInPlace) {
    const std::vector<uint8_t> bytes =
        Bytes().record(Bytes().tag(1, {0}, 0).tag(2, {0}, 0)).record(Bytes().tag(1, {0}, 0));
    auto image = ImageOf(bytes);
    // The second record's bytes, kept to check that writes to the first never spill into them.
    const std::vector<uint8_t> second(bytes.begin() + 44, bytes.end()); // after 8 + 32 + 4
    CDBRecord record;
    size_t offset = 0;
    // The trailing true lets the record write into its own bytes of the image instead of copying
    // them first.
    record.ReadFromImage(image, bytes.size(), offset, 0, true);
    const unsigned char* place = image.get() + 8;
    // SetFlag keeps the size, so it writes 0x80 at data byte 15 and the changed mark at byte 3,
    // both inside the image.
    record.SetFlag(0x80);
    EXPECT_EQ(record.GetRawDataPtr(), place);
    EXPECT_EQ(place[15], 0x80);
    EXPECT_EQ(place[3], kTagFlagChanged);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), image.get() + 44))
        << "the next record's bytes changed";
    uint32_t id = 0;
    // Tag 5 is new to this record and grows its data, so the record moves to a copy.
    EXPECT_EQ(setTaggedValue<uint32_t>(record.getTaggedDataManager(), 5, 9), kTagOk);
    EXPECT_NE(record.GetRawDataPtr(), place);
    EXPECT_EQ(getTaggedValue(record.getTaggedDataManager(), 5, id), kTagOk);
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(record.GetFlag(), 0x80);
    EXPECT_EQ(place[15], 0x80) << "the part the record left is not written again";
}

TEST(DBRecord, ReadingFromAnImageFailsAsReadingFromAFile) {
    const std::vector<uint8_t> good = Bytes().record(Bytes().tag(1, {0}));
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t dbError; // 0: "File IO read error"
    };
    // Each case breaks one part of a good record: its first byte zeroed, its last byte zeroed,
    // byte 4 raised to 0xFF, or its last two bytes cut off. The first case is three bytes that are
    // not a record.
    std::vector<uint8_t> badStart = good, badEnd = good, tooLong = good;
    badStart[0] = 0;
    badEnd[badEnd.size() - 1] = 0;
    tooLong[4] = 0xFF;
    const Case cases[] = {
        {{0x50, 0x4B, 0x03}, 0},
        {badStart, kErrMissingNewRecordId},
        {badEnd, kErrMissingEndRecordId},
        {tooLong, 0},
        {std::vector<uint8_t>(good.begin(), good.end() - 2), 0},
    };
    for (const Case& c : cases) {
        auto image = ImageOf(c.bytes);
        size_t offset = 0;
        CDBRecord record;
        bool caught = false;
        try {
            record.ReadFromImage(image, c.bytes.size(), offset, 0);
        } catch (CException* e) {
            ExceptionPtr owned(e);
            caught = true;
            if (c.dbError != 0) {
                auto* db = dynamic_cast<CDBException*>(e);
                ASSERT_NE(db, nullptr);
                EXPECT_EQ(db->GetErrNumber(), c.dbError);
            } else {
                EXPECT_EQ(dynamic_cast<CDBException*>(e), nullptr) << e->GetDescription();
            }
        }
        EXPECT_TRUE(caught);
        // A failed read leaves offset at 0 and the record's flag at 0.
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(record.GetFlag(), 0); // the record is as it was
    }
}

TEST(DBRecord, AnImageIsFreedWithItsLastRecordAndHandle) {
    bool freed = false;
    const Bytes fields = Bytes().tag(1, {0}).tag(2, {0});
    const std::vector<uint8_t> bytes = Bytes().record(fields).record(fields);
    // The deleter records the moment the image's memory is freed.
    std::shared_ptr<unsigned char[]> owned(new unsigned char[bytes.size()],
                                           [&freed](unsigned char* p) {
                                               freed = true;
                                               delete[] p;
                                           });
    std::memcpy(owned.get(), bytes.data(), bytes.size());
    auto image = std::make_unique<CImageRef>(std::move(owned));
    auto a = std::make_unique<CDBRecord>();
    auto b = std::make_unique<CDBRecord>();
    size_t offset = 0;
    a->ReadFromImage(*image, bytes.size(), offset, 0);
    // Both records read from the one image and share it.
    b->ReadFromImage(*image, bytes.size(), offset, 0);
    CImageRef copy = *image;
    const CImageRef& same = copy;
    copy = same; // a handle assigned to itself keeps its share
    image.reset();
    copy.reset();
    a.reset();
    // a is gone and both handles are reset, but b still holds a share.
    EXPECT_FALSE(freed);
    EXPECT_EQ(b->GetFlag(), 0);
    b->SetFlag(0x20); // copies its data out; the image stays until b goes
    EXPECT_FALSE(freed);
    // b keeps its share even after copying its data out, and it was the last one, so dropping b
    // frees the image.
    b.reset();
    EXPECT_TRUE(freed);
}
