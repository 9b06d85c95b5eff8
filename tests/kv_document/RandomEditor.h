// Seeded random item operations for the manager's random tests: each one
// applied to a manager and to a plain model of the outline side by side.
#pragma once

#include "DibTestUtil.h"
#include "OutlineFixtures.h"
#include "OutlineModel.h"

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kv_test {

// The tree as the model holds an outline.
inline std::vector<ModelItem> ModelOfTree(COutlineMan& man) {
    std::vector<ModelItem> out;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n)) {
        const COutlineItem& item = n->GetItem();
        out.push_back({item.m_level, item.Text().GetText(), item.Note(), item.m_checked,
                       item.m_expanded, DrawingWidth(item)});
    }
    return out;
}

inline std::string Folded(std::string text) {
    MakeUpperCp1252(text);
    return text;
}

// Random operations applied to the manager and to the model side by side.
// With `recorded` only operations that make undo records or change nothing
// that undo restores (expansion, find) are chosen; without it sorting, notes,
// drawings and the item to go on with after deletions join them.
class RandomEditor {
public:
    RandomEditor(COutlineMan& man, uint64_t seed) : m_man(man), m_rng(seed) {
        m_model.items = ModelOfTree(man);
        m_model.showChecked = man.GetShowChecked() != 0;
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    OutlineModel& Model() { return m_model; }
    // After changes the model does not follow (undo, redo): take the tree's.
    void Resync() { m_model.items = ModelOfTree(m_man); }
    void SetRecordedOnly(bool recorded) { m_recorded = recorded; }

    CTreeNode* NodeAt(int index) {
        CTreeNode* n = m_man.GetTree().GetRoot()->GetFirstChild();
        while (index-- > 0 && n != nullptr)
            n = m_man.GetWalker().NextPreorder(n);
        return n;
    }
    int IndexOf(CTreeNode* node) {
        int i = 0;
        for (CTreeNode* n = NodeAt(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n), ++i)
            if (n == node)
                return i;
        return -1;
    }
    bool Shown(int i) const {
        for (int k = i; k >= 0; k = m_model.Parent(k))
            if (m_model.Hidden(k))
                return false;
        return true;
    }

    TextPos AnyPos(CTreeNode* n) {
        const CTextCtrl& text = n->GetItem().Text();
        const int line = Pick(text.GetLineCount());
        return {Pick(text.GetLineLength(line) + 1), line};
    }

    // One operation on both sides.
    void Edit() {
        const int count = m_model.Size();
        if (count == 0) {
            // Only deleting checked items can empty it; start over at the top.
            m_man.CreateItem(nullptr);
            m_model.items.push_back(ModelItem{});
            return;
        }
        const int i = Pick(count);
        CTreeNode* n = NodeAt(i);
        static const char* const kTexts[] = {"x", "word", "two\r\nlines", "\xe9t\xe9", " "};
        switch (Pick(m_recorded ? 16 : 21)) {
        case 0:
        case 1: {
            bool ok = false;
            const TextPos pos = AnyPos(n);
            const char* text = kTexts[Pick(5)];
            m_man.InsertText(n, pos, text, ok);
            m_model.InsertText(i, pos.col, pos.line, text);
            break;
        }
        case 2: {
            const TextPos a = AnyPos(n);
            const TextPos b = AnyPos(n);
            m_man.DeleteText(n, a, b);
            m_model.DeleteText(i, a.col, a.line, b.col, b.line);
            break;
        }
        case 3:
            m_man.ToggleCheck(n);
            m_model.At(i).checked = !m_model.At(i).checked;
            break;
        case 4:
            m_man.CreateItem(n);
            m_model.Create(i);
            break;
        case 5:
            // Keep the outline at a few dozen items, and subtrees small enough
            // to keep the history readable.
            if (m_model.End(i) - i < 12 && count - (m_model.End(i) - i) >= 40) {
                m_man.DeleteItem(n);
                m_model.Delete(i);
            }
            break;
        case 6:
            if (Pick(2) == 0) {
                m_man.MoveUp(n);
                m_model.MoveUp(i);
            } else {
                m_man.MoveDown(n);
                m_model.MoveDown(i);
            }
            break;
        case 7:
            m_man.Indent(n);
            m_model.Indent(i);
            break;
        case 8:
            m_man.Outdent(n);
            m_model.Outdent(i);
            break;
        case 9:
            if (count < 300 && m_model.End(i) - i < 12) {
                m_man.Duplicate(n);
                m_model.Duplicate(i);
            }
            break;
        case 10:
            // As the views: only an item without children, into the one before.
            if (i > 0 && m_model.End(i) == i + 1) {
                m_man.JoinWithPrevious(n, NodeAt(i - 1));
                m_model.Join(i, i - 1);
            }
            break;
        case 11: {
            const int expanded = Pick(2);
            m_man.SetExpanded(n, expanded);
            m_model.At(i).expanded = expanded != 0;
            break;
        }
        case 12:
            if (Pick(8) == 0) {
                const int level = Pick(10);
                m_man.ShowHeadings(level);
                m_model.ShowHeadings(level);
            }
            break;
        case 13:
            FindSomething(i, n);
            break;
        case 14:
            if (Pick(10) == 0) {
                m_man.UncheckAll();
                m_model.UncheckAll();
            }
            break;
        case 15: {
            // Only while an unchecked top-level item stays, so that nothing
            // outside the history has to fill an empty outline.
            bool keeps = false;
            for (int k = 0; k < count; k = m_model.End(k))
                keeps = keeps || !m_model.At(k).checked;
            if (Pick(10) == 0 && keeps) {
                m_man.DeleteChecked();
                m_model.DeleteChecked();
            }
            break;
        }
        case 16:
        case 17:
            SortSomething(i, n);
            break;
        case 18: {
            const char* note = Pick(3) == 0 ? nullptr : kTexts[Pick(5)];
            m_man.SetNote(n, note);
            m_model.At(i).note = note != nullptr ? note : "";
            break;
        }
        case 19: {
            // Widths tell the drawings apart.
            const int width = Pick(3) == 0 ? 0 : 4 + Pick(40);
            kv_gen::CMemBlock dib;
            if (width > 0)
                dib = MakeDib(width, 3, 8, 16, static_cast<uint32_t>(width));
            m_man.SetDrawing(n, width > 0 ? &dib : nullptr);
            m_model.At(i).drawingWidth = width;
            break;
        }
        case 20:
            EnsureSomething(n);
            break;
        }
    }

    // The first shown top-level item, null, or any other item; a fresh empty
    // item (collapsed, as never read from its record) goes to the end.
    void EnsureSomething(CTreeNode* n) {
        int first = -1;
        for (int k = 0; k < m_model.Size() && first < 0; k = m_model.End(k))
            first = m_model.Hidden(k) ? -1 : k;
        const int choice = Pick(3);
        CTreeNode* item = choice == 0 ? nullptr : choice == 1 && first >= 0 ? NodeAt(first) : n;
        const int index = item != nullptr ? IndexOf(item) : -1;
        int expected = -2; // none
        if (item == nullptr && first < 0) {
            expected = m_model.Size();
        } else if (item != nullptr && index == first) {
            int next = m_model.NextSibling(first);
            while (next >= 0 && m_model.Hidden(next))
                next = m_model.NextSibling(next);
            expected = next >= 0 ? next : m_model.Size();
        }
        if (expected == m_model.Size())
            m_model.items.push_back(ModelItem{0, "", "", false, false});
        CTreeNode* got = m_man.EnsureItem(item);
        ASSERT_EQ(got, expected >= 0 ? NodeAt(expected) : nullptr);
    }

    void FindSomething(int i, CTreeNode* n) {
        const std::string source = m_model.At(Pick(m_model.Size())).text;
        const size_t lineEnd = std::min(source.find("\r\n"), source.size());
        if (lineEnd == 0)
            return;
        const size_t from = static_cast<size_t>(Pick(static_cast<int>(lineEnd)));
        const std::string needle = source.substr(from, 1 + static_cast<size_t>(Pick(4)));
        if (needle.find('\r') != std::string::npos)
            return;
        // One draw per statement: a seed gives the same edits with any compiler.
        const int32_t upward = Pick(2) == 0 ? kFindUp : 0;
        const int32_t flags = upward | (Pick(2) == 0 ? kFindMatchCase : 0);
        const bool matchCase = (flags & kFindMatchCase) != 0;
        const std::string sought = matchCase ? needle : Folded(needle);
        CTreeNode* found = nullptr;
        TextPos at;
        if (m_man.Find(needle, n, AnyPos(n), flags, false, found, at)) {
            const int f = IndexOf(found);
            ASSERT_GE(f, 0);
            const std::string text = m_model.At(f).text;
            ASSERT_NE((matchCase ? text : Folded(text)).find(sought), std::string::npos);
            ASSERT_TRUE(f == i || Shown(f));
            m_model.ExpandAncestors(f);
            return;
        }
        // Not found: no shown item past the start holds it.
        const bool up = (flags & kFindUp) != 0;
        for (int k = up ? i - 1 : i + 1; k >= 0 && k < m_model.Size(); k += up ? -1 : 1) {
            const std::string text = m_model.At(k).text;
            if (Shown(k)) {
                ASSERT_EQ((matchCase ? text : Folded(text)).find(sought), std::string::npos)
                    << "missed in item " << k;
            }
        }
    }

    // Sorting with ties (empty texts) leaves their order open, so the model
    // checks the result's properties and then takes the tree's order.
    void SortSomething(int i, CTreeNode* n) {
        const bool ascending = Pick(2) == 0;
        const bool all = Pick(3) == 0;
        std::vector<ModelItem> before = m_model.items;
        m_man.Sort(all ? nullptr : n, ascending, true);
        std::vector<ModelItem> after = ModelOfTree(m_man);
        auto byAll = [](const ModelItem& a, const ModelItem& b) {
            return std::tie(a.level, a.text, a.note, a.checked, a.expanded, a.drawingWidth) <
                   std::tie(b.level, b.text, b.note, b.checked, b.expanded, b.drawingWidth);
        };
        std::vector<ModelItem> a = before, b = after;
        std::sort(a.begin(), a.end(), byAll);
        std::sort(b.begin(), b.end(), byAll);
        ASSERT_EQ(a, b);
        m_model.items = after;
        // Every sorted sibling list is in order.
        const int top = all ? -1 : IndexOf(n);
        const int first = all ? 0 : top + 1;
        const int end = all ? m_model.Size() : m_model.End(top);
        ASSERT_EQ(all ? 0 : i, all ? 0 : top); // the item stays where it was
        for (int k = first; k < end; ++k) {
            const int next = m_model.NextSibling(k);
            if (next < 0)
                continue;
            const std::string x = Folded(m_model.At(k).text);
            const std::string y = Folded(m_model.At(next).text);
            ASSERT_TRUE(ascending ? x <= y : y <= x) << x << " / " << y;
        }
    }

    // Groups of one to four operations of a random type, each followed by
    // the step after a change, and checked against the model after each.
    void EditGroups(int operations) {
        while (operations > 0) {
            ASSERT_NO_FATAL_FAILURE(EditGroup(operations));
        }
    }
    // One such group; counts its operations off `operations`.
    void EditGroup(int& operations) {
        {
            const int count = 1 + Pick(4);
            const int type = Pick(34);
            m_man.GetUndo()->BeginGroup(type, Pick(4) == 0);
            for (int i = 0; i < count && operations > 0; ++i, --operations) {
                ASSERT_NO_FATAL_FAILURE(Edit());
                ASSERT_EQ(ModelOfTree(m_man), m_model.items) << "after operation " << operations;
            }
            m_man.GetUndo()->EndGroup();
            m_man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
            // Automatic checking sets parents' marks the model does not
            // follow; only they may differ.
            if (m_man.GetAutoChecking()) {
                std::vector<ModelItem> tree = ModelOfTree(m_man);
                ASSERT_EQ(tree.size(), m_model.items.size());
                for (size_t k = 0; k < tree.size(); ++k) {
                    ModelItem expected = m_model.items[k];
                    expected.checked = tree[k].checked;
                    ASSERT_EQ(tree[k], expected) << "item " << k;
                }
                m_model.items = std::move(tree);
            }
        }
    }

private:
    COutlineMan& m_man;
    std::mt19937_64 m_rng;
    OutlineModel m_model;
    bool m_recorded = true;
};

} // namespace kv_test
