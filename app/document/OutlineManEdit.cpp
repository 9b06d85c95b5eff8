// The item operations beyond the basic edits: expansion, duplication,
// sorting, notes, drawings, joining, finding, and the item to go on with.
#include "OutlineMan.h"

#include "FindInString.h"

#include <cstring>
#include <string>

using kv_gen::CException;
using kv_gen::COutlineRecord;

// Returns the deepest level item may take while its deepest descendant stays within kMaxLevel. For
// example, an item at level 2 whose subtree reaches level 5 may go down to kMaxLevel − 3. A null
// item may take kMaxLevel.
int COutlineMan::MaxLevelFor(const CTreeNode* item) const {
    if (item == nullptr)
        return COutlineItem::kMaxLevel;
    return item->GetItem().m_level - DeepestLevel(item) + COutlineItem::kMaxLevel;
}

void COutlineMan::SetExpanded(CTreeNode* item, int expanded) {
    // Any nonzero value counts as expanded.
    if (item != nullptr)
        item->GetItem().m_expanded = expanded != 0;
}

// Expands every item above the given level and collapses each item at that level. The walk does
// not go below a collapsed item. Children are pushed last first, so they are popped in sibling
// order.
void COutlineMan::ShowHeadings(int level) {
    std::vector<CTreeNode*> pending;
    for (CTreeNode* c = m_tree.GetRoot()->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
        pending.push_back(c);
    while (!pending.empty()) {
        CTreeNode* n = pending.back();
        pending.pop_back();
        if (n->GetItem().m_level == level) {
            n->GetItem().m_expanded = false;
            continue;
        }
        n->GetItem().m_expanded = true;
        for (CTreeNode* c = n->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
            pending.push_back(c);
    }
}

// Makes a new node after prev, or as parent's last child when prev is null. It gives the node a
// newly appended record holding the source's data with its id set to 0. On any failure both the
// node and the record are removed, and the result is null.
CTreeNode* COutlineMan::CopyNode(CTreeNode* source, CTreeNode* parent, CTreeNode* prev) {
    kv_gen::CDBRecordset& records = *m_database->GetRecordset();
    CTreeNode* node = prev != nullptr ? m_tree.NewAfter(parent, prev) : m_tree.NewLastChild(parent);
    if (node == nullptr)
        return nullptr;
    COutlineItem& from = source->GetItem();
    COutlineRecord* record = nullptr;
    try {
        record = static_cast<COutlineRecord*>(records.Append());
        // If either record is missing, the appended record and the new node are both undone before
        // returning.
        if (record == nullptr || from.m_record == nullptr) {
            if (record != nullptr)
                records.Delete(record);
            m_tree.RemoveNode(node);
            return nullptr;
        }
        // The source's current text is stored into its record first, so the copy takes that text.
        // The text is released again after the copy.
        from.StoreToRecord();
        *record = *from.m_record;
        record->SetId(0);
        from.ReleaseRecordText();
        node->GetItem().m_record = record;
        LoadLinkedItem(node);
    } catch (CException* e) {
        // The source keeps its text in the item; the copy goes away whole.
        CException::Delete(e);
        from.ReleaseRecordText();
        node->GetItem().m_record = nullptr;
        m_tree.RemoveNode(node);
        if (record != nullptr)
            records.Delete(record);
        return nullptr;
    }
    // The creation is logged for undo only after the copy fully succeeded.
    m_undo->AddCreated(node, m_tree.GetParent(node), node->GetPrevSibling());
    return node;
}

CTreeNode* COutlineMan::Duplicate(CTreeNode* item) {
    if (item == nullptr || !m_database || !m_undo || !m_tree.IsInTree(item))
        return nullptr;
    // The copy lands right after item, as its next sibling.
    CTreeNode* copy = CopyNode(item, m_tree.GetParent(item), item);
    if (copy == nullptr)
        return nullptr;
    // Pairs of (source, copied parent), visited in pre-order: each source
    // child is appended as the last child of its parent's copy.
    std::vector<std::pair<CTreeNode*, CTreeNode*>> pending;
    // Children are pushed last first. The first child is then copied first, and each copy is
    // appended as the last child, so the original order holds.
    for (CTreeNode* c = item->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
        pending.emplace_back(c, copy);
    while (!pending.empty()) {
        auto [source, parent] = pending.back();
        pending.pop_back();
        CTreeNode* made = CopyNode(source, parent, parent->GetLastChild());
        // A failed copy stops the walk. The copy made so far is still returned.
        if (made == nullptr)
            break;
        for (CTreeNode* c = source->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
            pending.emplace_back(c, made);
    }
    return copy;
}

namespace {
std::string SortKey(const CTreeNode* node) {
    std::string key = node->GetItem().Text().GetText();
    // Upper-casing makes the comparison ignore the case of CP1252 letters.
    MakeUpperCp1252(key);
    return key;
}

// This is a qsort-style callback: a and b point at array elements that are node pointers. Both
// keys are rebuilt on every comparison.
int CompareTexts(const void* a, const void* b) {
    const auto* left = *static_cast<CTreeNode* const*>(a);
    const auto* right = *static_cast<CTreeNode* const*>(b);
    return std::strcmp(SortKey(left).c_str(), SortKey(right).c_str());
}
} // namespace

void COutlineMan::SortLevel(CTreeNode* node, bool ascending, bool recursive) {
    std::vector<CTreeNode*> pending{node};
    while (!pending.empty()) {
        CTreeNode* n = pending.back();
        pending.pop_back();
        m_tree.SortChildren(n, ascending);
        if (!recursive)
            continue;
        // A null node stands for the top level. Only children that have children of their own are
        // queued for sorting.
        CTreeNode* first = n != nullptr ? n->GetFirstChild() : m_tree.GetRoot()->GetFirstChild();
        for (CTreeNode* c = first; c != nullptr; c = c->GetNextSibling())
            if (c->GetFirstChild() != nullptr)
                pending.push_back(c);
    }
}

void COutlineMan::Sort(CTreeNode* item, bool ascending, bool recursive) {
    // The comparator is set before every sort.
    m_tree.SetCompare(&CompareTexts);
    SortLevel(item, ascending, recursive);
    RenumberAll();
}

void COutlineMan::SetNote(CTreeNode* item, const char* text) {
    if (item == nullptr)
        return;
    kv_gen::_String& note = item->GetItem().Note();
    const size_t oldLength = note.size();
    // Null text clears the note.
    if (text == nullptr)
        note.clear();
    else
        note = text;
    // Notification follows only a change in length. A replacement of the same length sends none.
    if (note.size() != oldLength)
        NotifyNode(kNotifyNoteChanged, item);
}

void COutlineMan::SetDrawing(CTreeNode* item, kv_gen::CMemBlock* bits) {
    if (item == nullptr)
        return;
    COutlineItem& it = item->GetItem();
    const bool had = it.HasDrawing();
    if (bits == nullptr)
        it.DeleteDrawing();
    else
        it.SetDrawing(*bits);
    // Notification follows only when the item gains or loses a drawing.
    if (had != (it.HasDrawing()))
        NotifyNode(kNotifyDrawingChanged, item);
}

bool COutlineMan::JoinWithPrevious(CTreeNode* item, CTreeNode* target) {
    // A parent would take its children out of the tree with it (unsaved,
    // yet still in the record set), so it is refused here as in the views.
    if (item == nullptr || target == nullptr || item == target ||
        item->GetFirstChild() != nullptr || !m_database || !m_undo || !m_tree.IsInTree(item) ||
        !m_tree.IsInTree(target))
        return false;
    const kv_gen::_String text = item->GetItem().Text().GetText();
    // The item is deleted before its text is appended to the target.
    DeleteSingleNode(item);
    const CTextCtrl& ctrl = target->GetItem().Text();
    const int32_t last = ctrl.GetLineCount() - 1;
    bool ok = false;
    // The position is the end of the target's last line: the column is that line's length.
    InsertText(target, TextPos{ctrl.GetLineLength(last), last}, text, ok);
    return ok;
}

bool COutlineMan::IsShown(const CTreeNode* node) const {
    // A node is not shown when the walker hides it or any of its ancestors.
    for (const CTreeNode* n = node; n != nullptr; n = m_tree.GetParent(n))
        if (m_walker.IsHidden(n))
            return false;
    return true;
}

bool COutlineMan::Find(std::string_view text, CTreeNode* start, TextPos pos, int32_t flags,
                       bool wrap, CTreeNode*& foundItem, TextPos& foundPos) {
    foundItem = nullptr;
    foundPos = TextPos{};
    if (start == nullptr || text.empty() || !m_tree.IsInTree(start))
        return false;
    std::string needle(text);
    // Without match-case, only the needle is upper-cased here.
    if ((flags & kFindMatchCase) == 0)
        MakeUpperCp1252(needle);
    const bool up = (flags & kFindUp) != 0;
    TextPos from = pos;
    for (CTreeNode* n = start; n != nullptr;
         n = up ? m_walker.PrevPreorder(n) : m_walker.NextPreorder(n)) {
        // The start item is searched from pos and is checked even when hidden. Each later item is
        // searched from its start when going down, or from the end of its last line when going up.
        if (n != start) {
            if (!IsShown(n))
                continue;
            const CTextCtrl& ctrl = n->GetItem().Text();
            const int32_t last = ctrl.GetLineCount() - 1;
            from = up ? TextPos{ctrl.GetLineLength(last), last} : TextPos{};
        }
        TextPos at;
        if (n->GetItem().Text().Find(needle, from, flags, wrap, at)) {
            foundItem = n;
            foundPos = at;
            // The found item's ancestors are expanded so that it shows.
            ExpandAncestors(n);
            return true;
        }
    }
    return false;
}

CTreeNode* COutlineMan::EnsureItem(CTreeNode* item) {
    CTreeNode* first = m_walker.FirstVisible();
    // With a null item, an empty item is appended only when no item is visible.
    if (item == nullptr)
        return first == nullptr ? AppendEmptyItem() : nullptr;
    // Any item other than the first visible one gives null.
    if (item != first)
        return nullptr;
    CTreeNode* next = m_walker.NextVisibleSibling(item);
    // For the first visible item, the result is its next visible sibling, or a newly appended
    // empty item when there is none.
    return next != nullptr ? next : AppendEmptyItem();
}
