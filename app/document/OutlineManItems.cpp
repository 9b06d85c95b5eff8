// The item operations that record undo: create, delete, check, move, indent,
// outdent and text edits.
#include "OutlineMan.h"

#include <algorithm>
#include <vector>

using kv_gen::CException;
using kv_gen::COutlineRecord;

namespace {
// Levels above COutlineItem::kMaxLevel come back as kMaxLevel, so a child of a node already at the
// deepest level gets that same level instead of going one deeper.
int ClampLevel(int level) {
    return level > COutlineItem::kMaxLevel ? COutlineItem::kMaxLevel : level;
}
} // namespace

void COutlineMan::LinkAt(CTreeNode* node, CTreeNode* parent, CTreeNode* prev) {
    // A null `prev` means the node goes in front of every other child of `parent`; otherwise it
    // goes right after `prev`.
    if (prev == nullptr)
        m_tree.LinkFirstChild(node, parent);
    else
        m_tree.LinkAfter(node, parent, prev);
}

// A node without a parent is at level 0; otherwise it sits one below its parent, clamped. Its
// whole subtree is then brought into line by FixChildLevels.
void COutlineMan::SettleLevel(CTreeNode* node) {
    CTreeNode* parent = m_tree.GetParent(node);
    const int level = parent != nullptr ? ClampLevel(parent->GetItem().m_level + 1) : 0;
    node->GetItem().m_level = static_cast<uint8_t>(level);
    FixChildLevels(node, level + 1);
}

void COutlineMan::FixChildLevels(CTreeNode* node, int level) {
    // The children are collected first because the loop below can unlink a child from `node`,
    // which would cut off a walk by next sibling.
    std::vector<CTreeNode*> children;
    for (CTreeNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        children.push_back(c);
    CTreeNode* after = node;
    for (CTreeNode* child : children) {
        // A child that would pass the deepest level is lifted out to sit after `node` under
        // `node`'s parent. `after` advances so the lifted children keep their order.
        if (COutlineItem::IsValidLevel(level)) {
            child->GetItem().m_level = static_cast<uint8_t>(level);
            FixChildLevels(child, level + 1);
        } else {
            // Too deep: the child moves out next to `node`, one level up.
            m_tree.Unlink(child);
            m_tree.LinkAfter(child, m_tree.GetParent(node), after);
            after = child;
            child->GetItem().m_level = node->GetItem().m_level;
            FixChildLevels(child, node->GetItem().m_level + 1);
        }
    }
}

// The pre-order walk stays inside `node`'s subtree, so the result is the largest level found in
// that subtree, `node` included.
int COutlineMan::DeepestLevel(const CTreeNode* node) {
    int deepest = node->GetItem().m_level;
    for (const CTreeNode* n = node; n != nullptr; n = COutlineTree::NextInSubtree(n, node))
        deepest = std::max<int>(deepest, n->GetItem().m_level);
    return deepest;
}

// Every ancestor is expanded, so `item` can be shown.
void COutlineMan::ExpandAncestors(CTreeNode* item) {
    for (CTreeNode* p = m_tree.GetParent(item); p != nullptr; p = m_tree.GetParent(p))
        p->GetItem().m_expanded = true;
}

// Returns null without a database or for a node that is not in the tree. It also returns null,
// with the tree left as before, when the node or its record cannot be made.
CTreeNode* COutlineMan::CreateItem(CTreeNode* current) {
    if (!m_database || (current != nullptr && !m_tree.IsInTree(current)))
        return nullptr;
    CTreeNode* node = nullptr;
    int level = 0;
    // The new item becomes the first child only when `current` is expanded, shows children, and
    // one level deeper is valid. Otherwise it is the next sibling at `current`'s level. With no
    // `current`, it is the last top-level item at level 0.
    if (current != nullptr && current->GetItem().m_expanded &&
        m_walker.HasVisibleChildren(current) &&
        COutlineItem::IsValidLevel(current->GetItem().m_level + 1)) {
        node = m_tree.NewFirstChild(current);
        level = current->GetItem().m_level + 1;
    } else if (current != nullptr) {
        node = m_tree.NewAfter(m_tree.GetParent(current), current);
        level = current->GetItem().m_level;
    } else {
        node = m_tree.NewLastChild(nullptr);
    }
    if (node == nullptr)
        return nullptr;
    kv_gen::CDBRecordset& records = *m_database->GetRecordset();
    COutlineRecord* record = nullptr;
    try {
        // Appending can fail by returning null or by throwing; both paths take the new node back
        // out.
        record = static_cast<COutlineRecord*>(records.Append());
        if (record == nullptr) {
            m_tree.RemoveNode(node);
            return nullptr;
        }
        node->GetItem().m_record = record;
        LoadLinkedItem(node);
    } catch (CException* e) {
        // The partial insertion is undone; nothing was recorded.
        CException::Delete(e);
        m_tree.RemoveNode(node);
        if (record != nullptr)
            records.Delete(record);
        return nullptr;
    }
    // The level worked out from the position above is written only after the record is attached
    // and loaded.
    node->GetItem().m_level = static_cast<uint8_t>(level);
    // The parent and the previous sibling are recorded so that undo can take the node out and redo
    // can put it back in the same place.
    m_undo->AddCreated(node, m_tree.GetParent(node), node->GetPrevSibling());
    ExpandAncestors(node);
    return node;
}

void COutlineMan::DeleteSingleNode(CTreeNode* node) {
    // Observers hear of the removal before anything about the node changes.
    NotifyNode(kNotifyRemoving, node);
    COutlineItem& item = node->GetItem();
    // Storing first makes the snapshot handed to the history hold the item's current contents. An
    // item with no record is recorded as an empty record.
    item.StoreToRecord();
    COutlineRecord empty;
    m_undo->AddDeleted(node, item.m_record != nullptr ? *item.m_record : empty,
                       m_tree.GetParent(node), node->GetPrevSibling());
    // The node keeps its text while it waits in the history without a record.
    item.TakeTextFromRecord();
    // The id and the record leave the database. The node is unlinked but not destroyed: the
    // history record still points to it, and RestoreDeleted links it back.
    if (item.m_id != 0)
        m_database->AddDeletedId(item.m_id);
    if (item.m_record != nullptr)
        m_database->GetRecordset()->Delete(item.m_record);
    item.m_record = nullptr;
    item.m_deleted = true;
    m_tree.Unlink(node);
}

void COutlineMan::DeleteItem(CTreeNode* item) {
    if (item == nullptr || !m_database || !m_tree.IsInTree(item))
        return;
    // Children first, each child's own children before the child, so that
    // undoing in reverse brings parents back before their children.
    while (CTreeNode* child = item->GetFirstChild())
        DeleteItem(child);
    DeleteSingleNode(item);
}

void COutlineMan::ToggleCheck(CTreeNode* item) {
    if (item == nullptr || !m_undo)
        return;
    // The old value goes into the history; undo sets it back from there.
    NotifyNode(kNotifyCheckChanging, item);
    const bool old = item->GetItem().m_checked;
    SetChecked(item, !old);
    m_undo->AddCheck(item, old);
}

bool COutlineMan::CanMoveUp(CTreeNode* item) const {
    return item != nullptr && m_walker.PrevVisibleSibling(item) != nullptr;
}

bool COutlineMan::CanMoveDown(CTreeNode* item) const {
    return item != nullptr && m_walker.NextVisibleSibling(item) != nullptr;
}

bool COutlineMan::CanIndent(CTreeNode* item) const {
    return item != nullptr && m_walker.PrevVisibleSibling(item) != nullptr &&
           COutlineItem::IsValidLevel(DeepestLevel(item) + 1);
}

// Only the last child of a parent can be outdented. A top-level item cannot be outdented.
bool COutlineMan::CanOutdent(CTreeNode* item) const {
    return item != nullptr && m_tree.GetParent(item) != nullptr &&
           item->GetNextSibling() == nullptr;
}

CTreeNode* COutlineMan::MoveUp(CTreeNode* item) {
    if (!CanMoveUp(item) || !m_undo)
        return nullptr;
    CTreeNode* parent = m_tree.GetParent(item);
    CTreeNode* oldPrev = item->GetPrevSibling();
    // The target is the item two visible places back. With visible siblings A B C, moving C links
    // it after A, giving A C B; moving B finds no target, so B becomes the first child. Hidden
    // siblings are skipped.
    CTreeNode* target = m_walker.PrevVisibleSibling(m_walker.PrevVisibleSibling(item));
    m_tree.Unlink(item);
    LinkAt(item, parent, target);
    m_undo->AddMove(item, parent, oldPrev, parent, target);
    // The item's new previous visible sibling is returned: A in the example above.
    return m_walker.PrevVisibleSibling(item);
}

void COutlineMan::MoveDown(CTreeNode* item) {
    if (!CanMoveDown(item) || !m_undo)
        return;
    CTreeNode* parent = m_tree.GetParent(item);
    CTreeNode* oldPrev = item->GetPrevSibling();
    // The item goes after its next visible sibling: with A B C, moving A gives B A C.
    CTreeNode* target = m_walker.NextVisibleSibling(item);
    m_tree.Unlink(item);
    LinkAt(item, parent, target);
    m_undo->AddMove(item, parent, oldPrev, parent, target);
}

void COutlineMan::Indent(CTreeNode* item) {
    if (!CanIndent(item) || !m_undo)
        return;
    CTreeNode* oldParent = m_tree.GetParent(item);
    CTreeNode* oldPrev = item->GetPrevSibling();
    // The previous visible sibling becomes the parent and the item becomes its last child. With A
    // B, indenting B puts it under A, and `newPrev` is A's former last child.
    CTreeNode* newParent = m_walker.PrevVisibleSibling(item);
    CTreeNode* newPrev = newParent->GetLastChild();
    m_tree.Unlink(item);
    m_tree.LinkLastChild(item, newParent);
    m_undo->AddMove(item, oldParent, oldPrev, newParent, newPrev);
    // A is expanded so the moved item stays visible. The item's level is then reset to A's level
    // plus one, and its children follow.
    ExpandAncestors(item);
    SettleLevel(item);
    SetModified(1);
}

void COutlineMan::Outdent(CTreeNode* item) {
    if (!CanOutdent(item) || !m_undo)
        return;
    CTreeNode* oldParent = m_tree.GetParent(item);
    CTreeNode* oldPrev = item->GetPrevSibling();
    CTreeNode* newParent = m_tree.GetParent(oldParent);
    m_tree.Unlink(item);
    // The item goes right after its old parent, at the old parent's level.
    m_tree.LinkAfter(item, newParent, oldParent);
    m_undo->AddMove(item, oldParent, oldPrev, newParent, oldParent);
    SettleLevel(item);
    ExpandAncestors(item);
    SetModified(1);
}

kv_gen::_String COutlineMan::GetTextRange(CTreeNode* item, TextPos from, TextPos to) const {
    kv_gen::_String text;
    if (item != nullptr)
        item->GetItem().Text().GetRange(from.line, from.col, to.line, to.col, text);
    return text;
}

TextPos COutlineMan::InsertText(CTreeNode* item, TextPos pos, std::string_view text, bool& ok) {
    // `ok` is false only for a null item or a position outside the text. Empty text succeeds
    // without a history record.
    ok = false;
    if (item == nullptr)
        return pos;
    if (text.empty()) {
        ok = true;
        NotifyNode(kNotifyTextInserted, item);
        return pos;
    }
    CTextCtrl& ctrl = item->GetItem().Text();
    // A position outside the text is refused rather than pulled into range,
    // so that a record always names the place the text really went.
    if (!ctrl.IsValidTextPos(pos)) {
        NotifyNode(kNotifyTextInserted, item);
        return pos;
    }
    const TextPos from = pos;
    // The record holds the start, the position after the inserted text, and the text itself, so
    // undo deletes exactly that range.
    const TextPos after = ctrl.InsertText(from.line, from.col, text);
    ok = true;
    if (m_undo)
        m_undo->AddText(item, true, from, after, kv_gen::_String(std::string(text)));
    NotifyNode(kNotifyTextInserted, item);
    return after;
}

bool COutlineMan::DeleteText(CTreeNode* item, TextPos from, TextPos to) {
    if (item == nullptr)
        return false;
    CTextCtrl& ctrl = item->GetItem().Text();
    // Both ends must lie inside the text; otherwise nothing changes and false is returned.
    if (!ctrl.IsValidTextPos(from) || !ctrl.IsValidTextPos(to)) {
        NotifyNode(kNotifyTextDeleted, item);
        return false;
    }
    // Ordered, so that the record's `from` is where undo puts the text back.
    if (to.line < from.line || (to.line == from.line && to.col < from.col))
        std::swap(from, to);
    kv_gen::_String removed;
    // Equal positions remove nothing and send no notification, but a record with empty text is
    // still added.
    if (!(from == to)) {
        removed = GetTextRange(item, from, to);
        ctrl.DeleteRange(from.line, from.col, to.line, to.col);
        NotifyNode(kNotifyTextDeleted, item);
    }
    if (m_undo)
        m_undo->AddText(item, false, from, to, std::move(removed));
    return true;
}
