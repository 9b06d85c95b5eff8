// Seeded random editing: typing, breaks, deletions, item commands, clipboard
// commands, undo and redo at random places and selections. Throughout, the
// caret stays on a shown item and the layout agrees with a fresh walk; at the
// end the saved file reads back as the tree, undoing everything gives the
// first outline and redoing everything the last.
#include "EditFixture.h"

#include <random>

using kv_test::EditFixture;
using kv_test::Plain;

namespace {

// Level, text and check mark: what undo restores (expansion is no undo step).
std::vector<std::string> Content(EditFixture& f) {
    std::vector<std::string> content;
    for (const kv_test::TItemState& item : f.Items())
        content.push_back(std::to_string(item.level) + (item.checked ? "x:" : ":") + item.text);
    return content;
}

class RandomEditor {
public:
    RandomEditor(EditFixture& f, uint32_t seed) : m_f(f), m_random(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    TextPos RandomPos(CTreeNode* item) {
        const CTextCtrl& text = item->GetItem().Text();
        const int32_t line = Pick(text.GetLineCount());
        return TextPos{Pick(text.GetLineLength(line) + 1), line};
    }

    void PlaceRandomly() {
        const size_t count = m_f.Visible().size();
        const size_t a = static_cast<size_t>(Pick(static_cast<int>(count)));
        const int kind = Pick(6);
        if (kind == 0 && count > 1) {
            const size_t b = static_cast<size_t>(Pick(static_cast<int>(count)));
            m_f.Select(a, TextPos{}, b, RandomPos(m_f.Item(b)));
        } else if (kind == 1) {
            m_f.Select(a, RandomPos(m_f.Item(a)), a, RandomPos(m_f.Item(a)));
        } else {
            m_f.At(a, RandomPos(m_f.Item(a)));
        }
    }

    void Step() {
        if (Pick(3) == 0)
            PlaceRandomly();
        m_f.host.confirm = Pick(4) != 0;
        COutlineEditor& editor = m_f.Editor();
        static const int kCommands[] = {
            kv_edit::kLineBreak, kv_edit::kInsertTab,   kv_edit::kBackspace,
            kv_edit::kDelete,    kv_edit::kDeleteWordBack, kv_edit::kNewItem,
            kv_edit::kDuplicateItem, kv_edit::kDeleteItem, kv_edit::kMoveLeft,
            kv_edit::kMoveRight, kv_edit::kMoveUp,     kv_edit::kMoveDown,
            kv_edit::kExpand,    kv_edit::kCollapse,   kv_edit::kCut,
            kv_edit::kCopy,      kv_edit::kPaste,      kv_edit::kCopyItem,
            kv_edit::kPasteItem, kv_edit::kOverwrite,
        };
        const int kind = Pick(10);
        if (kind < 3) {
            static const char kBytes[] = "ab yz\xe9";
            editor.Type(std::string(1, kBytes[Pick(6)]));
        } else if (kind == 3) {
            editor.Enter();
        } else if (kind == 4) {
            editor.OnCommand(Pick(2) == 0 ? kv_edit::kUndo : kv_edit::kRedo);
        } else if (kind == 5) {
            editor.ToggleCheckAt(m_f.Item(static_cast<size_t>(Pick(static_cast<int>(m_f.Visible().size())))));
        } else {
            editor.OnCommand(kCommands[Pick(static_cast<int>(std::size(kCommands)))]);
        }
    }

    // The caret on a shown item, at a position its display lines hold.
    std::string CaretProblem() {
        const TEditPos& caret = m_f.Caret().Caret();
        if (caret.item == nullptr || !m_f.Outline().GetWalker().IsVisible(caret.item))
            return "caret off the shown items";
        m_f.Layout().EnsureWrapped(caret.item);
        if (!caret.item->GetItem().Text().IsValidDisplayPos(caret.pos))
            return "caret outside its item's text";
        return "";
    }

private:
    EditFixture& m_f;
    std::mt19937 m_random;
};

// Seeds 1-6 with every item shown; 7-10 with checked items hidden and
// parents checked automatically, where a check can hide items anywhere above.
TEST(EditRandom, EditsUndoAndRedoKeepTreeLayoutAndFileInStep) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        EditFixture f(Plain({"0:alpha beta", "0:gamma", "1:delta", "2:epsilon", "1:zeta",
                             "0:eta theta"}));
        f.History().SetLimit(1 << 20);
        if (seed > 6) {
            f.Outline().SetShowChecked(0);
            f.Outline().SetAutoChecking(true);
            f.Layout().Rebuild();
        }
        const std::vector<std::string> first = Content(f);
        RandomEditor random(f, seed);
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE(step);
            random.Step();
            ASSERT_EQ(random.CaretProblem(), "");
            if (step % 20 == 0)
                ASSERT_EQ(f.LayoutMismatch(), "");
        }
        f.Editor().ResetState();
        ASSERT_EQ(f.LayoutMismatch(), "");
        EXPECT_EQ(f.SavedAndReopened(), f.Items());

        std::vector<std::string> last = Content(f);
        EXPECT_NE(last, first);
        while (f.Editor().OnCommand(kv_edit::kUndo)) {
            ASSERT_EQ(random.CaretProblem(), "");
        }
        std::vector<std::string> undone = Content(f);
        if (seed > 6) {
            // When every item got hidden, an empty one was added to show
            // (outside the history, as an outline never shows nothing).
            std::erase(undone, "0:");
        }
        EXPECT_EQ(undone, first);
        EXPECT_EQ(f.LayoutMismatch(), "");
        while (f.Editor().OnCommand(kv_edit::kRedo)) {
            ASSERT_EQ(random.CaretProblem(), "");
        }
        std::vector<std::string> redone = Content(f);
        if (seed > 6) {
            std::erase(redone, "0:");
            std::erase(last, "0:");
        }
        EXPECT_EQ(redone, last);
        EXPECT_EQ(f.LayoutMismatch(), "");
        EXPECT_EQ(f.SavedAndReopened(), f.Items());
    }
}

} // namespace
