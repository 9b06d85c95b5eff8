// Ordinals among visible siblings and the level marks that record the widest
// ordinal of each level.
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
        // Children are visited in pre-order: the first child's subtree first.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

void COutlineMan::RenumberAll() {
    RenumberChildren(nullptr, true);
}

std::vector<int32_t> COutlineMan::OrdinalPath(const CTreeNode* item) const {
    std::vector<int32_t> path;
    for (const CTreeNode* n = item; n != nullptr; n = m_tree.GetParent(n))
        path.push_back(n->GetItem().m_ordinal);
    return path;
}
