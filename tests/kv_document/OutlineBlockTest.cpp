// Outline blocks: writing items as a block and as text, reading and pasting
// blocks, pasting plain text, and the clipboard commands.
#include "OutlineFixtures.h"

#include "KVClipboard.h"
#include "OutlineBlock.h"
#include "OutlineBlockCommands.h"

#include "kv_fileio/FileSystem.h"
#include "kv_fileio/MemFile.h"

#include <cstdio>
#include <string>
#include <vector>

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::TreeState;

namespace {

class OutlineBlockTest : public kv_test::OutlineManFixture {
protected:
    void OpenTree(COutlineMan& man, const std::vector<FixtureRow>& rows, const char* name) {
        const std::string path = m_dir / name;
        kv_test::WriteFixture(path, rows);
        man.SetReporter(&m_reporter);
        ASSERT_TRUE(man.Open(path.c_str()));
    }
    void OpenTree(const std::vector<FixtureRow>& rows) { OpenTree(m_man, rows, "block.kvo"); }
    static CTreeNode* Find(COutlineMan& man, const std::string& text) {
        for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
             n = man.GetWalker().NextPreorder(n))
            if (text == std::string(n->GetItem().Text().GetText()))
                return n;
        return nullptr;
    }
    CTreeNode* Item(const std::string& text) { return Find(m_man, text); }
    // Levels and texts in pre-order: "0a 1b".
    static std::string Shape(COutlineMan& man) {
        std::string out;
        for (const ItemState& s : TreeState(man))
            out += (out.empty() ? "" : " ") + std::to_string(s.level) + s.text;
        return out;
    }
    std::string Shape() { return Shape(m_man); }
    kv_gen::CMemBlock BlockOf(COutlineMan& man, const std::string& text) {
        COutlineMan::NodeList list;
        man.CollectSubtree(Find(man, text), list);
        return man.WriteBlock(list);
    }
    template <class Fn> auto Op(int type, Fn fn) {
        m_man.GetUndo()->BeginGroup(type, false);
        auto result = fn();
        m_man.GetUndo()->EndGroup();
        m_man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
        return result;
    }
    bool Undo() { return m_man.Undo(m_caret, m_pos); }
    bool Redo() { return m_man.Redo(m_caret, m_pos); }

    CTreeNode* m_caret = nullptr;
    TextPos m_pos;
};

// The block's records as the storage library reads an outline file.
std::vector<ItemState> ReadWithLibrary(const kv_gen::CMemBlock& block) {
    std::vector<uint8_t> bytes(block.Data(), block.Data() + block.Size());
    kv_gen::MemFile in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    kv_gen::COutlineDB db;
    db.Attach(&in);
    db.ReadDbInfo();
    db.ReadHeaderInfo();
    db.ReadRows();
    db.Detach();
    std::vector<ItemState> out;
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
        const kv_gen::COutlineRecord* r = db.getOutlineRecord(i);
        out.push_back({r->GetIndent(), r->GetText(), r->HasNote() ? r->GetNote() : "",
                       r->GetChecked(), r->GetId(), 0});
    }
    return out;
}

TEST_F(OutlineBlockTest, AnItemWithTwoChildrenIsAThreeRecordBlockAndThreeLinesOfText) {
    OpenTree({{0, "x", 1}, {1, "p", 2, false, "note p"}, {2, "q", 3, true}, {2, "r", 4},
              {1, "s", 5}});
    COutlineMan::NodeList list;
    m_man.CollectSubtree(Item("p"), list);
    ASSERT_EQ(list.size(), 3u);
    const kv_gen::CMemBlock block = m_man.WriteBlock(list);
    ASSERT_FALSE(block.IsNull());
    // Levels and ids as in the outline they came from.
    const std::vector<ItemState> expected = {
        {1, "p", "note p", false, 2, 0}, {2, "q", "", true, 3, 0}, {2, "r", "", false, 4, 0}};
    EXPECT_EQ(ReadWithLibrary(block), expected);
    EXPECT_EQ(m_man.BlockText(list), "p\r\nq\r\nr\r\n");
    // The block is an outline file: the file reader takes it item for item.
    const std::string path = m_dir / "block-as-file.kvo";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(block.Data(), 1, block.Size(), f), block.Size());
    std::fclose(f);
    EXPECT_EQ(kv_test::FileState(path), expected);
    // Writing gave the items their text back: they still edit as before.
    EXPECT_EQ(Shape(), "0x 1p 2q 2r 1s");
    EXPECT_TRUE(m_reporter.messages.empty());
}

TEST_F(OutlineBlockTest, BlockLevelsRebaseEveryIndentBeforeFindingItsParent) {
    struct Case {
        std::vector<int> indents;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {{3, 4, 4}, {0, 1, 1}},              // a level-3 item with two children
        {{3, 4, 5, 4, 2, 3}, {0, 1, 2, 1, 0, 1}},
        {{0, 3, 1}, {0, 1, 1}},              // a jump closes up, as in a file
        {{2, 0, 5}, {0, 0, 1}},
        {{12, 200, 0, 9}, {0, 0, 0, 1}},     // indents past 9 read as 9
        {{5}, {0}},
    };
    for (const Case& c : cases) {
        kv_gen::COutlineDB db;
        for (int indent : c.indents)
            static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append())
                ->SetIndent(static_cast<uint8_t>(indent));
        const std::vector<uint8_t> got = BlockLevels(db);
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.levels)
            << "indents " << testing::PrintToString(c.indents);
    }
}

TEST_F(OutlineBlockTest, ABlockFromLevelThreePastedAfterATopLevelItemKeepsItsNesting) {
    COutlineMan source;
    OpenTree(source, {{0, "r", 1}, {1, "s", 2}, {2, "t", 3}, {3, "X", 4}, {4, "Y", 5},
                      {5, "Y1", 6}, {4, "Z", 7}},
             "source.kvo");
    const kv_gen::CMemBlock block = BlockOf(source, "X");
    OpenTree({{0, "a", 10}, {0, "b", 11}});
    CTreeNode* first =
        Op(kOpPasteNodes, [&] { return m_man.InsertBlock(block.Data(), block.Size(), nullptr, Item("a")); });
    ASSERT_EQ(first, Item("X"));
    EXPECT_EQ(Shape(), "0a 0X 1Y 2Y1 1Z 0b");
    // Every pasted item is new to the handheld.
    for (const char* text : {"X", "Y", "Y1", "Z"})
        EXPECT_EQ(Item(text)->GetItem().m_id, 0u) << text;
    // Pasted as the first child, and under a level-8 parent the block closes
    // up at level 9.
    m_man.InsertBlock(block.Data(), block.Size(), Item("b"), nullptr);
    EXPECT_EQ(Shape(), "0a 0X 1Y 2Y1 1Z 0b 1X 2Y 3Y1 2Z");
}

TEST_F(OutlineBlockTest, ADeepBlockClosesUpAtLevelNine) {
    COutlineMan source;
    OpenTree(source, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}, "source.kvo");
    const kv_gen::CMemBlock block = BlockOf(source, "a");
    std::vector<FixtureRow> rows;
    for (int level = 0; level <= 7; ++level)
        rows.emplace_back(level, "L" + std::to_string(level));
    OpenTree(rows);
    m_man.InsertBlock(block.Data(), block.Size(), Item("L7"), nullptr);
    EXPECT_EQ(Shape(), "0L0 1L1 2L2 3L3 4L4 5L5 6L6 7L7 8a 9b 9c 9d");
    // No level 10 exists: nothing goes under a level-9 item.
    EXPECT_EQ(m_man.InsertBlock(block.Data(), block.Size(), Item("b"), nullptr), nullptr);
}

TEST_F(OutlineBlockTest, ReadBlockBuildsTheItemsIntoAnEmptyManager) {
    OpenTree({{0, "a", 1}, {1, "b", 2}, {2, "c", 3}, {3, "d", 4}, {3, "e", 5}});
    const kv_gen::CMemBlock block = BlockOf(m_man, "c");
    COutlineMan scratch;
    scratch.Create(false);
    ASSERT_TRUE(m_man.ReadBlock(block.Data(), block.Size(), scratch, false));
    EXPECT_EQ(Shape(scratch), "0c 1d 1e");
    EXPECT_EQ(TreeState(scratch)[2].id, 5u);
    COutlineMan reset;
    reset.Create(false);
    ASSERT_TRUE(m_man.ReadBlock(block.Data(), block.Size(), reset, true));
    for (const ItemState& s : TreeState(reset))
        EXPECT_EQ(s.id, 0u);
    // Only into an empty manager.
    EXPECT_FALSE(m_man.ReadBlock(block.Data(), block.Size(), reset, true));
}

TEST_F(OutlineBlockTest, BytesThatAreNotABlockAreRefusedWithAMessage) {
    OpenTree({{0, "a", 1}, {1, "b", 2}});
    const kv_gen::CMemBlock good = BlockOf(m_man, "a");
    const auto before = TreeState(m_man);
    const std::vector<uint8_t> whole(good.Data(), good.Data() + good.Size());
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {0x78, 0x56, 0x34},
        std::vector<uint8_t>(whole.begin(), whole.end() - 3), // the last record cut short
        std::vector<uint8_t>(whole.begin(), whole.begin() + 12),
    };
    // A record count far beyond the bytes there.
    bad.push_back(whole);
    bad.back()[6] = 0xFF;
    bad.back()[9] = 0x7F;
    for (size_t i = 0; i < bad.size(); ++i) {
        m_reporter.messages.clear();
        EXPECT_EQ(m_man.InsertBlock(bad[i].data(), bad[i].size(), nullptr, nullptr), nullptr) << i;
        EXPECT_EQ(m_reporter.messages.size(), 1u) << i;
    }
    // Larger than any block may be: refused before a byte is read.
    EXPECT_EQ(m_man.InsertBlock(whole.data(), kMaxBlockSize + 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(TreeState(m_man), before);
}

TEST_F(OutlineBlockTest, TheBlockFileDoublesItsBufferAsItGrows) {
    // Counts how often the buffer is reallocated.
    class CountingFile : public CBlockFile {
    public:
        unsigned char* Realloc(unsigned char* block, uint32_t size) override {
            ++reallocs;
            return CBlockFile::Realloc(block, size);
        }
        int reallocs = 0;
    };
    CountingFile file;
    const std::string chunk(100, 'x');
    for (int i = 0; i < 40'000; ++i) // 4 MB in small writes
        file.Write(chunk.data(), static_cast<unsigned>(chunk.size()));
    EXPECT_EQ(file.GetLength(), 4'000'000u);
    // 4 KiB steps would reallocate about a thousand times.
    EXPECT_LE(file.reallocs, 12);
    const kv_gen::CMemBlock block = file.Detach();
    EXPECT_EQ(block.Size(), 4'000'000u);
}

TEST_F(OutlineBlockTest, TwoPastedLinesSplitTheItemAndTheRestMovesToTheNewItem) {
    struct Case {
        bool singleNode;
        std::string text;
        std::string shape;
        std::string caretText;
        TextPos caret;
    };
    const Case cases[] = {
        {false, "AB\r\nCD", "0x 0HelloAB 0CD world 0y", "CD world", {2, 0}},
        {false, "AB\nCD\nEF", "0x 0HelloAB 0CD 0EF world 0y", "EF world", {2, 0}},
        {false, "\r\nCD", "0x 0Hello 0CD world 0y", "CD world", {2, 0}},
        {false, "AB", "0x 0HelloAB world 0y", "HelloAB world", {7, 0}},
        {true, "AB\r\nCD", "0x 0HelloAB\r\nCD world 0y", "HelloAB\r\nCD world", {2, 1}},
    };
    for (const Case& c : cases) {
        OpenTree({{0, "x", 1}, {0, "Hello world", 2}, {0, "y", 3}});
        m_man.SetPasteInSingleNode(c.singleNode);
        const auto before = TreeState(m_man);
        CTreeNode* item = Item("Hello world");
        TextPos pos{5, 0};
        ASSERT_TRUE(Op(kOpPaste, [&] { return m_man.PasteText(item, pos, c.text); }));
        EXPECT_EQ(Shape(), c.shape) << c.text;
        EXPECT_EQ(std::string(item->GetItem().Text().GetText()), c.caretText) << c.text;
        EXPECT_EQ(pos, c.caret) << c.text;
        // New items are new to the handheld; one undo takes the paste back.
        if (!c.singleNode && c.text.find('\n') != std::string::npos) {
            EXPECT_EQ(item->GetItem().m_id, 0u);
        }
        ASSERT_TRUE(Undo());
        EXPECT_EQ(TreeState(m_man), before) << c.text;
        m_man.Close();
    }
}

TEST_F(OutlineBlockTest, ClipboardCommandsCopyCutAndPaste) {
    OpenTree({{0, "a", 1}, {1, "b", 2}, {1, "c", 3}, {0, "d", 4}});
    CMemoryClipboard clipboard;
    COutlineMan::NodeList list;
    m_man.CollectSubtree(Item("a"), list);
    ASSERT_TRUE(CopyItems(m_man, list, clipboard));
    EXPECT_TRUE(clipboard.IsAvailable(CKVClipboard::kOutlineData));
    EXPECT_EQ(TextOfBlock(clipboard.GetData(CKVClipboard::kText)), "a\r\nb\r\nc\r\n");

    const auto before = TreeState(m_man);
    CTreeNode* first = PasteItem(m_man, Item("d"), clipboard);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shape(), "0a 1b 1c 0d 0a 1b 1c");
    EXPECT_EQ(m_man.GetUndo()->GetUndoGroup()->GetType(), kOpPasteNodes);
    EXPECT_EQ(m_man.GetUndo()->GetUndoGroup()->GetSize(), 3);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);

    ASSERT_TRUE(CutItem(m_man, Item("a"), clipboard));
    EXPECT_EQ(Shape(), "0d");
    EXPECT_EQ(m_man.GetUndo()->GetUndoGroup()->GetType(), kOpCutNodes);
    // Paste with the caret in "d": the block wins over the text.
    CTreeNode* caret = Item("d");
    TextPos pos{1, 0};
    EXPECT_EQ(Paste(m_man, caret, pos, clipboard), PasteOutcome::kBlock);
    EXPECT_EQ(Shape(), "0d 0a 1b 1c");
    EXPECT_EQ(caret, Item("a"));
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);

    // Text alone is pasted into the item; with rich text offered too, the
    // view pastes it unless pasting goes into a single item.
    CMemoryClipboard text;
    text.SetData(CKVClipboard::kText, TextBlock("1\r\n2"));
    text.SetData(CKVClipboard::kRichText, TextBlock("{\\rtf1 1}"));
    caret = Item("d");
    pos = TextPos{1, 0};
    EXPECT_EQ(Paste(m_man, caret, pos, text), PasteOutcome::kRichText);
    EXPECT_EQ(TreeState(m_man), before);
    m_man.SetPasteInSingleNode(true);
    EXPECT_EQ(Paste(m_man, caret, pos, text), PasteOutcome::kText);
    EXPECT_EQ(Item("d1\r\n2"), caret);
    EXPECT_EQ(m_man.GetUndo()->GetUndoGroup()->GetType(), kOpPaste);

    // A clipboard that could not be opened takes nothing.
    CMemoryClipboard closed(false);
    EXPECT_FALSE(CopyItems(m_man, list, closed));
}

} // namespace
