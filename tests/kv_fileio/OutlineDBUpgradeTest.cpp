// Files with smaller header slots than ours: opened for inspection they stay
// as they are; opened by the program they are rewritten only when they read
// whole, and only with content that reads back.
#include "ByteBuilder.h"
#include "CaughtException.h"
#include "TempDir.h"

#include "kv_fileio/MemFile.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace kv_gen;
using kv_test::Bytes;
using kv_test::Caught;

namespace {

Bytes Private() {
    return Bytes()
        .tag(1, {1})
        .tag(2, {0, 0, 0, 0})
        .tag(3, {0, 0, 0, 0})
        .tag(4, std::vector<uint8_t>(40, 0))
        .tag(5, std::vector<uint8_t>(28, 0))
        .tag(6, {0, 0, 0, 0})
        .tag(7, {10})
        .textTag(1, "")
        .textTag(2, "Old title");
}

Bytes Record(const std::string& text) {
    return Bytes()
        .tag(1, {0x20})
        .tag(2, {0})
        .tag(5, {42, 0, 0, 0})
        .tag(6, {0})
        .tag(9, {1})
        .tag(10, {0})
        .textTag(7, text)
        .textTag(8, "");
}

// An outline whose shared slot is 256 bytes, as older versions wrote it.
std::string OldFile(const Bytes& shared, const Bytes& privateHeader,
                    const std::vector<Bytes>& records) {
    Bytes old;
    old.u32(0x12345678).u16(0).u32(static_cast<uint32_t>(records.size()));
    old.u16(3).u16(1).u32(255).u16(2).u32(256).u16(3).u32(512);
    old.slot(Bytes().tag(1, {9, 9}), 255).slot(shared, 256).slot(privateHeader, 512);
    old.u32(0);
    for (const Bytes& record : records)
        old.record(record);
    return std::string(old.get().begin(), old.get().end());
}

Bytes Shared() {
    return Bytes().tag(3, {0}).tag(4, {1}).textTag(1, "Work");
}

struct FileState {
    std::string bytes;
    ino_t inode;
    int64_t mtime;
    bool operator==(const FileState&) const = default;
};

class OutlineDBUpgradeTest : public testing::Test {
protected:
    void SetUp() override { setUnfiledCategoryName("Unfiled"); }
    void TearDown() override { setUnfiledCategoryName(""); }

    // Written with a modification time long past, so that any rewrite shows.
    std::string PutOld(const std::string& name, const std::string& bytes) {
        std::string path = m_dir.Put(name, bytes);
        const struct timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        return path;
    }
    FileState State(const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat((m_dir / name).c_str(), &st), 0);
        return {m_dir.Get(name), st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec)};
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.push_back(entry.path().filename());
        return names;
    }

    kv_test::TempDir m_dir;
};

size_t Find(const std::vector<unsigned char>& bytes, const std::string& text) {
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) -
                               bytes.begin());
}

// Inspection reads everything and leaves the file byte for byte, its
// modification time and its inode too.
TEST_F(OutlineDBUpgradeTest, InspectionNeverRewritesAnOldFile) {
    std::string path = PutOld("old.kvo", OldFile(Shared(), Private(), {Record("Kept")}));
    FileState before = State("old.kvo");
    COutlineDB db;
    db.OpenForInspection(path.c_str());
    ASSERT_TRUE(db.ReadSharedHeader());
    ASSERT_TRUE(db.ReadPrivateHeader());
    db.ReadRows();
    db.CheckReadable();
    db.Close();
    EXPECT_EQ(db.GetCategoryName(), "Work");
    EXPECT_EQ(db.GetOutlineTitle(), "Old title");
    ASSERT_EQ(db.GetRecordset()->getSize(), 1u);
    EXPECT_EQ(db.getOutlineRecord(0)->GetText(), "Kept");
    EXPECT_TRUE(State("old.kvo") == before);

    // The program's open still upgrades a sound file.
    COutlineDB program;
    program.Open(path.c_str(), CFile::kShareDenyWrite);
    program.Close();
    EXPECT_EQ(m_dir.Get("old.kvo").substr(18, 6), std::string("\x02\x00\x00\x02\x00\x00", 6));
}

// A damaged old file is refused by the program's open as it stands, with
// the error a reader meets, instead of being rewritten first.
TEST_F(OutlineDBUpgradeTest, DamagedOldFileIsNeverRewritten) {
    Bytes badCode = Record("Broken");
    std::vector<uint8_t> raw = badCode.get();
    raw[15 + 1] ^= 0x5A; // the second tag's code
    Bytes corrupt;
    corrupt.raw(raw);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a record with a corrupt tag", OldFile(Shared(), Private(), {Record("Good"), corrupt})},
        {"a record without its text", OldFile(Shared(), Private(),
                                              {Bytes()
                                                   .tag(1, {0})
                                                   .tag(2, {0})
                                                   .tag(5, {1, 0, 0, 0})
                                                   .tag(6, {0})
                                                   .tag(9, {1})
                                                   .tag(10, {0})})},
        {"a shared header without its category",
         OldFile(Bytes().tag(3, {0}).tag(4, {1}), Private(), {Record("Good")})},
        {"a private header without its title",
         OldFile(Shared(), Bytes().tag(1, {1}).tag(2, {0, 0, 0, 0}), {Record("Good")})},
    };
    for (const auto& c : cases) {
        std::string path = PutOld("damaged.kvo", c.bytes);
        FileState before = State("damaged.kvo");
        COutlineDB db;
        auto e = Caught([&] { db.Open(path.c_str(), CFile::kShareDenyWrite); });
        EXPECT_TRUE(e) << c.what;
        db.Close(); // a caller's close commits nothing of the refused upgrade
        EXPECT_TRUE(State("damaged.kvo") == before) << c.what;
        EXPECT_EQ(Names(), std::vector<std::string>{"damaged.kvo"}) << c.what;
    }
}

// The read-back that guards an upgrade: the image a database writes reads
// back as it; any change to it is refused.
TEST_F(OutlineDBUpgradeTest, ImageMustReadBackAsTheOutline) {
    std::string path =
        PutOld("old.kvo", OldFile(Shared(), Private(), {Record("One"), Record("Two")}));
    COutlineDB db;
    db.OpenForInspection(path.c_str());
    db.ReadConduitHeader();
    db.ReadSharedHeader();
    db.ReadPrivateHeader();
    db.ReadRows();
    db.Close();
    db.AddDeletedId(7);
    db.GetHeaderManager().SetReportSizeProblem(0);
    db.GetHeaderManager().ResizeHeaders();
    db.GetHeaderManager().SetReportSizeProblem(1);
    MemFile image(4096);
    db.WriteImage(image);
    std::vector<unsigned char> bytes(static_cast<size_t>(image.GetLength()));
    image.SeekToBegin();
    image.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    EXPECT_FALSE(Caught([&] { db.CheckImage(bytes.data(), static_cast<uint32_t>(bytes.size())); }));

    const struct {
        const char* what;
        size_t at;
    } flips[] = {
        {"the conduit slot", 30 + 8},
        {"the shared slot", 285 + 20},
        {"the private slot's title", Find(bytes, "Old title")},
        {"the deleted id", 1309 + 4},
        {"a record's text", Find(bytes, "Two")},
    };
    for (const auto& f : flips) {
        ASSERT_LT(f.at, bytes.size()) << f.what;
        std::vector<unsigned char> changed = bytes;
        changed[f.at] ^= 0x01;
        auto e =
            Caught([&] { db.CheckImage(changed.data(), static_cast<uint32_t>(changed.size())); });
        EXPECT_TRUE(e) << f.what;
    }
    std::vector<unsigned char> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_TRUE(Caught([&] { db.CheckImage(cut.data(), static_cast<uint32_t>(cut.size())); }));
}

} // namespace
