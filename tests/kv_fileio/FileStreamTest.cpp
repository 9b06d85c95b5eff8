/*
 * Tests CFileStream, which writes values to a CFile and reads them back in fixed widths, low byte
 * first. Strings are stored as the marker bytes FF FF 00 00, a 32-bit length and the raw bytes. A
 * read past the end, a bad marker or a length beyond the data throws the file read error. This
 * happens whether the stream wraps a MemFile or a file it opened from disk. Files passed in or
 * attached are borrowed: the stream closes them but does not delete them. Files it opens itself
 * are deleted on Close. CBaseObject values go through their own virtual Read and Write.
 */
#include "CaughtException.h"
#include "TempDir.h"

#include "kv_fileio/FileStream.h"
#include "kv_fileio/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kv_gen::_String;
using kv_gen::CBaseObject;
using kv_gen::CFile;
using kv_gen::CFileStream;
using kv_gen::MemFile;
using kv_test::Caught;
using kv_test::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file from the start, leaving the position at the end.
Bytes Content(MemFile& file) {
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

// Returns a new MemFile holding the bytes, rewound so a stream reads from the first byte; the
// caller owns it.
MemFile* FileWith(const Bytes& bytes) {
    auto* file = new MemFile(64);
    file->Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    file->SeekToBegin();
    return file;
}

// The error every failed read must raise, with its description and error number 7.
void ExpectReadError(const kv_gen::ExceptionPtr& e) {
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetDescription(), "File IO read error");
    EXPECT_EQ(e->GetErrNumber(), 7u);
}

TEST(FileStream, EveryValueHasItsWidthAndByteOrder) {
    MemFile file(64);
    {
        CFileStream out(&file);
        out << true << 'A' << int8_t{-2} << uint8_t{0xC3} << int16_t{-2} << uint16_t{0x1234}
            << int32_t{-123456789} << uint32_t{0xDEADBEEF} << 1.0f << -2.5 << _String("ab")
            << _String("") << false;
        out.Detach(); // keep the file open for the checks below
    }
    // For example, -123456789 is 0xF8A432EB and is stored as EB 32 A4 F8; -2.5 as a double is
    // 0xC004000000000000, low byte first.
    const Bytes golden = {
        0x01,                                                     // bool
        0x41,                                                     // char
        0xFE,                                                     // int8
        0xC3,                                                     // uint8
        0xFE, 0xFF,                                               // int16 -2
        0x34, 0x12,                                               // uint16
        0xEB, 0x32, 0xA4, 0xF8,                                   // int32 -123456789
        0xEF, 0xBE, 0xAD, 0xDE,                                   // uint32
        0x00, 0x00, 0x80, 0x3F,                                   // float 1.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,           // double -2.5
        0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'a', 'b', // _String "ab"
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,           // empty _String
        0x00,                                                     // bool false
    };
    EXPECT_EQ(Content(file), golden);

    file.SeekToBegin();
    CFileStream in(&file);
    bool b1 = false, b2 = true;
    char c = 0;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    // The strings start as junk to show that reading replaces their content, even with an empty
    // string.
    _String s1("junk"), s2("junk");
    in >> b1 >> c >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> f >> d >> s1 >> s2 >> b2;
    EXPECT_TRUE(b1);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u8, 0xC3);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -123456789);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(std::string(s1), "ab");
    EXPECT_EQ(std::string(s2), "");
    EXPECT_FALSE(b2);
    // The position equals the bytes consumed, so nothing was skipped or left over.
    EXPECT_EQ(in.GetPosition(), golden.size());
}

TEST(FileStream, AnyNonZeroByteReadsAsTrue) {
    std::unique_ptr<MemFile> file(FileWith({0x02}));
    CFileStream in(file.get());
    bool b = false;
    in >> b;
    EXPECT_TRUE(b);
}

TEST(FileStream, StringsKeepEmbeddedNulsAndHighBytes) {
    // The length constructor keeps the NUL. The five bytes travel by their stored length, not up
    // to a terminator.
    const std::string text("a\0\xE9\xFF z", 5);
    MemFile file(16);
    CFileStream stream(&file);
    stream << _String(text);
    stream.SeekToBegin();
    _String back;
    stream >> back;
    EXPECT_EQ(std::string(back), text);
    // Detach before the stream ends so it does not close the file.
    stream.Detach();
}

// Every value cut short at the end of the data is a read error, whatever
// backs the stream.
struct Truncated {
    // One short input: a test name, the bytes, and the read that must fail on them.
    const char* what;
    Bytes bytes;
    void (*read)(CFileStream&);
};

// The string cases stop at each stage of the format: 3 of the 4 marker bytes, 2 of the 4 length
// bytes, a length of 5 with 2 bytes present, and a complete record with FE where FF belongs.
const Truncated kTruncated[] = {
    {"bool_from_nothing",
     {},
     [](CFileStream& s) {
         bool v;
         s >> v;
     }},
    {"int16_from_1",
     {0x01},
     [](CFileStream& s) {
         int16_t v;
         s >> v;
     }},
    {"int32_from_3",
     {1, 2, 3},
     [](CFileStream& s) {
         int32_t v;
         s >> v;
     }},
    {"float_from_2",
     {1, 2},
     [](CFileStream& s) {
         float v;
         s >> v;
     }},
    {"double_from_7",
     {1, 2, 3, 4, 5, 6, 7},
     [](CFileStream& s) {
         double v;
         s >> v;
     }},
    {"string_marker_cut",
     {0xFF, 0xFF, 0x00},
     [](CFileStream& s) {
         _String v;
         s >> v;
     }},
    {"string_length_cut",
     {0xFF, 0xFF, 0, 0, 5, 0},
     [](CFileStream& s) {
         _String v;
         s >> v;
     }},
    {"string_bytes_cut",
     {0xFF, 0xFF, 0, 0, 5, 0, 0, 0, 'a', 'b'},
     [](CFileStream& s) {
         _String v;
         s >> v;
     }},
    {"string_bad_marker",
     {0xFE, 0xFF, 0, 0, 1, 0, 0, 0, 'a'},
     [](CFileStream& s) {
         _String v;
         s >> v;
     }},
};

class StreamReadPastEnd : public testing::TestWithParam<Truncated> {};

// Each case runs over a MemFile and again over a file opened from disk, and both must raise the
// same read error.
TEST_P(StreamReadPastEnd, MemoryBacked) {
    std::unique_ptr<MemFile> file(FileWith(GetParam().bytes));
    CFileStream in(file.get());
    ExpectReadError(Caught([&] { GetParam().read(in); }));
}

TEST_P(StreamReadPastEnd, DiskBacked) {
    TempDir dir;
    const Bytes& bytes = GetParam().bytes;
    // Put writes the bytes to a file in the folder and returns its path.
    std::string path = dir.Put("s.dat", std::string(bytes.begin(), bytes.end()));
    CFileStream in;
    in.Open(path.c_str(), CFile::kModeRead | CFile::kShareDenyWrite);
    ExpectReadError(Caught([&] { GetParam().read(in); }));
}

// Each case is named by its what field, so the test name shows which input failed.
INSTANTIATE_TEST_SUITE_P(Cases, StreamReadPastEnd, testing::ValuesIn(kTruncated),
                         [](const testing::TestParamInfo<Truncated>& info) {
                             return std::string(info.param.what);
                         });

// A file that records how many bytes each read asked for.
class RecordingFile : public MemFile {
public:
    using MemFile::MemFile;
    // The sizes requested, in order, so a test can see which reads took place.
    std::vector<unsigned> reads;
    unsigned Read(void* buffer, unsigned count) override {
        reads.push_back(count);
        return MemFile::Read(buffer, count);
    }
};

// A stored length of 4 GiB - 1 over a few bytes of data is refused before
// any buffer for it is made or any read of it is tried.
TEST(FileStream, HugeStringLengthIsRefusedAtOnce) {
    RecordingFile file(64);
    const Bytes bytes = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    file.SeekToBegin();
    CFileStream in(&file);
    _String s("unchanged");
    ExpectReadError(Caught([&] { in >> s; }));
    // Only the 4-byte marker and the 4-byte length are read. The length 0xFFFFFFFF exceeds the 2
    // bytes left, so no read of the body is attempted and s keeps its old value.
    EXPECT_EQ(file.reads, (std::vector<unsigned>{4, 4}));
    EXPECT_EQ(std::string(s), "unchanged");
    in.Detach();
}

TEST(FileStream, HugeStringLengthOnDiskIsRefusedAtOnce) {
    TempDir dir;
    // The length bytes 00 00 00 80 read low byte first as 0x80000000, with only three bytes of
    // body behind them.
    std::string path =
        dir.Put("s.dat", std::string("\xFF\xFF\x00\x00\x00\x00\x00\x80xyz", 11)); // 2 GiB
    CFileStream in;
    in.Open(path.c_str(), CFile::kModeRead);
    _String s;
    ExpectReadError(Caught([&] { in >> s; }));
}

// A file that tells when it is closed and when it is destroyed.
class WatchedFile : public MemFile {
public:
    // Reports through references owned by the test, so they can still be checked after the file is
    // gone.
    WatchedFile(int& closes, bool& destroyed)
        : MemFile(16), m_closes(closes), m_destroyed(destroyed) {}
    ~WatchedFile() override { m_destroyed = true; }
    void Close() override {
        ++m_closes;
        MemFile::Close();
    }

private:
    int& m_closes;
    bool& m_destroyed;
};

TEST(FileStream, BorrowedFileIsClosedNeverDeleted) {
    int closes = 0;
    bool destroyed = false;
    auto file = std::make_unique<WatchedFile>(closes, destroyed);
    {
        CFileStream stream(file.get());
        EXPECT_TRUE(stream.IsOpen());
        EXPECT_EQ(stream.GetFile(), file.get());
        stream.Close();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(stream.GetFile(), file.get()); // a borrowed file is only closed
    }
    EXPECT_FALSE(destroyed);

    // Attach borrows as well; Open over it closes it without deleting it.
    TempDir dir;
    std::string path = dir.Put("f.dat", "x");
    closes = 0;
    {
        CFileStream stream;
        stream.Attach(file.get());
        // Open replaces the borrowed file: that file is closed once, not deleted, and the stream
        // now holds a file of its own.
        stream.Open(path.c_str(), CFile::kModeRead);
        EXPECT_EQ(closes, 1);
        EXPECT_NE(stream.GetFile(), file.get());
    }
    EXPECT_FALSE(destroyed);

    // Detach forgets the file: the stream neither closes nor deletes it.
    closes = 0;
    {
        CFileStream stream(file.get());
        // Detach hands back the borrowed file and leaves the stream with none.
        EXPECT_EQ(stream.Detach(), file.get());
        EXPECT_EQ(stream.GetFile(), nullptr);
        EXPECT_FALSE(stream.IsOpen());
    }
    EXPECT_EQ(closes, 0);
    // Destroying the file only here shows the stream never deleted it.
    file.reset();
    EXPECT_TRUE(destroyed);
}

TEST(FileStream, OpenedFileIsOwned) {
    TempDir dir;
    std::string path = dir / "s.dat";
    CFileStream stream;
    EXPECT_FALSE(stream.IsOpen());
    stream.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
    ASSERT_NE(stream.GetFile(), nullptr);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(std::string(stream.GetFile()->GetFilePath()), path);
    stream << int32_t{7};
    stream.Close();
    EXPECT_EQ(stream.GetFile(), nullptr); // deleted and forgotten (ASan sees a leak otherwise)
    // 7 as an int32 is 07 00 00 00 on disk.
    EXPECT_EQ(dir.Get("s.dat"), std::string("\x07\0\0\0", 4));

    // Reopening an open stream closes the first file.
    stream.Open(path.c_str(), CFile::kModeRead | CFile::kShareExclusive);
    stream.Open(path.c_str(), CFile::kModeRead | CFile::kShareExclusive); // no lock left behind
    int32_t v = 0;
    stream >> v;
    EXPECT_EQ(v, 7);
}

TEST(FileStream, FailedOpenLeavesNoFile) {
    TempDir dir;
    CFileStream stream;
    // Caught returns what the lambda throws. The cause must be file-not-found, and the stream must
    // keep no file.
    auto e = Caught([&] { stream.Open((dir / "none").c_str(), CFile::kModeRead); });
    ASSERT_NE(kv_test::AsFile(e), nullptr);
    EXPECT_EQ(kv_test::AsFile(e)->GetCause(), kv_gen::kCauseFileNotFound);
    EXPECT_EQ(stream.GetFile(), nullptr);
    EXPECT_FALSE(stream.IsOpen());
}

TEST(FileStream, WithoutAFileTransfersFail) {
    CFileStream stream;
    int32_t v = 0;
    // Without a file, a read fails with the read error and a write with the write-error
    // description.
    ExpectReadError(Caught([&] { stream >> v; }));
    auto e = Caught([&] { stream << v; });
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetDescription(), "File IO write error");
}

// A serialisable object: the stream operators must call its own Read/Write.
class Point : public CBaseObject {
public:
    int32_t x = 0;
    int16_t y = 0;
    _String label;
    int reads = 0, writes = 0;
    // The counters show the stream operators call these overrides once each.
    void Read(CFileStream& s) override {
        ++reads;
        s >> x >> y >> label;
    }
    void Write(CFileStream& s) override {
        ++writes;
        s << x << y << label;
    }
};

TEST(FileStream, ObjectsReadAndWriteThemselves) {
    MemFile file(32);
    CFileStream stream(&file);
    Point p;
    p.x = 0x01020304;
    p.y = -1;
    p.label = "pt";
    stream << p;
    EXPECT_EQ(p.writes, 1);
    // Only Point's own fields are written: x low byte first, y = -1 as FF FF, then the label as
    // marker, length 2 and pt.
    EXPECT_EQ(Content(file), (Bytes{0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                    0x02, 0x00, 0x00, 0x00, 'p', 't'}));

    stream.SeekToBegin();
    Point q;
    // Reading through a base reference still reaches Point::Read, because Read is virtual.
    CBaseObject& base = q;
    stream >> base;
    EXPECT_EQ(q.reads, 1);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
    EXPECT_EQ(std::string(q.label), "pt");
    stream.Detach();
}

} // namespace
