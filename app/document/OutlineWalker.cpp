#include "OutlineWalker.h"

bool COutlineWalker::IsHidden(const CTreeNode* n) const {
    return !m_showChecked && n->GetItem().m_checked;
}

CTreeNode* COutlineWalker::NextVisibleSibling(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    CTreeNode* s = n->GetNextSibling();
    while (s != nullptr && IsHidden(s))
        s = s->GetNextSibling();
    return s;
}

CTreeNode* COutlineWalker::PrevVisibleSibling(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    CTreeNode* s = n->GetPrevSibling();
    while (s != nullptr && IsHidden(s))
        s = s->GetPrevSibling();
    return s;
}

CTreeNode* COutlineWalker::FirstVisibleChild(CTreeNode* n) const {
    CTreeNode* c = (n != nullptr ? n : m_tree->GetRoot())->GetFirstChild();
    return c != nullptr && IsHidden(c) ? NextVisibleSibling(c) : c;
}

CTreeNode* COutlineWalker::LastVisibleChild(CTreeNode* n) const {
    CTreeNode* c = (n != nullptr ? n : m_tree->GetRoot())->GetLastChild();
    return c != nullptr && IsHidden(c) ? PrevVisibleSibling(c) : c;
}

// Following NextVisible from the last visible top-level item ends at its
// deepest last visible descendant along expanded items; descending gets
// there without visiting the rest.
CTreeNode* COutlineWalker::LastVisible() const {
    return DescendLast(LastVisibleChild(nullptr));
}

CTreeNode* COutlineWalker::DescendLast(CTreeNode* n) const {
    CTreeNode* child = nullptr;
    while (n != nullptr && n->GetItem().m_expanded && (child = LastVisibleChild(n)) != nullptr)
        n = child;
    return n;
}

bool COutlineWalker::HasVisibleChildren(const CTreeNode* n) const {
    const CTreeNode* p = n != nullptr ? n : m_tree->GetRoot();
    if (m_showChecked)
        return p->GetChildCount() != 0;
    for (const CTreeNode* c = p->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (!c->GetItem().m_checked)
            return true;
    }
    return false;
}

bool COutlineWalker::IsVisible(const CTreeNode* n) const {
    if (n == nullptr || IsRoot(n) || IsHidden(n))
        return false;
    for (const CTreeNode* p = n->GetParentLink(); p != nullptr; p = p->GetParentLink()) {
        if (IsRoot(p))
            return true;
        if (!p->GetItem().m_expanded || IsHidden(p))
            return false;
    }
    return false; // not linked in the tree
}

bool COutlineWalker::CanExpand(const CTreeNode* n) const {
    return n != nullptr && !n->GetItem().m_expanded && HasVisibleChildren(n);
}

bool COutlineWalker::CanCollapse(const CTreeNode* n) const {
    return n != nullptr && n->GetItem().m_expanded && HasVisibleChildren(n);
}

CTreeNode* COutlineWalker::NextVisible(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    if (n->GetItem().m_expanded) {
        if (CTreeNode* child = FirstVisibleChild(n))
            return child;
    }
    return NextVisibleBeyond(n);
}

CTreeNode* COutlineWalker::NextInPrintOrder(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    if (CTreeNode* child = FirstVisibleChild(n))
        return child;
    return NextVisibleBeyond(n);
}

CTreeNode* COutlineWalker::NextVisibleBeyond(CTreeNode* n) const {
    for (CTreeNode* p = n; p != nullptr && !IsRoot(p); p = p->GetParentLink()) {
        if (CTreeNode* s = NextVisibleSibling(p))
            return s;
    }
    return nullptr;
}

CTreeNode* COutlineWalker::PrevVisible(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    if (CTreeNode* s = PrevVisibleSibling(n))
        return DescendLast(s);
    return m_tree->GetParent(n);
}

CTreeNode* COutlineWalker::NextPreorder(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    if (n->GetFirstChild() != nullptr)
        return n->GetFirstChild();
    for (CTreeNode* p = n; p != nullptr && !IsRoot(p); p = p->GetParentLink()) {
        if (p->GetNextSibling() != nullptr)
            return p->GetNextSibling();
    }
    return nullptr;
}

CTreeNode* COutlineWalker::PrevPreorder(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    CTreeNode* s = n->GetPrevSibling();
    if (s == nullptr)
        return m_tree->GetParent(n);
    while (s->GetLastChild() != nullptr)
        s = s->GetLastChild();
    return s;
}

bool COutlineWalker::ChildrenCanShow(const CTreeNode* p) const {
    return p == nullptr || IsRoot(p) || (p->GetItem().m_expanded && IsVisible(p));
}

// Climbs from n: at each level the nearest earlier visible sibling (shown
// down to its last visible descendant) comes before n, else the parent when
// it is visible. A level whose parent hides its children is passed over.
CTreeNode* COutlineWalker::NearestVisibleBefore(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    if (IsVisible(n))
        return PrevVisible(n);
    for (CTreeNode* x = n; x != nullptr && !IsRoot(x); x = x->GetParentLink()) {
        CTreeNode* p = x->GetParentLink();
        if (p == nullptr)
            return nullptr; // not linked in the tree
        if (ChildrenCanShow(p)) {
            if (CTreeNode* s = PrevVisibleSibling(x))
                return DescendLast(s);
        }
        if (!IsRoot(p) && IsVisible(p))
            return p;
    }
    return nullptr;
}

// Climbs from n: at the first level whose siblings can show, a later visible
// sibling follows n's subtree.
CTreeNode* COutlineWalker::NearestVisibleAfter(CTreeNode* n) const {
    if (n == nullptr)
        return nullptr;
    if (IsVisible(n))
        return NextVisible(n);
    for (CTreeNode* x = n; x != nullptr && !IsRoot(x); x = x->GetParentLink()) {
        CTreeNode* p = x->GetParentLink();
        if (p == nullptr)
            return nullptr;
        if (ChildrenCanShow(p)) {
            if (CTreeNode* s = NextVisibleSibling(x))
                return s;
        }
    }
    return nullptr;
}

// The forward walk meets top-level items in sibling order, skipping hidden
// ones; walking the top-level list gives the same answer without entering
// any subtree.
int COutlineWalker::FirstMetTopLevel(const CTreeNode* ta, const CTreeNode* tb) const {
    for (CTreeNode* t = FirstVisible(); t != nullptr; t = NextVisibleSibling(t)) {
        if (t == ta)
            return 1;
        if (t == tb)
            return 2;
    }
    return 0;
}

bool COutlineWalker::IsBefore(CTreeNode* a, CTreeNode* b) const {
    if (a == nullptr || b == nullptr)
        return false;
    CTreeNode* ta = m_tree->TopLevelAncestor(a);
    CTreeNode* tb = m_tree->TopLevelAncestor(b);
    if (ta != tb)
        return FirstMetTopLevel(ta, tb) != 2;
    // b can only be met inside the same top-level item: stop on leaving it.
    for (CTreeNode* n = NextVisible(a); n != nullptr && m_tree->TopLevelAncestor(n) == ta;
         n = NextVisible(n)) {
        if (n == b)
            return true;
    }
    return false;
}

bool COutlineWalker::IsAfter(CTreeNode* a, CTreeNode* b) const {
    if (a == nullptr || b == nullptr)
        return false;
    CTreeNode* ta = m_tree->TopLevelAncestor(a);
    CTreeNode* tb = m_tree->TopLevelAncestor(b);
    if (ta != tb)
        return FirstMetTopLevel(ta, tb) == 2;
    for (CTreeNode* n = a; n != ta;) {
        n = PrevVisible(n);
        if (n == nullptr)
            return false;
        if (n == b)
            return true;
    }
    return false;
}
