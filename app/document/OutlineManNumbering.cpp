// Ordinals among visible siblings and the level marks that record the widest
// ordinal of each level. Whole-outline renumbering assigns every ordinal;
// after an edit only the level marks are settled at once, and ordinals are
// brought up to date when read, from the first sibling the tree reports stale.
#include "OutlineMan.h"

void COutlineMan::AssignOrdinal(CTreeNode* node, int32_t ordinal) {
    node->GetItem().m_ordinal = ordinal;
    const int level = node->GetItem().m_level;
    if (!COutlineItem::IsValidLevel(level))
        return;
    TLevelMark& mark = m_levelMarks[static_cast<size_t>(level)];
    if (ordinal > mark.widest) {
        mark.widest = ordinal;
        mark.parent = m_tree.GetParent(node);
        Notify(kNotifyLevelMarkGrew, static_cast<uintptr_t>(level));
    }
}

void COutlineMan::RenumberChildren(CTreeNode* node, bool recursive) {
    // An explicit stack, so that a deep outline cannot exhaust the call stack.
    std::vector<CTreeNode*> pending{node};
    while (!pending.empty()) {
        CTreeNode* parent = pending.back();
        pending.pop_back();
        CTreeNode* first =
            parent != nullptr ? parent->GetFirstChild() : m_tree.GetRoot()->GetFirstChild();
        int32_t ordinal = 0;
        const size_t mark = pending.size();
        for (CTreeNode* c = first; c != nullptr; c = c->GetNextSibling()) {
            if (m_walker.IsHidden(c))
                continue;
            AssignOrdinal(c, ordinal++);
            if (recursive && c->GetFirstChild() != nullptr)
                pending.push_back(c);
        }
        m_tree.SetStaleChild(parent, nullptr);
        // Children are visited in pre-order: the first child's subtree first.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

void COutlineMan::RenumberAll() {
    RenumberChildren(nullptr, true);
}

void COutlineMan::RenumberAfterChange(CTreeNode* parent) {
    if (m_eagerRenumbering) {
        RenumberChildren(parent, false);
        return;
    }
    // Numbering the visible children 0, 1, 2, ... leaves the mark of their
    // level at the largest ordinal when that is wider; one notification
    // stands for the steps by which it grew.
    const CTreeNode* list = parent != nullptr ? parent : m_tree.GetRoot();
    const int visible =
        list->GetChildCount() - (m_walker.GetShowChecked() ? 0 : list->GetMarkedChildCount());
    if (visible == 0)
        return;
    const int level = list->GetFirstChild()->GetItem().m_level;
    if (!COutlineItem::IsValidLevel(level))
        return;
    TLevelMark& mark = m_levelMarks[static_cast<size_t>(level)];
    if (visible - 1 > mark.widest) {
        mark.widest = visible - 1;
        mark.parent = parent;
        Notify(kNotifyLevelMarkGrew, static_cast<uintptr_t>(level));
    }
}

int32_t COutlineMan::GetOrdinal(CTreeNode* item) {
    CTreeNode* list = item->GetParentLink();
    CTreeNode* stale = list != nullptr ? list->GetStaleChild() : nullptr;
    if (stale == nullptr || m_walker.IsHidden(item) ||
        COutlineTree::OrderOfSiblings(item, stale) < 0)
        return item->GetItem().m_ordinal;
    CTreeNode* before = m_walker.PrevVisibleSibling(stale);
    int32_t ordinal = before != nullptr ? before->GetItem().m_ordinal + 1 : 0;
    for (CTreeNode* c = stale; c != item->GetNextSibling(); c = c->GetNextSibling()) {
        if (!m_walker.IsHidden(c))
            c->GetItem().m_ordinal = ordinal++;
    }
    m_tree.SetStaleChild(list, item->GetNextSibling());
    return item->GetItem().m_ordinal;
}

std::vector<int32_t> COutlineMan::OrdinalPath(CTreeNode* item) {
    std::vector<int32_t> path;
    for (CTreeNode* n = item; n != nullptr; n = m_tree.GetParent(n))
        path.push_back(GetOrdinal(n));
    return path;
}
