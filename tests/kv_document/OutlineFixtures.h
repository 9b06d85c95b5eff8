// Helpers of the outline manager's tests: hand-made outline files, the
// outline as the tree holds it and as the file holds it, and a reporter that
// records messages.
#pragma once

#include "IReporter.h"
#include "OutlineFile.h"
#include "OutlineMan.h"
#include "TempDir.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kv_test {

// One record of a hand-made file.
struct FixtureRow {
    FixtureRow(int indent_, std::string text_, uint32_t id_ = 0, bool checked_ = false,
               std::string note_ = "")
        : indent(indent_), text(std::move(text_)), id(id_), checked(checked_),
          note(std::move(note_)) {}
    int indent = 0;
    std::string text;
    uint32_t id = 0;
    bool checked = false;
    std::string note;
};

// Writes an outline whose records are exactly `rows` (indents as given, not
// settled). With `synced` the records carry no marks, as after the conduit
// ran: not new, not changed, no field changed, and the outline not changed.
inline void WriteFixture(const std::string& path, const std::vector<FixtureRow>& rows,
                         bool synced = true) {
    kv_gen::COutlineDB db;
    db.InitNewDatabase();
    for (const FixtureRow& row : rows) {
        auto* record = static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append());
        record->SetId(row.id);
        record->SetIndent(static_cast<uint8_t>(row.indent));
        record->SetText(row.text.c_str());
        record->SetNote(row.note.c_str());
        record->SetChecked(row.checked);
        record->SetExpanded(true);
        record->SetNew(!synced);
        if (synced) {
            auto& tags = record->getTaggedDataManager();
            for (uint32_t tag :
                 {kv_gen::COutlineRecord::kIdTag, kv_gen::COutlineRecord::kIndentTag,
                  kv_gen::COutlineRecord::kExpandedTag, kv_gen::COutlineRecord::kCheckedTag,
                  kv_gen::kStringTagIDCode + kv_gen::COutlineRecord::kTextString,
                  kv_gen::kStringTagIDCode + kv_gen::COutlineRecord::kNoteString})
                kv_gen::CheckTag(tags.setTagChanged(tag, false));
        }
    }
    db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
    db.SetSynchronized(synced);
    db.SetOutlineChanged(!synced);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
}

// An item as compared between tree and file.
struct ItemState {
    int level = 0;
    std::string text;
    std::string note;
    bool checked = false;
    uint32_t id = 0;
    int drawingWidth = 0; // 0 without a drawing
    bool operator==(const ItemState&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ItemState& s) {
    return os << "{" << s.level << " '" << s.text << "' note '" << s.note << "' "
              << (s.checked ? "checked" : "-") << " id " << s.id << " drawing " << s.drawingWidth
              << "}";
}

// The width of the item's drawing as its record stores it, 0 without one;
// the item's own drawing mark must agree with the record.
inline int32_t DrawingWidth(const COutlineItem& item) {
    int32_t width = 0, height = 0;
    if (item.m_record != nullptr)
        item.m_record->GetDrawingSize(width, height);
    EXPECT_EQ(item.HasDrawing(), width > 0) << "drawing mark out of step with the record";
    int32_t itemWidth = 0, itemHeight = 0;
    item.GetDrawingSize(itemWidth, itemHeight);
    EXPECT_EQ(itemWidth, width > 0 ? width : 0);
    return itemWidth;
}

// The tree in pre-order.
inline std::vector<ItemState> TreeState(COutlineMan& man) {
    std::vector<ItemState> out;
    COutlineWalker& walker = man.GetWalker();
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = walker.NextPreorder(n)) {
        const COutlineItem& item = n->GetItem();
        out.push_back({item.m_level, item.Text().GetText(), item.Note(), item.m_checked, item.m_id,
                       DrawingWidth(item)});
    }
    return out;
}

// The records of a saved file, read with the storage library's reader.
inline std::vector<ItemState> FileState(const std::string& path) {
    std::vector<ItemState> out;
    auto db = kvtool::LoadOutline(path);
    for (uint32_t i = 0; i < db->GetRecordset()->getSize(); ++i) {
        const kv_gen::COutlineRecord* r = db->getOutlineRecord(i);
        int32_t width = 0;
        int32_t height = 0;
        if (r->HasDrawing())
            r->GetDrawingSize(width, height);
        out.push_back({r->GetIndent(), r->GetText(), r->HasNote() ? r->GetNote() : "",
                       r->GetChecked(), r->GetId(), width});
    }
    return out;
}

// Changed bits of a record's fields, as letters: i(ndent) t(ext) n(ote)
// e(xpanded) c(hecked).
inline std::string FieldMarks(const kv_gen::COutlineRecord& r) {
    std::string marks;
    const auto& tags = r.getTaggedDataManager();
    const std::pair<uint32_t, char> fields[] = {
        {kv_gen::COutlineRecord::kIndentTag, 'i'},
        {kv_gen::kStringTagIDCode + kv_gen::COutlineRecord::kTextString, 't'},
        {kv_gen::kStringTagIDCode + kv_gen::COutlineRecord::kNoteString, 'n'},
        {kv_gen::COutlineRecord::kExpandedTag, 'e'},
        {kv_gen::COutlineRecord::kCheckedTag, 'c'},
    };
    for (const auto& [tag, letter] : fields) {
        bool changed = false;
        if (tags.getTagChanged(tag, changed) == 0 && changed)
            marks += letter;
    }
    return marks;
}

class RecordingReporter : public IReporter {
public:
    void ShowMessage(const char* text) override { messages.emplace_back(text ? text : ""); }
    std::vector<std::string> messages;
};

// A temporary folder, the unfiled category name set as the program sets it,
// and a manager whose messages are recorded.
class OutlineManFixture : public testing::Test {
protected:
    void SetUp() override {
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        m_man.SetReporter(&m_reporter);
    }
    void TearDown() override { kv_gen::setUnfiledCategoryName(""); }

    // The n-th node in pre-order.
    CTreeNode* Node(int n) {
        CTreeNode* node = m_man.GetTree().GetRoot()->GetFirstChild();
        while (n-- > 0 && node != nullptr)
            node = m_man.GetWalker().NextPreorder(node);
        return node;
    }

    TempDir m_dir;
    RecordingReporter m_reporter;
    COutlineMan m_man;
};

} // namespace kv_test
