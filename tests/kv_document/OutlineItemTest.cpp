/*
 * Tests how an outline item trades data with its storage record. Loading copies the id, level,
 * marks, text and note into the item, and storing writes the edited values back. The drawing size
 * comes from the record only while the item's own drawing mark is set. Reset clears that mark, and
 * a fresh LoadFromRecord sets it again. Stored indents of ten or more load as level 0. Reset
 * empties the item but keeps the prototype's deleted mark.
 */
#include "DibTestUtil.h"
#include "OutlineItem.h"

#include "kv_fileio/OutlineRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(OutlineItemTest, LoadsFromTheRecordAndReleasesItsText) {
    kv_gen::COutlineRecord record;
    record.Init();
    record.SetId(77);
    record.SetIndent(3);
    record.SetChecked(true);
    record.SetExpanded(false);
    record.SetText("first\r\nsecond");
    record.SetNote("a note");
    COutlineItem item;
    item.m_record = &record;
    // Loading moves the text and note out of the record into the item, so the record reports no
    // note afterwards until StoreToRecord writes them back.
    item.LoadFromRecord();
    EXPECT_EQ(item.m_id, 77u);
    EXPECT_EQ(item.m_level, 3);
    EXPECT_TRUE(item.m_checked);
    EXPECT_FALSE(item.m_expanded);
    EXPECT_EQ(item.Text().GetLineCount(), 2);
    EXPECT_EQ(item.Text().GetText(), "first\r\nsecond");
    EXPECT_EQ(item.Note(), "a note");
    EXPECT_FALSE(item.HasDrawing());
    // The text and note now live in the item only.
    EXPECT_FALSE(record.HasNote());

    item.m_level = 2;
    item.m_checked = false;
    item.Text().InsertText(0, 0, ">");
    // Only the level, check mark and text were edited, so the stored id stays 77 and the note
    // returns unchanged.
    item.StoreToRecord();
    EXPECT_EQ(record.GetIndent(), 2);
    EXPECT_FALSE(record.GetChecked());
    EXPECT_EQ(record.GetText(), ">first\r\nsecond");
    EXPECT_EQ(record.GetNote(), "a note");
    EXPECT_EQ(record.GetId(), 77u);
}

TEST(OutlineItemTest, TheDrawingSizeIsReadFromTheRecordWhileTheItemHasADrawing) {
    kv_gen::COutlineRecord record;
    record.Init();
    kv_gen::HMEMBLOCK dib = kv_test::MakeDib(16, 9, 8, 4);
    record.SetDrawing(dib);
    COutlineItem item;
    item.m_record = &record;
    item.LoadFromRecord();
    int32_t width = 0, height = 0;
    item.GetDrawingSize(width, height);
    EXPECT_TRUE(item.HasDrawing());
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 9);
    EXPECT_FALSE(item.GetDrawing().IsNull());

    kv_gen::HMEMBLOCK other = kv_test::MakeDib(5, 30, 8, 4);
    // The new drawing replaces the size read before: 16 by 9 becomes 5 by 30.
    item.SetDrawing(other);
    item.GetDrawingSize(width, height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 30);

    item.DeleteDrawing();
    item.GetDrawingSize(width, height);
    EXPECT_FALSE(item.HasDrawing());
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(item.GetDrawing().IsNull());

    // A new item for the same record starts without one until it loads.
    item.SetDrawing(dib);
    // Reset clears the drawing mark even though the record still holds a drawing, so the size
    // reads 0 until LoadFromRecord runs again.
    item.Reset(COutlineItem());
    EXPECT_FALSE(item.HasDrawing());
    item.m_record = &record;
    item.GetDrawingSize(width, height);
    EXPECT_EQ(width, 0);
    item.LoadFromRecord();
    EXPECT_TRUE(item.HasDrawing());
}

TEST(OutlineItemTest, AStoredIndentOfTenOrMoreLoadsAsTopLevel) {
    // Level 9 is kept as stored, while 10, 12 and 255 all load as level 0.
    for (uint8_t indent : {9, 10, 12, 255}) {
        kv_gen::COutlineRecord record;
        record.Init();
        record.SetIndent(indent);
        COutlineItem item;
        item.m_record = &record;
        item.LoadFromRecord();
        EXPECT_EQ(item.m_level, indent == 9 ? 9 : 0) << int(indent);
    }
}

TEST(OutlineItemTest, ResetEmptiesAndKeepsThePrototypesDeletedMark) {
    kv_gen::COutlineRecord record;
    record.Init();
    COutlineItem item;
    item.m_record = &record;
    item.m_id = 5;
    item.m_level = 4;
    item.m_checked = item.m_expanded = true;
    item.Text().SetText("x");
    item.Note() = "n";
    COutlineItem prototype;
    prototype.m_deleted = true;
    // The default prototype drops the record and zeroes every field, but its deleted mark carries
    // over to the item.
    item.Reset(prototype);
    EXPECT_EQ(item.m_record, nullptr);
    EXPECT_EQ(item.m_id, 0u);
    EXPECT_EQ(item.m_level, 0);
    EXPECT_FALSE(item.m_checked || item.m_expanded);
    EXPECT_TRUE(item.Text().IsEmpty());
    EXPECT_TRUE(item.Note().empty());
    EXPECT_TRUE(item.m_deleted);
    // Without a record there is nothing to read, write or draw.
    item.LoadFromRecord();
    item.StoreToRecord();
    EXPECT_TRUE(item.GetDrawing().IsNull());
}

} // namespace
