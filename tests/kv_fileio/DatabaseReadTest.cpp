// Reading damaged or hostile database images: every case ends at once in the
// error its table row names, without a large allocation.
#include "ByteBuilder.h"
#include "TestDatabase.h"

#include "kv_fileio/MemFile.h"
#include "kv_fileio/RecordWindow.h"
#include "CaughtException.h"
#include "kv_fileio/Memory.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kv_gen;
using namespace kv_test;

namespace {

// Largest size asked of the allocator while a case runs; it is reset before each case.
size_t g_largestAlloc = 0;
// Allocation hook that only watches: it records the requested size and returns false, so the
// allocation goes ahead. The hook further down returns true to make one allocation fail.
bool RecordAlloc(size_t size) {
    g_largestAlloc = std::max(g_largestAlloc, size);
    return false;
}

// 10-byte information block: the check-code bytes, the version and the record count. Passing
// another version gives an image of a different version.
Bytes Info(uint32_t records, uint16_t version = kTestVersion) {
    return Bytes().raw({0x78, 0x56, 0x34, 0x12}).u16(version).u32(records);
}

// A well-formed table: the conduit slot and the test header.
Bytes Table() {
    // Two entries: conduit id 1 with 255 bytes, and the test header with its registered size. Both
    // slots follow, and the test header holds counter 1.
    return Bytes()
        .u16(2)
        .u16(1)
        .u32(255)
        .u16(kTestHeaderId)
        .u32(kTestHeaderSize)
        .slot(Bytes(), 255)
        .slot(Bytes().tag(kCounterTag, LE32(1)), kTestHeaderSize);
}

Bytes Record() {
    // Smallest record payload used here: tags 1 and 2 with one zero byte each and id 1, with no
    // text tag.
    return Bytes().tag(1, {0}).tag(2, {0}).tag(kIdTag, LE32(1));
}

// Open cases must fail while the information block or the header table is read. Rows cases must
// open and then fail while the test header or the rows are read.
enum class Stage { Open, Rows };

struct BadImage {
    const char* name;
    std::function<Bytes()> image;
    Stage stage;
    // Expected GetErrNumber of the caught exception.
    uint32_t errNumber;
    // Whether that exception must be a CDBException rather than only a CException.
    bool dbException;
    // Refused before the rows are replaced: the recordset keeps what it held.
    bool refusedAtOnce = false;
};

// Each row gives one image, the stage it must fail at, and the error that failure must raise.
const BadImage kBadImages[] = {
    {"empty file", [] { return Bytes(); }, Stage::Open, 7, false},
    {"short information block",
     [] {
         // Three bytes, fewer than the check code alone needs.
         return Bytes().raw({0x78, 0x56, 0x34});
     },
     Stage::Open, 7, false},
    {"zero check code", [] { return Bytes().u32(0).u16(kTestVersion).u32(0).u16(0); }, Stage::Open,
     12, true},
    {"other version", [] { return Info(0, 3).raw(Table()); }, Stage::Open, 3, true},
    {"no header table", [] { return Info(0); }, Stage::Open, 7, false},
    {"65535 headers in a short file", [] { return Info(0).u16(0xFFFF).u16(1).u32(255); },
     Stage::Open, 7, false},
    {"slot of 4 GiB", [] { return Info(0).u16(1).u16(1).u32(0xFFFFFFFF).zeros(300); }, Stage::Open,
     7, false},
    // The two sizes sum to 0x1'0000'0110, which a 32-bit sum would take for 0x110.
    {"slot sizes that wrap 32 bits",
     [] { return Info(0).u16(2).u16(1).u32(0x80000000).u16(9).u32(0x80000110).zeros(600); },
     Stage::Open, 7, false},
    {"registered slot larger than the file's",
     [] {
         // The test header's slot is declared as 32 bytes, below its registered size. With size
         // reports on, opening fails with error 19.
         return Info(0)
             .u16(2)
             .u16(1)
             .u32(255)
             .u16(kTestHeaderId)
             .u32(32)
             .slot(Bytes(), 255)
             .slot(Bytes(), 32);
     },
     Stage::Open, 19, false},
    {"four thousand million records",
     [] { return Info(0xFFFFFFFF).raw(Table()).u32(0).record(Record()); }, Stage::Rows, 7, false,
     true},
    {"extra-row count of four thousand million",
     [] { return Info(0).raw(Table()).u32(0xFFFFFFFF).u32(1).u32(2); }, Stage::Rows, 7, false,
     true},
    {"record of 4 GiB",
     [] {
         // A start marker, then a size of 0xFFFFFFF0 with only 64 bytes behind it. If that
         // declared size drove an allocation, the bound checked at the end of the test would catch
         // it.
         return Info(1).raw(Table()).u32(0).raw({0x50, 0x4B, 0x03, 0x04}).u32(0xFFFFFFF0).zeros(64);
     },
     Stage::Rows, 7, false},
    {"record that ends early",
     [] {
         // The size promises 20 bytes of data, but only 10 follow.
         return Info(1).raw(Table()).u32(0).raw({0x50, 0x4B, 0x03, 0x04}).u32(20).zeros(10);
     },
     Stage::Rows, 7, false},
    {"missing start marker", [] { return Info(1).raw(Table()).u32(0).u32(0).u32(0).u32(0); },
     Stage::Rows, 4, true},
    {"missing end marker",
     [] {
         // A start marker and a zero size, then the start marker bytes again where the end marker
         // belongs.
         return Info(1)
             .raw(Table())
             .u32(0)
             .raw({0x50, 0x4B, 0x03, 0x04})
             .u32(0)
             .raw({0x50, 0x4B, 0x03, 0x04});
     },
     Stage::Rows, 5, true},
    {"second record missing", [] { return Info(2).raw(Table()).u32(0).record(Record()); },
     Stage::Rows, 7, false},
};

// Parameterised over the rows of kBadImages.
class DatabaseRead : public testing::TestWithParam<BadImage> {};

} // namespace

TEST_P(DatabaseRead, EndsInItsErrorWithoutALargeAllocation) {
    const BadImage& c = GetParam();
    std::vector<uint8_t> image = c.image().get();
    MemFile file(image.data(), static_cast<uint32_t>(image.size()), 0);
    CTestDB db;
    // A row from before must survive a count that is refused at once.
    db.AppendRow(99, "kept");
    // The counter is reset and the hook installed only after the kept row is appended, so that
    // row's allocation is not measured.
    g_largestAlloc = 0;
    auto previous = SetAllocFailureForTesting(&RecordAlloc);
    // Exceptions are thrown as heap pointers. The raw pointer is held here and handed to
    // ExceptionPtr once the hook is restored and the file detached.
    CException* caught = nullptr;
    try {
        db.Attach(&file);
        db.ReadDbInfo();
        db.ReadHeaderInfo();
        // Reaching this line means opening succeeded, which only a Rows case may do.
        ASSERT_EQ(c.stage, Stage::Rows) << "opened although " << c.name;
        db.ReadHeader(kTestHeaderId);
        db.ReadRows();
    } catch (CException* e) {
        caught = e;
    }
    // The hook is restored before the assertions below, since any of them may end the test.
    SetAllocFailureForTesting(previous);
    db.Detach();
    ExceptionPtr owned(caught);
    ASSERT_NE(caught, nullptr) << c.name;
    EXPECT_EQ(caught->GetErrNumber(), c.errNumber) << c.name << ": " << caught->GetDescription();
    EXPECT_EQ(dynamic_cast<CDBException*>(caught) != nullptr, c.dbException) << c.name;
    // The bound is the image size plus 1024 bytes. Any buffer sized from a count or size declared
    // in the image, rather than from the bytes actually present, would go past it.
    EXPECT_LE(g_largestAlloc, image.size() + 1024) << c.name;
    // The earlier row is left to check only when the count was refused before the rows were
    // replaced.
    if (c.refusedAtOnce) {
        ASSERT_EQ(db.GetRecordset()->getSize(), 1u);
        EXPECT_EQ(db.Row(0)->GetText(), "kept");
    }
}

// Visiting the stored rows one at a time fails as reading them all does,
// before the first visit.
TEST_P(DatabaseRead, VisitingTheRowsEndsInTheSameError) {
    const BadImage& c = GetParam();
    // Open cases never get past opening, and here opening runs outside Caught.
    if (c.stage != Stage::Rows)
        return;
    std::vector<uint8_t> image = c.image().get();
    MemFile file(image.data(), static_cast<uint32_t>(image.size()), 0);
    CTestDB db;
    db.Attach(&file);
    db.ReadDbInfo();
    db.ReadHeaderInfo();
    db.ReadHeader(kTestHeaderId);
    CDBRecord record;
    int visits = 0;
    // Every call raises visits, so the expected failure must come before the first stored row is
    // handed to the callback.
    ExceptionPtr caught = Caught([&] {
        VisitStoredRows(db, record, [&](uint32_t, CDBRecord&) { return ++visits > 0; });
    });
    db.Detach();
    ASSERT_NE(caught, nullptr) << c.name;
    EXPECT_EQ(visits, 0) << c.name;
    EXPECT_EQ(caught->GetErrNumber(), c.errNumber) << c.name << ": " << caught->GetDescription();
    EXPECT_EQ(dynamic_cast<CDBException*>(caught.get()) != nullptr, c.dbException) << c.name;
}

// Test names are each row's name with every character that is not a letter or digit turned into
// '_'. For example, "slot of 4 GiB" becomes slot_of_4_GiB, because gtest accepts only such
// characters in parameter names.
INSTANTIATE_TEST_SUITE_P(BadImages, DatabaseRead, testing::ValuesIn(kBadImages),
                         [](const testing::TestParamInfo<BadImage>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(DatabaseRecord, DataThatCannotBeAllocatedIsOutOfMemory) {
    // A single framed record whose data is Record().
    Bytes image = Bytes().record(Record());
    std::vector<uint8_t> bytes = image.get();
    MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    CFileStream stream(&file);
    CDBRecord record;
    // Static, so the lambda below can read it without capturing anything.
    static size_t s_dataSize;
    s_dataSize = Record().size();
    // Fails only the allocation whose size equals the record's data size and lets every other
    // through, so the failure lands on the data buffer.
    auto previous = SetAllocFailureForTesting([](size_t size) { return size == s_dataSize; });
    CException* caught = nullptr;
    try {
        record.Read(stream);
    } catch (CException* e) {
        caught = e;
    }
    SetAllocFailureForTesting(previous);
    ExceptionPtr owned(caught);
    ASSERT_NE(caught, nullptr);
    // A failed data allocation must surface as error 10 from a CDBException, and the record must
    // then report no data.
    EXPECT_EQ(caught->GetErrNumber(), 10u);
    EXPECT_NE(dynamic_cast<CDBException*>(caught), nullptr);
    EXPECT_EQ(record.GetRecSize(), 0u);
    stream.Detach();
}

// Size reports off: the file's smaller slot takes the registered size, and
// the rewrite keeps the header's content.
TEST(DatabaseRecord, ResizedSlotTakesTheRegisteredSize) {
    // Test header payload holding counter 6, placed in a 32-byte slot below.
    Bytes header = Bytes().tag(kCounterTag, LE32(6));
    std::vector<uint8_t> image = Info(0)
                                     .u16(2)
                                     .u16(1)
                                     .u32(255)
                                     .u16(kTestHeaderId)
                                     .u32(32)
                                     .slot(Bytes(), 255)
                                     .slot(header, 32)
                                     .u32(0)
                                     .get();
    MemFile file(image.data(), static_cast<uint32_t>(image.size()), 0);
    CTestDB db;
    // With size problems not reported, the undersized slot that fails with error 19 in kBadImages
    // is accepted.
    db.GetHeaderManager().SetReportSizeProblem(0);
    db.Attach(&file);
    db.ReadDbInfo();
    db.ReadHeaderInfo();
    ASSERT_TRUE(db.ReadHeader(kTestHeaderId));
    db.ReadRows();
    // Sets the file's slot sizes to the registered ones, so the rewrite gives the second entry
    // kTestHeaderSize.
    db.GetHeaderManager().ResizeHeaders();
    MemFile out;
    db.Attach(&out);
    db.WriteAllHeaders();
    db.WriteRows();
    // Index 1 is the second table entry, the test header.
    EXPECT_EQ(db.GetHeaderManager().GetFileHeaders()[1].record.size, kTestHeaderSize);
    // Information block 10, table count 2, two 6-byte entries 12, the conduit slot 255, then the
    // resized test header slot and the 4-byte zero extra-row count.
    EXPECT_EQ(out.GetLength(), 10u + 2 + 12 + 255 + kTestHeaderSize + 4);
    // db is still attached to out, so the table and the header are read back from the bytes just
    // written.
    db.ReadHeaderInfo();
    ASSERT_TRUE(db.ReadHeader(kTestHeaderId));
    EXPECT_EQ(db.GetTestHeader()->GetCounter(), 6u);
    db.Detach();
}
