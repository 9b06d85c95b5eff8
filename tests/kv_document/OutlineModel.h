// A plain model of an outline for the seeded random tests: the items in
// pre-order as {level, text, note, checked, expanded}, with every item
// operation written the simple way, over indexes.
#pragma once

#include "FindInString.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kv_test {

// One item of the model. Its place in the tree comes only from `level` and its position in
// `items`. The defaulted `==` compares all six fields, so a tree read back into this form can be
// compared whole.
struct ModelItem {
    int level = 0;
    std::string text;
    std::string note;
    bool checked = false;
    bool expanded = true;
    int drawingWidth = 0; // 0 without a drawing
    bool operator==(const ModelItem&) const = default;
};

// Prints an item in assertion messages, so a failing comparison shows the differing fields.
inline std::ostream& operator<<(std::ostream& os, const ModelItem& m) {
    return os << "{" << m.level << " '" << m.text << "' note '" << m.note << "' "
              << (m.checked ? "checked" : "-") << (m.expanded ? " expanded" : " collapsed")
              << " drawing " << m.drawingWidth << "}";
}

// Items in pre-order. The subtree of item i is the run right after i whose levels are greater than
// Level(i).
class OutlineModel {
public:
    std::vector<ModelItem> items;
    bool showChecked = true;

    int Size() const { return static_cast<int>(items.size()); }
    int Level(int i) const { return items[static_cast<size_t>(i)].level; }
    ModelItem& At(int i) { return items[static_cast<size_t>(i)]; }
    // One past the item's subtree.
    int End(int i) const {
        // With levels {0,1,2,1,0}, End(0) skips indexes 1 to 3 and stops at 4, the next level-0
        // item.
        int j = i + 1;
        while (j < Size() && Level(j) > Level(i))
            ++j;
        return j;
    }
    // The nearest earlier item that is shallower is the parent; -1 for a top-level item.
    int Parent(int i) const {
        for (int k = i - 1; k >= 0; --k)
            if (Level(k) < Level(i))
                return k;
        return -1;
    }
    int NextSibling(int i) const {
        const int j = End(i);
        // The item right after the subtree is a sibling only at the same level; a shallower one
        // means i was the last child.
        return j < Size() && Level(j) == Level(i) ? j : -1;
    }
    int PrevSibling(int i) const {
        for (int k = i - 1; k >= 0; --k) {
            // Reaching a shallower item means reaching the parent, so there is no earlier sibling.
            if (Level(k) < Level(i))
                return -1;
            if (Level(k) == Level(i))
                return k;
        }
        return -1;
    }
    // Looks only at the item's own mark, not at its ancestors; RandomEditor::Shown walks the
    // parents for that.
    bool Hidden(int i) const { return !showChecked && items[static_cast<size_t>(i)].checked; }
    int PrevVisibleSibling(int i) const {
        for (int k = PrevSibling(i); k >= 0; k = PrevSibling(k))
            if (!Hidden(k))
                return k;
        return -1;
    }
    int NextVisibleSibling(int i) const {
        for (int k = NextSibling(i); k >= 0; k = NextSibling(k))
            if (!Hidden(k))
                return k;
        return -1;
    }
    bool HasVisibleChildren(int i) const {
        // The first child, if any, is always i + 1; further children are reached through
        // NextSibling.
        for (int c = i + 1 < End(i) ? i + 1 : -1; c >= 0; c = NextSibling(c))
            if (!Hidden(c))
                return true;
        return false;
    }
    // Indent uses this to keep the deepest level of a subtree at 9 or less.
    int Deepest(int i) const {
        int d = Level(i);
        for (int j = i; j < End(i); ++j)
            d = std::max(d, Level(j));
        return d;
    }
    void ExpandAncestors(int i) {
        for (int p = Parent(i); p >= 0; p = Parent(p))
            At(p).expanded = true;
    }
    // Removes the whole subtree. Indexes after it move down by the size of the returned block.
    std::vector<ModelItem> Take(int i) {
        std::vector<ModelItem> block(items.begin() + i, items.begin() + End(i));
        items.erase(items.begin() + i, items.begin() + End(i));
        return block;
    }
    void Put(int at, const std::vector<ModelItem>& block, int levelShift) {
        items.insert(items.begin() + at, block.begin(), block.end());
        // Only the inserted copies take the shift, not the items around them.
        for (size_t k = 0; k < block.size(); ++k)
            items[static_cast<size_t>(at) + k].level += levelShift;
    }

    // The operations; each returns what the manager's does where it returns.
    int Create(int i) {
        // By default the new item becomes the next sibling after the subtree. If i is expanded,
        // has a shown child and has room for a level below it, the new item becomes its first
        // child instead: for i = 0 at level 0, it goes to index 1 at level 1.
        int at = End(i);
        int level = Level(i);
        if (At(i).expanded && HasVisibleChildren(i) && Level(i) + 1 <= 9) {
            at = i + 1;
            level = Level(i) + 1;
        }
        items.insert(items.begin() + at, ModelItem{level, "", "", false, true});
        ExpandAncestors(at);
        return at;
    }
    void Delete(int i) { Take(i); }
    void MoveUp(int i) {
        const int p = PrevVisibleSibling(i);
        if (p < 0)
            return;
        const int target = PrevVisibleSibling(p);
        const int parent = Parent(i);
        // Both places lie before i, so Take does not move them. With no second sibling, at is
        // parent + 1: index 0 for a top-level item.
        const int at = target >= 0 ? End(target) : parent + 1;
        const auto block = Take(i);
        Put(at, block, 0);
    }
    void MoveDown(int i) {
        const int n = NextVisibleSibling(i);
        if (n < 0)
            return;
        // This is computed before Take. The block lies before n, so after removal the target is
        // block.size() earlier.
        const int at = End(n);
        const auto block = Take(i);
        Put(at - static_cast<int>(block.size()), block, 0);
    }
    void Indent(int i) {
        const int s = PrevVisibleSibling(i);
        if (s < 0 || Deepest(i) + 1 > 9)
            return;
        // Since s < i, Take leaves this index alone, and the block becomes the last child of s.
        const int at = End(s);
        const auto block = Take(i);
        Put(at, block, 1);
        ExpandAncestors(at);
    }
    void Outdent(int i) {
        // Only a last child moves out. Its subtree already ends where its parent's does, so
        // lowering the levels is enough to make it the parent's next sibling.
        if (Parent(i) < 0 || NextSibling(i) >= 0)
            return;
        for (int j = i; j < End(i); ++j)
            At(j).level -= 1;
        ExpandAncestors(i);
    }
    int Duplicate(int i) {
        const int at = End(i);
        // The copy is made before the insert and placed right after the original subtree.
        Put(at, std::vector<ModelItem>(items.begin() + i, items.begin() + at), 0);
        return at;
    }
    void DeleteChecked() {
        std::vector<ModelItem> kept;
        for (int i = 0; i < Size();) {
            if (At(i).checked) {
                // A checked item goes away together with its whole subtree, checked or not.
                i = End(i);
                continue;
            }
            kept.push_back(At(i));
            ++i;
        }
        items = std::move(kept);
    }
    void UncheckAll() {
        for (ModelItem& m : items)
            m.checked = false;
    }
    void ShowHeadings(int level) {
        for (int i = 0; i < Size();) {
            // Items at the given level are collapsed, and their descendants are skipped untouched.
            // Every other item met on the way is expanded.
            if (Level(i) == level) {
                At(i).expanded = false;
                i = End(i);
            } else {
                At(i).expanded = true;
                ++i;
            }
        }
    }
    // Offset of {col, line} in a text whose paragraphs end in CR LF.
    static size_t Offset(const std::string& text, int col, int line) {
        size_t at = 0;
        for (int l = 0; l < line; ++l)
            at = text.find("\r\n", at) + 2;
        return at + static_cast<size_t>(col);
    }
    void InsertText(int i, int col, int line, const std::string& text) {
        std::string& t = At(i).text;
        t.insert(Offset(t, col, line), text);
    }
    void DeleteText(int i, int c1, int l1, int c2, int l2) {
        std::string& t = At(i).text;
        size_t a = Offset(t, c1, l1);
        size_t b = Offset(t, c2, l2);
        // The two positions may come in either order.
        if (b < a)
            std::swap(a, b);
        t.erase(a, b - a);
    }
    // Only item i is erased, so callers pass an item without children.
    void Join(int i, int target) {
        At(target).text += At(i).text;
        items.erase(items.begin() + i);
    }
};

} // namespace kv_test
