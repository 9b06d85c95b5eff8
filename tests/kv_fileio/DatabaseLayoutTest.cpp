// Golden byte images of the container layout, written through memory files.
#include "ByteBuilder.h"
#include "TestDatabase.h"

#include "kv_fileio/MemFile.h"

#include <gtest/gtest.h>

using namespace kv_gen;
using namespace kv_test;

namespace {

// Seeks to the start and asks for up to ~0u bytes from offset 0, so the span covers the whole
// file. The vector copies that span, so the result stays usable after the file is gone.
std::vector<uint8_t> Contents(MemFile& file) {
    void* start = nullptr;
    void* end = nullptr;
    file.SeekToBegin();
    file.GetBufferPtr(0, ~0u, &start, &end);
    return {static_cast<uint8_t*>(start), static_cast<uint8_t*>(end)};
}

// Test header payload: a single counter tag that holds the value as a little-endian 32-bit number.
Bytes TestHeaderData(uint32_t counter) {
    return Bytes().tag(kCounterTag, LE32(counter));
}

// Record payload used throughout: tags 1 and 2 each hold one zero byte, then come the id and the
// text. An empty text still yields a text tag.
Bytes RecordData(uint32_t id, const std::string& text) {
    return Bytes().tag(1, {0}).tag(2, {0}).tag(kIdTag, LE32(id)).textTag(kTextString, text);
}

// Loads `image` into `db` as the fuzz target and the clipboard do.
void Load(CTestDB& db, MemFile& file) {
    // Only the information block and the header table are read here. Each test then chooses which
    // headers to read and whether to read rows, so read positions can be checked on their own.
    db.Attach(&file);
    db.ReadDbInfo();
    db.ReadHeaderInfo();
}

// Headers are written before rows, into a fresh memory file. Detach runs before the copy, so db no
// longer points at the local file once it is destroyed. The write positions stay in db and are
// checked after the call.
std::vector<uint8_t> WriteAll(CTestDB& db) {
    MemFile out;
    db.Attach(&out);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Detach();
    return Contents(out);
}

} // namespace

TEST(DatabaseLayout, FreshDatabaseWritesInformationBlockTableSlotsExtraRowsAndRecords) {
    CTestDB db;
    db.InitNewDatabase();
    // This single id becomes the extra-row block, written between the header slots and the
    // records: a count of 1, then 42.
    db.Ids() = {42};
    db.AppendRow(7, "hi");
    db.AppendRow(9, "");

    Bytes expected;
    // Information block: four check-code bytes, the version and the record count, 10 bytes in all.
    expected.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(2);
    // Header table: a 16-bit entry count, then a 16-bit id and a 32-bit slot size for each entry.
    // Two entries take 2 + 12 bytes, so the slots start at 10 + 14 = 24.
    expected.u16(2).u16(1).u32(255).u16(kTestHeaderId).u32(kTestHeaderSize);
    // The empty conduit header still fills its whole 255-byte slot.
    expected.slot(Bytes(), 255);
    expected.slot(TestHeaderData(0), kTestHeaderSize);
    expected.u32(1).u32(42);
    expected.record(RecordData(7, "hi")).record(RecordData(9, ""));

    // This must run before the position checks below, because WriteAll is what records the write
    // positions.
    EXPECT_EQ(WriteAll(db), expected.get());
    // Positions as written: the slots right after the table, the records after the extra rows.
    EXPECT_EQ(db.GetHeaderManager().GetHeaderWritePos(1), 24u);
    EXPECT_EQ(db.GetHeaderManager().GetHeaderWritePos(kTestHeaderId), 24u + 255);
    // 24 + 255 is the end of the conduit slot. The test header slot and the 8 bytes of extra rows
    // (the count and one id) come before the first record.
    EXPECT_EQ(db.Row(0)->GetPos(), 24u + 255 + 64 + 8);
    // Each record carries 12 bytes of framing around its data, so the second record starts that
    // far past the end of the first record's payload.
    EXPECT_EQ(db.Row(1)->GetPos(), db.Row(0)->GetPos() + 12 + RecordData(7, "hi").size());
}

TEST(DatabaseLayout, EmptyRecordKeepsItsMarkers) {
    MemFile file;
    CFileStream stream(&file);
    CDBRecord record;
    // A record with no data still writes its framing markers, and these must read back as an empty
    // record.
    record.FreeData();
    record.Write(stream);
    EXPECT_EQ(Contents(file), Bytes().record(Bytes()).get());

    CDBRecord back;
    file.SeekToBegin();
    back.Read(stream);
    EXPECT_EQ(back.GetRecSize(), 0u);
    EXPECT_EQ(back.GetRawDataPtr(), nullptr);
    // GetPos is the stream offset where the record began, which here is the start of the file.
    EXPECT_EQ(back.GetPos(), 0u);
}

TEST(DatabaseLayout, EmptyTableAndNoRecordsIsTwelveBytesPlusExtraRows) {
    Bytes image;
    // Check code, version, zero records, a table count of zero, then a zero extra-row count. The
    // information block and table take 10 + 2 = 12 bytes, and the extra rows begin after them.
    image.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(0).u16(0).u32(0);
    MemFile file(const_cast<uint8_t*>(image.get().data()), static_cast<uint32_t>(image.size()), 0);
    CTestDB db;
    Load(db, file);
    EXPECT_EQ(db.GetHeaderManager().GetReadHeadersEnd(), 12u);
    // With an empty table there is no slot for the registered test header.
    EXPECT_FALSE(db.ReadHeader(kTestHeaderId));
    db.ReadRows();
    EXPECT_EQ(db.GetRecordset()->getSize(), 0u);
    db.Detach();
}

// A file that lacks a registered header: the header keeps its defaults, and the
// rewrite lists it after the file's own slots, which keep their bytes.
TEST(DatabaseLayout, MissingRegisteredHeaderIsAppendedAfterTheFileSlots) {
    Bytes conduit = Bytes().tag(3, {0xAB, 0xCD}, 0x00);
    Bytes image;
    image.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(1);
    image.u16(1).u16(1).u32(255).slot(conduit, 255);
    image.u32(0).record(RecordData(5, "x"));
    MemFile file(const_cast<uint8_t*>(image.get().data()), static_cast<uint32_t>(image.size()), 0);

    CTestDB db;
    Load(db, file);
    // The registered header has no slot in the file, so it is not read. It keeps the counter 0,
    // which the rewrite then stores.
    EXPECT_FALSE(db.ReadHeader(kTestHeaderId));
    EXPECT_EQ(db.GetTestHeader()->GetCounter(), 0u);
    db.ReadRows();
    db.Detach();
    // In the file, the one-entry table ends at 10 + 2 + 6 = 18, where the conduit slot starts. The
    // rewrite's two-entry table moves that slot to 24.
    EXPECT_EQ(db.GetHeaderManager().GetHeaderReadPos(1), 18u);
    EXPECT_EQ(db.GetHeaderManager().GetHeaderWritePos(1), 24u);
    EXPECT_EQ(db.GetHeaderManager().GetHeaderWritePos(kTestHeaderId), 24u + 255);

    Bytes expected;
    expected.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(1);
    expected.u16(2).u16(1).u32(255).u16(kTestHeaderId).u32(kTestHeaderSize);
    expected.slot(conduit, 255).slot(TestHeaderData(0), kTestHeaderSize);
    expected.u32(0).record(RecordData(5, "x"));
    EXPECT_EQ(WriteAll(db), expected.get());
}

TEST(DatabaseLayout, LargerFileSlotIsReadAndWrittenWithItsOwnSize) {
    Bytes conduit = Bytes().tag(3, {0x11}, 0x00);
    Bytes image;
    image.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(0);
    // The conduit slot is declared as 300 bytes, more than the 255 used when writing from scratch,
    // and the round trip must keep 300.
    image.u16(2).u16(1).u32(300).u16(kTestHeaderId).u32(kTestHeaderSize);
    image.slot(conduit, 300).slot(TestHeaderData(5), kTestHeaderSize).u32(0);
    MemFile file(const_cast<uint8_t*>(image.get().data()), static_cast<uint32_t>(image.size()), 0);

    CTestDB db;
    Load(db, file);
    ASSERT_TRUE(db.ReadConduitHeader());
    ASSERT_TRUE(db.ReadHeader(kTestHeaderId));
    EXPECT_EQ(db.GetConduitHeader()->GetDataSize(), conduit.size());
    EXPECT_EQ(db.GetTestHeader()->GetCounter(), 5u);
    db.ReadRows();
    db.Detach();
    // Byte-for-byte equality shows that both the 300-byte slot and the counter 5 survive
    // unchanged.
    EXPECT_EQ(WriteAll(db), image.get());
}

// Slots of ids this program does not know, and registered headers that were
// never read, go back as stored even when the table grows and moves them.
TEST(DatabaseLayout, UnknownAndUnreadSlotsKeepTheirBytesWhenTheTableGrows) {
    Bytes conduit = Bytes().tag(3, {1, 2, 3}, 0x00);
    Bytes unknown = Bytes().tag(8, {9, 9, 9, 9}, 0x01);
    Bytes image;
    image.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(0);
    // Id 9, with a 40-byte slot, is not a registered header, and the conduit slot is never read in
    // this test.
    image.u16(2).u16(1).u32(255).u16(9).u32(40);
    image.slot(conduit, 255).slot(unknown, 40).u32(0);
    MemFile file(const_cast<uint8_t*>(image.get().data()), static_cast<uint32_t>(image.size()), 0);

    CTestDB db;
    Load(db, file);
    db.ReadRows();
    db.Detach();

    Bytes expected;
    expected.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(0);
    // The test header was absent, so the table grows to three entries. Its default slot goes last,
    // after the two stored slots, which keep their order.
    expected.u16(3).u16(1).u32(255).u16(9).u32(40).u16(kTestHeaderId).u32(kTestHeaderSize);
    expected.slot(conduit, 255).slot(unknown, 40).slot(TestHeaderData(0), kTestHeaderSize);
    expected.u32(0);
    EXPECT_EQ(WriteAll(db), expected.get());
}

// A repeated id keeps its own slot: the later slots and the records stay where
// the table puts them, and the rewrite gives back the same bytes.
TEST(DatabaseLayout, RepeatedHeaderIdDoesNotShiftLaterSlotsOrRecords) {
    Bytes first = Bytes().tag(3, {0x01}, 0x00);
    Bytes second = Bytes().tag(3, {0x02}, 0x00);
    Bytes image;
    image.raw({0x78, 0x56, 0x34, 0x12}).u16(kTestVersion).u32(1);
    // Id 1 appears twice, with slots of 255 and 20 bytes, followed by the test header. Each
    // entry's size still advances the offsets of the later slots.
    image.u16(3).u16(1).u32(255).u16(1).u32(20).u16(kTestHeaderId).u32(kTestHeaderSize);
    image.slot(first, 255).slot(second, 20).slot(TestHeaderData(77), kTestHeaderSize);
    // Record count 1 in the information block, then one extra row holding id 4, then the record.
    image.u32(1).u32(4).record(RecordData(3, "abc"));
    MemFile file(const_cast<uint8_t*>(image.get().data()), static_cast<uint32_t>(image.size()), 0);

    CTestDB db;
    Load(db, file);
    ASSERT_TRUE(db.ReadConduitHeader());
    ASSERT_TRUE(db.ReadHeader(kTestHeaderId));
    // The first id-1 entry is the one read. Its slot starts right after the three-entry table, at
    // 10 + 2 + 18 = 30, and its data is what the conduit header holds.
    EXPECT_EQ(db.GetHeaderManager().GetHeaderReadPos(1), 30u);
    EXPECT_EQ(db.GetTestHeader()->GetCounter(), 77u);
    EXPECT_EQ(db.GetConduitHeader()->GetDataSize(), first.size());
    db.ReadRows();
    ASSERT_EQ(db.GetRecordset()->getSize(), 1u);
    EXPECT_EQ(db.Row(0)->GetText(), "abc");
    EXPECT_EQ(db.Ids(), std::vector<uint32_t>{4});
    db.Detach();
    EXPECT_EQ(WriteAll(db), image.get());
}
