/*
 * Tests that opening an outline file builds its tree from the stored records. Indent jumps are
 * closed up and the corrected levels are written back into the records. A file with no records
 * opens as one empty item, and a generated outline loads item for item. Unreadable files report
 * one message and leave the manager with no database or nodes. Other tests cover Create with and
 * without an item, the font taken from the swappable font source, numbering validation and
 * AllChildrenChecked. Each test writes into m_dir, opens with the fixture's m_man and reaches
 * items by pre-order index through Node.
 */
#include "OutlineFixtures.h"
#include "OutlineFontSource.h"
#include "OutlineGenerator.h"

#include <cstring>

#include <fstream>

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::WriteFixture;

namespace {

class OutlineManLoadTest : public kv_test::OutlineManFixture {};

// Each hand-made file: the stored indents, then the levels and parents the
// tree must have (parent as a pre-order index, -1 for the top level) and the
// indents rewritten into the records.
TEST_F(OutlineManLoadTest, IndentJumpsAreClosedUp) {
    struct Case {
        const char* name;
        std::vector<int> stored;
        std::vector<int> levels;
        std::vector<int> parents;
    };
    // In "jump 0 3 1" the stored 3 under a level-0 item becomes level 1, and the next item's 1
    // stays a sibling under item 0. In "stored 12 below level 9" the 12 lands on level 9, as a
    // sibling of the level-9 item rather than its child.
    const Case cases[] = {
        {"jump 0 3 1", {0, 3, 1}, {0, 1, 1}, {-1, 0, 0}},
        {"first at 2", {2, 3, 0}, {0, 1, 0}, {-1, 0, -1}},
        {"deep then back", {0, 1, 2, 3, 1, 0}, {0, 1, 2, 3, 1, 0}, {-1, 0, 1, 2, 0, -1}},
        {"stored 12 below level 9",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9},
         {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FixtureRow> rows;
        for (size_t i = 0; i < c.stored.size(); ++i)
            rows.push_back({c.stored[i], "item " + std::to_string(i)});
        // Every case rewrites the same path, so each Open replaces the tree left by the case
        // before.
        const std::string path = m_dir / "fixture.kvo";
        WriteFixture(path, rows);
        ASSERT_TRUE(m_man.Open(path.c_str()));
        EXPECT_EQ(m_man.IsNew(), 0);
        EXPECT_EQ(m_man.GetLoadedRecordCount(), static_cast<int32_t>(c.stored.size()));
        ASSERT_EQ(m_man.GetTree().GetNodeCount(), static_cast<int>(c.stored.size()));
        std::vector<CTreeNode*> nodes;
        for (size_t i = 0; i < c.stored.size(); ++i)
            nodes.push_back(Node(static_cast<int>(i)));
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->GetItem().m_level, c.levels[i]) << "item " << i;
            EXPECT_EQ(std::string(nodes[i]->GetItem().Text().GetText()),
                      "item " + std::to_string(i));
            CTreeNode* parent = m_man.GetTree().GetParent(nodes[i]);
            EXPECT_EQ(parent, c.parents[i] < 0 ? nullptr : nodes[static_cast<size_t>(c.parents[i])])
                << "item " << i;
            // The closed-up level must also reach the record's indent, not only the item's
            // m_level.
            EXPECT_EQ(nodes[i]->GetItem().m_record->GetIndent(), c.levels[i]) << "item " << i;
        }
        EXPECT_TRUE(m_reporter.messages.empty());
    }
}

TEST_F(OutlineManLoadTest, FileWithoutRecordsOpensAsOneEmptyItem) {
    const std::string path = m_dir / "empty.kvo";
    WriteFixture(path, {});
    ASSERT_TRUE(m_man.Open(path.c_str()));
    // Counted after the empty item was added, so saving it untouched is no change.
    EXPECT_EQ(m_man.GetLoadedRecordCount(), 1);
    ASSERT_EQ(m_man.GetTree().GetNodeCount(), 1);
    EXPECT_TRUE(Node(0)->GetItem().Text().IsEmpty());
    // The added empty item gets a record of its own, and that record is the only one in the
    // recordset.
    ASSERT_NE(Node(0)->GetItem().m_record, nullptr);
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 1u);
}

TEST_F(OutlineManLoadTest, GeneratedOutlineLoadsItemForItem) {
    const auto items = kvtool::GenerateOutline(500, 11);
    const std::string path = m_dir / "gen.kvo";
    kvtool::WriteNewOutline(path, "Generated", items);
    ASSERT_TRUE(m_man.Open(path.c_str()));
    const std::vector<ItemState> tree = kv_test::TreeState(m_man);
    ASSERT_EQ(tree.size(), items.size());
    // The expected states are the generator's items after CloseUpLevels, the same levelling the
    // load applies; the last ItemState field is expected to be 0 for every item.
    auto settled = items;
    kvtool::CloseUpLevels(settled);
    for (size_t i = 0; i < tree.size(); ++i) {
        const ItemState expected{settled[i].level, settled[i].text, settled[i].note,
                                 settled[i].checked, 0};
        ASSERT_EQ(tree[i], expected) << "item " << i;
        ASSERT_EQ(Node(static_cast<int>(i))->GetItem().m_expanded, settled[i].expanded);
    }
}

TEST_F(OutlineManLoadTest, UnreadableFilesReportAndLeaveTheManagerEmpty) {
    struct Case {
        const char* name;
        std::string bytes; // empty: no file at all
    };
    std::string truncated;
    {
        // A valid two-item file, read back and cut by its last six bytes.
        WriteFixture(m_dir / "whole.kvo", {{0, "a"}, {1, "b"}});
        truncated = m_dir.Get("whole.kvo");
        truncated.resize(truncated.size() - 6);
    }
    const Case cases[] = {
        {"missing", ""},
        {"not an outline", std::string(2000, 'x')},
        {"cut short", truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_reporter.messages.clear();
        // Empty bytes write no file, so Open gets a path that does not exist.
        const std::string path =
            c.bytes.empty() ? m_dir / "nothing.kvo" : m_dir.Put("bad.kvo", c.bytes);
        EXPECT_FALSE(m_man.Open(path.c_str()));
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_FALSE(m_reporter.messages[0].empty());
        EXPECT_EQ(m_man.GetDatabase(), nullptr);
        EXPECT_EQ(m_man.GetTree().GetNodeCount(), 0);
        // With no database left, a later Save fails as well.
        EXPECT_FALSE(m_man.Save((m_dir / "out.kvo").c_str()));
    }
}

TEST_F(OutlineManLoadTest, CreateMakesANewOutlineWithTheFontOfThePreferences) {
    // Being static, courier can be used inside the captureless lambda below, which the unary plus
    // turns into a plain function pointer.
    static const auto courier = [] {
        TOutlineFontChoice choice = DefaultOutlineFontChoice();
        std::strcpy(choice.font.lfFaceName, "Courier");
        choice.font.lfHeight = 20;
        choice.color = 0x112233;
        return choice;
    };
    const OutlineFontSourceFn previous = SetOutlineFontSource(+[] { return courier(); });
    m_man.Create(true);
    // The previous source is put back so later code is unaffected by the swap.
    SetOutlineFontSource(previous);
    EXPECT_EQ(m_man.IsNew(), 1);
    EXPECT_EQ(m_man.GetTree().GetNodeCount(), 1);
    kv_gen::LOGFONTA font;
    uint32_t color = 0;
    m_man.GetDatabase()->GetOutlineFont(font, color);
    EXPECT_STREQ(font.lfFaceName, "Courier");
    EXPECT_EQ(font.lfHeight, 20);
    EXPECT_EQ(color, 0x112233u);
    EXPECT_EQ(m_man.GetNumbering(), kv_gen::CSharedHeader::Numbering{});
    m_man.SetNumberingDivider('.');
    // The divider is stored with the character in both bytes: 46 * 256 + 46 = 11822.
    EXPECT_EQ(m_man.GetDatabase()->getNumberingDivider(), '.' * 256 + '.');

    // With the previous source back, Create(false) leaves no items and the font reads as Arial at
    // height 16.
    m_man.Create(false);
    EXPECT_EQ(m_man.GetTree().GetNodeCount(), 0);
    m_man.GetDatabase()->GetOutlineFont(font, color);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfPitchAndFamily, 0x22);
}

TEST_F(OutlineManLoadTest, NumberingIsValidatedAndChildrenChecksQueried) {
    kv_gen::CSharedHeader::Numbering numbering{0, 6, 7, 255, 1, 0, 0, 0, 0, 9};
    // It returns false because it had to fix fields: the 7, the 255 and the final 9 become 0,
    // while 0, 6 and 1 stay. A second call finds nothing to fix.
    EXPECT_FALSE(COutlineMan::ValidateNumbering(numbering));
    EXPECT_EQ(numbering, (kv_gen::CSharedHeader::Numbering{0, 6, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(COutlineMan::ValidateNumbering(numbering));

    WriteFixture(m_dir / "c.kvo",
                 {{0, "p", 0, false}, {1, "a", 0, true}, {1, "b", 0, true}, {0, "q", 0, true}});
    ASSERT_TRUE(m_man.Open((m_dir / "c.kvo").c_str()));
    // "p" itself is unchecked, yet both of its children "a" and "b" are checked, so the answer is
    // true.
    EXPECT_TRUE(m_man.AllChildrenChecked(Node(0)));
    EXPECT_TRUE(m_man.AllChildrenChecked(Node(1)));  // childless
    EXPECT_FALSE(m_man.AllChildrenChecked(nullptr)); // "p" is not checked
}

} // namespace
