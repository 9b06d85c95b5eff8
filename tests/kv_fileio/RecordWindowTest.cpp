// Stored records read through a window of the file must be what ReadRow
// reads at the same position: the same bytes and position, or the same error,
// whatever the window's size and the order the records are asked for in.
#include "ByteBuilder.h"
#include "CaughtException.h"
#include "TestDatabase.h"

#include "kv_fileio/MemFile.h"
#include "kv_fileio/RecordWindow.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kv_gen;
using namespace kv_test;

namespace {

// What reading a record gave: its data and position, or the error.
std::string Outcome(const std::function<void(CDBRecord&)>& read) {
    CDBRecord record;
    ExceptionPtr e = Caught([&] { read(record); });
    if (e)
        return std::string(dynamic_cast<CDBException*>(e.get()) ? "db error " : "error ") +
               std::to_string(e->GetErrNumber());
    return std::string(reinterpret_cast<const char*>(record.GetRawDataPtr()),
                       record.GetRecSize()) +
           " at " + std::to_string(record.GetPos());
}

Bytes Data(size_t size, uint8_t fill) {
    Bytes data;
    for (size_t i = 0; i < size; ++i)
        data.u8(static_cast<uint8_t>(fill + i));
    return data;
}

struct Layout {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> starts; // where the records begin
};

// Records of many sizes after a prefix, ending well or cut off.
Layout MakeLayout(const char* name, const Bytes& tail) {
    Bytes file = Bytes().zeros(10);
    std::vector<uint32_t> starts;
    for (size_t size : {size_t{0}, size_t{1}, size_t{17}, size_t{300}, size_t{5000}, size_t{2}}) {
        starts.push_back(static_cast<uint32_t>(file.size()));
        file.record(Data(size, static_cast<uint8_t>(size)));
    }
    starts.push_back(static_cast<uint32_t>(file.size()));
    file.raw(tail.get());
    return {name, file.get(), starts};
}

} // namespace

TEST(RecordWindow, ReadsWhatReadRowReadsAtEveryPosition) {
    const Layout layouts[] = {
        MakeLayout("whole", Bytes().record(Data(40, 7))),
        MakeLayout("length past the end", Bytes().raw({0x50, 0x4B, 0x03, 0x04}).u32(900).zeros(20)),
        MakeLayout("no end marker", Bytes().raw({0x50, 0x4B, 0x03, 0x04}).u32(3).zeros(3)),
        MakeLayout("wrong end marker", Bytes().record(Data(5, 1)).raw({1, 2})),
        MakeLayout("half a length", Bytes().raw({0x50, 0x4B, 0x03, 0x04, 9})),
    };
    for (const Layout& layout : layouts) {
        std::vector<uint8_t> bytes = layout.bytes;
        MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        CTestDB db;
        db.Attach(&file);
        // Record starts, the middle of records, the last bytes and past the end.
        std::vector<uint32_t> positions = layout.starts;
        for (uint32_t start : layout.starts)
            positions.push_back(start + 3);
        const auto size = static_cast<uint32_t>(bytes.size());
        for (uint32_t back : {1u, 4u, 8u, 11u, 12u})
            positions.push_back(size - back);
        positions.push_back(size);
        positions.push_back(size + 100);
        std::vector<std::string> expected;
        for (uint32_t at : positions)
            expected.push_back(Outcome([&](CDBRecord& r) { db.ReadRow(at, r); }));

        for (size_t windowSize : {size_t{1}, size_t{8}, size_t{13}, size_t{64}, size_t{301},
                                  size_t{4096}, CRecordWindow::kDefaultSize}) {
            // In file order, backwards, and each order once more with the
            // window left where the last read put it.
            for (bool backwards : {false, true}) {
                CRecordWindow window(db, windowSize);
                for (int pass = 0; pass < 2; ++pass) {
                    for (size_t k = 0; k < positions.size(); ++k) {
                        const size_t i = backwards ? positions.size() - 1 - k : k;
                        EXPECT_EQ(Outcome([&](CDBRecord& r) { window.Read(positions[i], r); }),
                                  expected[i])
                            << layout.name << ", window " << windowSize << ", position "
                            << positions[i] << (backwards ? ", backwards" : "");
                    }
                }
            }
        }
        db.Detach();
    }
}

TEST(RecordWindow, ARecordKeepsItsBytesAfterTheWindowMoves) {
    Bytes file;
    file.record(Data(100, 1)).record(Data(100, 2)).record(Data(100, 3));
    std::vector<uint8_t> bytes = file.get();
    MemFile file2(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    CTestDB db;
    db.Attach(&file2);
    CRecordWindow window(db, 120);
    CDBRecord first;
    CDBRecord last;
    window.Read(0, first);
    window.Read(224, last);
    const std::vector<uint8_t> want = Data(100, 1).get();
    ASSERT_EQ(first.GetRecSize(), 100u);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), first.GetRawDataPtr()));
    db.Detach();
}
