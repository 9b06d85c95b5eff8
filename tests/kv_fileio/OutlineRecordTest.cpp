#include "CaughtException.h"
#include "DibTestUtil.h"

#include "kv_fileio/OutlineRecord.h"
#include "kv_fileio/OutlineRecordset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv_gen;

namespace {

std::unique_ptr<COutlineRecord> NewRecord() {
    COutlineRecordset set;
    std::unique_ptr<COutlineRecord> record(static_cast<COutlineRecord*>(set.CreateDBRecord()));
    return record;
}

TEST(OutlineRecord, InitValues) {
    auto r = NewRecord();
    EXPECT_EQ(r->GetId(), 0u);
    EXPECT_EQ(r->GetIndent(), 0);
    EXPECT_EQ(r->GetText(), "");
    EXPECT_TRUE(r->HasNote());
    EXPECT_EQ(r->GetNote(), "");
    EXPECT_TRUE(r->GetExpanded());
    EXPECT_FALSE(r->GetChecked());
    EXPECT_FALSE(r->HasDrawing());
    EXPECT_EQ(r->GetFlag(), 0);
}

// Each row: a change applied to the in-memory record; which field bits end up
// set; whether the record counts as changed.
TEST(OutlineRecord, ChangeMarking) {
    const struct {
        const char* what;
        std::function<void(COutlineRecord&)> edit;
        bool indent, text, note, expanded, checked, changed;
    } cases[] = {
        {"nothing", [](COutlineRecord&) {}, false, false, false, false, false, false},
        {"level only", [](COutlineRecord& r) { r.SetIndent(1); }, true, false, false, false, false,
         true},
        {"text", [](COutlineRecord& r) { r.SetText("Other"); }, false, true, false, false, false,
         true},
        {"text case", [](COutlineRecord& r) { r.SetText("ITEM"); }, false, true, false, false,
         false, true},
        {"note", [](COutlineRecord& r) { r.SetNote("n2"); }, false, false, true, false, false,
         true},
        {"expanded only", [](COutlineRecord& r) { r.SetExpanded(false); }, false, false, false,
         true, false, false},
        {"checked", [](COutlineRecord& r) { r.SetChecked(true); }, false, false, false, false, true,
         true},
        // The file has a note, the record none: the note's bit is not touched.
        {"note dropped", [](COutlineRecord& r) { r.DeleteNote(); }, false, false, false, false,
         false, false},
    };
    for (const auto& c : cases) {
        auto stored = NewRecord();
        stored->SetIndent(0);
        stored->SetText("Item");
        stored->SetNote("n");
        auto mine = NewRecord();
        mine->SetText("Item");
        mine->SetNote("n");
        c.edit(*mine);
        mine->UpdateChangedFields(*stored);
        mine->updateRecordChanged();
        auto bit = [&](uint32_t id) {
            bool changed = false;
            // A field the record does not hold counts as unchanged.
            static_cast<void>(mine->getTaggedDataManager().getTagChanged(id, changed));
            return changed;
        };
        EXPECT_EQ(bit(COutlineRecord::kIndentTag), c.indent) << c.what;
        EXPECT_EQ(bit(kStringTagIDCode + COutlineRecord::kTextString), c.text) << c.what;
        EXPECT_EQ(bit(kStringTagIDCode + COutlineRecord::kNoteString), c.note) << c.what;
        EXPECT_EQ(bit(COutlineRecord::kExpandedTag), c.expanded) << c.what;
        EXPECT_EQ(bit(COutlineRecord::kCheckedTag), c.checked) << c.what;
        EXPECT_EQ(mine->IsChanged(), c.changed) << c.what;
    }
}

TEST(OutlineRecord, NoteRulesAgainstTheFile) {
    // The file has no note, the record has one: changed.
    auto stored = NewRecord();
    stored->DeleteNote();
    auto mine = NewRecord();
    mine->UpdateChangedFields(*stored);
    mine->updateRecordChanged();
    EXPECT_TRUE(mine->IsChanged());
    // Neither has one: the record gets an empty note.
    auto bare = NewRecord();
    bare->DeleteNote();
    bare->UpdateChangedFields(*stored);
    EXPECT_TRUE(bare->HasNote());
    EXPECT_EQ(bare->GetNote(), "");
}

// A stray terminator inside a text from the other side does not cut it short.
TEST(OutlineRecord, TextKeepsWordsAfterAnEmbeddedNul) {
    auto r = NewRecord();
    const char stored[] = "first\0second";
    ASSERT_EQ(r->getTaggedDataManager().setData(kStringTagIDCode + COutlineRecord::kTextString,
                                                stored, sizeof stored),
              kTagOk);
    EXPECT_EQ(r->GetText(), "first second");
}

TEST(OutlineRecord, DrawingRoundTripAndSize) {
    auto r = NewRecord();
    HMEMBLOCK dib = kv_test::MakeDib(20, 14, 8, 256);
    r->SetDrawing(dib);
    ASSERT_TRUE(r->HasDrawing());
    int32_t width = 0, height = 0;
    r->GetDrawingSize(width, height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 14);
    HMEMBLOCK back = r->GetDrawing();
    ASSERT_FALSE(back.IsNull());
    const BITMAPINFOHEADER* original = reinterpret_cast<const BITMAPINFOHEADER*>(dib.Data());
    const BITMAPINFOHEADER* copy = reinterpret_cast<const BITMAPINFOHEADER*>(back.Data());
    EXPECT_EQ(copy->biWidth, original->biWidth);
    EXPECT_EQ(copy->biBitCount, 8);
    // Rows come back byte for byte.
    size_t rowsAt = 40 + 256 * 4;
    ASSERT_EQ(back.Size(), dib.Size());
    EXPECT_EQ(std::memcmp(back.Data() + rowsAt, dib.Data() + rowsAt, dib.Size() - rowsAt), 0);

    // A DIB that cannot be converted leaves the drawing as it was.
    HMEMBLOCK junk = MemAlloc(10);
    r->SetDrawing(junk);
    r->GetDrawingSize(width, height);
    EXPECT_EQ(width, 20);

    r->DeleteBitmap();
    EXPECT_FALSE(r->HasDrawing());
    EXPECT_TRUE(r->GetDrawing().IsNull());
}

// A drawing tag too short to hold its size gives 0 x 0 and no drawing,
// never a read past the tag.
TEST(OutlineRecord, ShortDrawingTag) {
    auto r = NewRecord();
    unsigned char few[5] = {2, 20, 0, 0, 0};
    ASSERT_EQ(r->getTaggedDataManager().setData(COutlineRecord::kDrawingTag, few, sizeof few),
              kTagOk);
    int32_t width = 1, height = 1;
    r->GetDrawingSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(r->GetDrawing().IsNull());
}

TEST(OutlineRecord, MissingFieldsSaySo) {
    COutlineRecord bare; // never Init: only flag and sort-changed
    auto e = kv_test::Caught([&] { bare.GetText(); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->GetDescription(), "Data class not found error");
    EXPECT_FALSE(bare.HasDrawing());
}

} // namespace
