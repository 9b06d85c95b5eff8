/*
 * Tests for the outline's shared and private headers and for the deleted-id list. They check the
 * defaults a fresh header carries and which fields CreateNewFields adds to a header emptied by
 * FreeData. They also check when a category rename sets the changed flags, the byte layout of the
 * stored window position and font info, and the deleted list's stored form and its refusal of an
 * impossible count. The fixture sets the unfiled category name before each test and clears it
 * after, because a new shared header is expected to take that name as its category.
 */
#include "kv_fileio/DeletedItems.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/MemFile.h"
#include "kv_fileio/PrivateOutlineHeader.h"
#include "kv_fileio/SharedHeader.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

using namespace kv_gen;

namespace {

class OutlineHeaders : public testing::Test {
protected:
    void SetUp() override { setUnfiledCategoryName("Unfiled"); }
    void TearDown() override { setUnfiledCategoryName(""); }
};

TEST_F(OutlineHeaders, SharedDefaultsAndAddedFields) {
    CSharedHeader h;
    EXPECT_TRUE(h.GetOutlineChanged());
    EXPECT_FALSE(h.GetSynchronized());
    EXPECT_FALSE(h.GetPrivate());
    EXPECT_EQ(h.GetCategoryName(), "Unfiled");
    EXPECT_EQ(h.GetPalmMatchName(), "");
    // Numbering and divider come only from CreateNewFields.
    EXPECT_FALSE(h.hasTag(8));
    EXPECT_FALSE(h.hasTag(9));
    h.CreateNewFields();
    EXPECT_EQ(h.getNumbering(), CSharedHeader::Numbering{});
    EXPECT_EQ(h.getNumberingDivider(), 0);
}

// An empty header (a file that lacks the fields) gets exactly the listed ones;
// the others stay missing and say so on access.
TEST_F(OutlineHeaders, CreateNewFieldsOnEmptyHeaders) {
    CSharedHeader shared;
    shared.FreeData();
    shared.CreateNewFields();
    EXPECT_FALSE(shared.GetPrivate());
    EXPECT_EQ(shared.getNumbering(), CSharedHeader::Numbering{});
    EXPECT_EQ(shared.getNumberingDivider(), 0);
    EXPECT_EQ(shared.GetPalmMatchName(), "");
    // An emptied header has no category field, so the getter throws a heap-allocated CException
    // pointer; ExceptionPtr takes ownership so the exception is freed when the catch block ends.
    try {
        shared.GetCategoryName();
        FAIL();
    } catch (CException* e) {
        ExceptionPtr owner(e);
        EXPECT_STREQ(e->GetDescription(), "Data class not found error");
    }

    CPrivateOutlineHeader priv;
    priv.FreeData();
    priv.CreateNewFields();
    EXPECT_EQ(priv.GetShowHeadingsMode(), 10);
    EXPECT_FALSE(priv.HasFontColor());
    // The inner catch deletes the CException and rethrows a plain int, so EXPECT_THROW can match a
    // simple type without leaking the pointer.
    EXPECT_THROW(
        try { priv.GetOutlineTitle(); } catch (CException* e) {
            e->Delete();
            throw 1;
        },
        int);
}

TEST_F(OutlineHeaders, CategoryNameMarksOutlineChangedOnlyWhenItChanges) {
    CSharedHeader h;
    // The flag is cleared first so the next check shows that setting the name a new header already
    // holds leaves it clear.
    h.SetOutlineChanged(false);
    h.SetCategoryName("Unfiled");
    EXPECT_FALSE(h.GetOutlineChanged());
    h.SetCategoryChanged(false);
    h.SetCategoryName("Work");
    EXPECT_TRUE(h.GetOutlineChanged());
    EXPECT_TRUE(h.GetCategoryChanged());
    EXPECT_EQ(h.GetCategoryName(), "Work");
}

TEST_F(OutlineHeaders, PrivateDefaultsAndLayouts) {
    CPrivateOutlineHeader h;
    EXPECT_EQ(h.GetShowCheckedItems(), 1);
    EXPECT_TRUE(h.ShowCheckedItemsChanged());
    EXPECT_EQ(h.GetSelectedIndex(), 0u);
    EXPECT_EQ(h.GetTopIndex(), 0u);
    EXPECT_EQ(h.GetShowHeadingsMode(), 10);
    EXPECT_EQ(h.GetOutlineTitle(), "Untitled");
    EXPECT_EQ(h.GetFontName(), "");
    EXPECT_EQ(h.GetFontColor(), 0u);

    TStoredWindowPos pos{1, 2, 3, 4, 5, 6, 7, 8, 9, -10};
    h.SetStoredWndPos(pos);
    // Each field is 4 bytes little-endian, so the seventh value sits at offset 24 and the eighth
    // at 28. The tenth, -10, starts at 36 with low byte 0xF6. Reading back gives left = 8, so the
    // seventh field is top.
    auto bytes = pos.ToBytes();
    EXPECT_EQ(bytes[24], 7); // top before left
    EXPECT_EQ(bytes[28], 8);
    EXPECT_EQ(bytes[36], 0xF6);
    TStoredWindowPos back = h.GetStoredWndPos();
    EXPECT_EQ(back.bottom, -10);
    EXPECT_EQ(back.left, 8);

    TStoredFontInfo font;
    font.height = -13;
    font.weight = 700;
    font.italic = 1;
    font.pitchAndFamily = 0x22;
    h.SetStoredFontInfo(font);
    // Five 4-byte metrics come first, with height at 0 and weight fifth at 16. 700 is 0x2BC, so
    // its low byte is 0xBC. Italic follows at 20 and pitchAndFamily at 27.
    auto fontBytes = font.ToBytes();
    EXPECT_EQ(fontBytes[16], 0xBC); // weight 700 at offset 16
    EXPECT_EQ(fontBytes[20], 1);    // italic right after the five metrics
    EXPECT_EQ(fontBytes[27], 0x22);
    TStoredFontInfo fontBack = h.GetStoredFontInfo();
    EXPECT_EQ(fontBack.height, -13);
    EXPECT_EQ(fontBack.pitchAndFamily, 0x22);
}

TEST(DeletedItems, StoredFormAndBadCounts) {
    CDeletedItems list;
    list.Add(7);
    list.Add(9);
    list.Add(7);
    MemFile file;
    CFileStream stream(&file);
    list.Write(stream);
    // 16 bytes is a 4-byte count plus 4 bytes for each of the three ids; the duplicate 7 is
    // stored, not merged.
    ASSERT_EQ(file.GetLength(), 16u);
    file.SeekToBegin();
    CDeletedItems back;
    back.Read(stream);
    EXPECT_EQ(back.Ids(), (std::vector<uint32_t>{7, 9, 7}));
    // Only the first 7 is removed; the later duplicate stays, so IsDeleted(7) still holds.
    back.removeId(7);
    EXPECT_EQ(back.Ids(), (std::vector<uint32_t>{9, 7}));
    EXPECT_TRUE(back.IsDeleted(7));
    EXPECT_FALSE(back.IsDeleted(8));

    // A count of four thousand million ids over 8 bytes: the read error at once.
    unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0};
    MemFile bad(bytes, sizeof bytes, 0);
    CFileStream badStream(&bad);
    try {
        back.Read(badStream);
        FAIL();
    } catch (CException* e) {
        ExceptionPtr owner(e);
        EXPECT_EQ(e->GetErrNumber(), 7u);
    }
    EXPECT_EQ(back.Ids(), (std::vector<uint32_t>{9, 7})); // unchanged
}

} // namespace
