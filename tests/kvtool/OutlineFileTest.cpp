/*
 * Exercises the outline writer and loader directly through their functions, not through a process.
 * A fixed item list written by WriteNewOutline must match a checked-in golden file byte for byte,
 * and an empty outline has a fixed size and default header values. Exported text, imported and
 * written again, must export the same. Other tests build a file with jumping indents by hand, save
 * a loaded outline back into itself, and hand damaged files and failing writes to the command
 * functions. SetUp sets the unfiled category name and TearDown clears it, so it never leaks into
 * other tests.
 */
#include "Commands.h"
#include "FaultyFileSystem.h"
#include "OutlineDump.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "TempDir.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/UnfiledCategory.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kvtool;

namespace {

class OutlineFileTest : public testing::Test {
protected:
    void SetUp() override { kv_gen::setUnfiledCategoryName(kUnfiledName); }
    void TearDown() override { kv_gen::setUnfiledCategoryName(""); }

    // The items span levels 0 to 2, include a note with CRLF line ends and text bytes above 0x7F,
    // so the golden file pins how each of these is stored.
    static std::vector<PlainItem> FewItems() {
        return {
            {0, "Trip to the coast", "", false, true},
            {1, "Book the ferry", "Morning boat\r\nreturn on Sunday", true, true},
            {1, "Pack", "", false, false},
            {2, "Caf\xe9 filter \x80", "", false, true},
            {0, "Later", "", true, true},
        };
    }

    kv_test::TempDir m_dir;
};

// The checked-in file was written by this code and its layout checked by hand
// against the record and header layouts; any drift in the bytes shows here.
TEST_F(OutlineFileTest, FewItemsMatchTheGoldenFile) {
    std::string path = m_dir / "few.kvo";
    WriteNewOutline(path, "Weekend", FewItems());
    std::ifstream golden(std::string(KV_TEST_DATA_DIR) + "/few-items.kvo", std::ios::binary);
    ASSERT_TRUE(golden) << "tests/data/few-items.kvo is missing";
    std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
    EXPECT_EQ(m_dir.Get("few.kvo"), expected);
}

// An outline with no items is only its headers, so 1313 is also the offset of the first record
// that BadFilesEndInExitOne relies on; an empty title loads back as "Untitled".
TEST_F(OutlineFileTest, EmptyOutlineIs1313Bytes) {
    WriteNewOutline(m_dir / "empty.kvo", "", {});
    EXPECT_EQ(std::filesystem::file_size(m_dir / "empty.kvo"), 1313u);
    auto db = LoadOutline(m_dir / "empty.kvo");
    EXPECT_EQ(db->GetOutlineTitle(), "Untitled");
    EXPECT_EQ(db->GetCategoryName(), "Unfiled");
    EXPECT_FALSE(db->GetSynchronized());
    EXPECT_TRUE(db->GetOutlineChanged());
}

TEST_F(OutlineFileTest, GenerateExportImportExport) {
    WriteNewOutline(m_dir / "gen.kvo", "Generated", GenerateOutline(3000, 11));
    std::string first = ExportText(ItemsOf(*LoadOutline(m_dir / "gen.kvo")));
    // Round trip: generated items go to text, back to items, into a new file and out as text
    // again, and the two texts must match.
    ImportResult imported = ImportText(first, false);
    ASSERT_TRUE(imported.error.empty()) << imported.error;
    WriteNewOutline(m_dir / "back.kvo", "Back", imported.items);
    EXPECT_EQ(ExportText(ItemsOf(*LoadOutline(m_dir / "back.kvo"))), first);
}

// Levels that jump are settled on load as the program settles them.
TEST_F(OutlineFileTest, LoadClosesUpIndentJumps) {
    kv_gen::COutlineDB db;
    db.InitNewDatabase();
    // Traced through the expected result: the first record settles to 0, 5 after it to 1, 1 stays
    // 1, 0 stays 0, and 3 after 0 settles to 1.
    for (uint8_t level : {2, 5, 1, 0, 3}) {
        auto* r = static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append());
        r->SetIndent(level);
    }
    std::string path = m_dir / "jumps.kvo";
    // Writing the headers and rows directly, instead of calling WriteNewOutline, stores the
    // jumping indents as they were set.
    db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
    std::vector<int> levels;
    for (const PlainItem& item : ItemsOf(*LoadOutline(path)))
        levels.push_back(item.level);
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0, 1}));
}

// Load, then save into the same file as the program does (each record
// compared with its stored row): the dump is the same but for change marks.
TEST_F(OutlineFileTest, DumpSurvivesLoadAndSave) {
    std::string path = m_dir / "keep.kvo";
    WriteNewOutline(path, "Keep", GenerateOutline(200, 5));
    // Removes every change mark, per item and per header field, so only content is compared before
    // and after the save.
    auto strip = [](QJsonObject dump) {
        QJsonArray items;
        for (QJsonValue v : dump.value("items").toArray()) {
            QJsonObject item = v.toObject();
            for (const char* mark : {"flags", "new", "changed", "sort changed"})
                item.remove(mark);
            items.append(item);
        }
        dump.insert("items", items);
        for (const char* header : {"shared header", "private header"}) {
            QJsonObject fields = dump.value(header).toObject();
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                QJsonObject field = it.value().toObject();
                field.remove("changed");
                it.value() = field;
            }
            dump.insert(header, fields);
        }
        return dump;
    };
    auto db = LoadOutline(path);
    QJsonObject before = DumpOutline(*db);
    db->Open(path.c_str(), kv_gen::CFile::kModeReadWrite);
    kv_gen::COutlineRecord stored;
    // Mirrors the program's save: each record is compared with the row stored at its position, and
    // is marked sort changed when its index differs from its place i in the recordset.
    for (uint32_t i = 0; i < db->GetRecordset()->getSize(); ++i) {
        kv_gen::COutlineRecord* record = db->getOutlineRecord(i);
        db->ReadRow(record->GetPos(), stored);
        record->UpdateChangedFields(stored);
        record->updateRecordChanged();
        record->SetSortChanged(record->GetIndex() != i);
    }
    db->WriteSharedHeader();
    db->WritePrivateHeader();
    db->WriteRows();
    db->Close();
    QJsonObject after = DumpOutline(*LoadOutline(path));
    EXPECT_EQ(strip(after), strip(before));
    // Nothing was edited: no record is marked changed or moved.
    for (QJsonValue v : after.value("items").toArray()) {
        EXPECT_FALSE(v.toObject().value("changed").toBool());
        EXPECT_FALSE(v.toObject().value("sort changed").toBool());
    }
}

// Every command that reads a file ends a bad one with exit code 1.
TEST_F(OutlineFileTest, BadFilesEndInExitOne) {
    WriteNewOutline(m_dir / "good.kvo", "", GenerateOutline(20, 2));
    std::string good = m_dir.Get("good.kvo");
    std::string corrupt = good;
    // Flips bits 40 bytes past the 1313-byte headers, so the headers still read and only the
    // record is damaged.
    corrupt[1313 + 40] ^= 0x55; // inside the first record
    const std::pair<const char*, std::string> files[] = {
        {"truncated", good.substr(0, good.size() - 7)},
        {"cut in the headers", good.substr(0, 600)},
        {"foreign", std::string("%PDF-1.4\n") + std::string(2000, 'x')},
        {"empty", ""},
        {"corrupt record", corrupt},
    };
    for (const auto& [what, bytes] : files) {
        std::string path = m_dir.Put(std::string(what) + ".kvo", bytes);
        CommandArgs args;
        args.operands = {path};
        // check, dump and export-text are each called directly with the file as the only operand.
        EXPECT_EQ(RunCheck(args), 1) << what;
        EXPECT_EQ(RunDump(args), 1) << what;
        EXPECT_EQ(RunExportText(args), 1) << what;
    }
    CommandArgs args;
    args.operands = {m_dir / "good.kvo"};
    // The undamaged file passes, so every exit 1 above comes from the damage alone.
    EXPECT_EQ(RunCheck(args), 0);
}

// A write that runs out of room leaves neither the file nor a temporary.
TEST_F(OutlineFileTest, FailedWriteLeavesNoFile) {
    kv_test::FaultyFileSystem faults;
    // Writes during gen fail with ENOSPC from the second on, so the failure comes after data has
    // already been written.
    faults.writeFailAt = 2;
    faults.writeErrno = ENOSPC;
    CommandArgs args;
    args.operands = {"500", m_dir / "out.kvo"};
    {
        kv_test::ScopedFileSystem use(faults);
        EXPECT_EQ(RunGen(args), 1);
    }
    // An empty folder shows that neither the outline nor any temporary file was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
    // And an existing file is never replaced by a new one.
    m_dir.Put("out.kvo", "mine");
    // Without faults, gen still exits 1 on an existing file and leaves its bytes as they were.
    EXPECT_EQ(RunGen(args), 1);
    EXPECT_EQ(m_dir.Get("out.kvo"), "mine");
}

} // namespace
