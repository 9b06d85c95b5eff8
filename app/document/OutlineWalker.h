#pragma once

#include "OutlineItem.h"
#include "TreeMan.h"

using COutlineTree = kv_gen::CTreeMan<COutlineItem>;
using CTreeNode = COutlineTree::CTreeNode;

// The walks over an outline tree in display order. An item is hidden when
// the show-checked flag is off and the item is checked; display order is
// pre-order that enters an item's children only when it is expanded. Every
// walk takes and returns node pointers, null for none; a null argument gives
// null unless a walk says otherwise. The owner of the tree keeps one walker
// over it and sets the flag through it.
class COutlineWalker {
public:
    explicit COutlineWalker(COutlineTree& tree, bool showChecked = true)
        : m_tree(&tree), m_showChecked(showChecked) {}

    void SetShowChecked(bool showChecked) { m_showChecked = showChecked; }
    bool GetShowChecked() const { return m_showChecked; }
    COutlineTree& GetTree() const { return *m_tree; }

    bool IsHidden(const CTreeNode* n) const;

    CTreeNode* NextVisibleSibling(CTreeNode* n) const;
    CTreeNode* PrevVisibleSibling(CTreeNode* n) const;
    // Of the root when n is null.
    CTreeNode* FirstVisibleChild(CTreeNode* n) const;
    CTreeNode* LastVisibleChild(CTreeNode* n) const;
    CTreeNode* FirstVisible() const { return FirstVisibleChild(nullptr); }
    CTreeNode* LastVisible() const;
    // Of the root when n is null.
    bool HasVisibleChildren(const CTreeNode* n) const;
    // Not hidden, linked in the tree, and every ancestor expanded and not hidden.
    bool IsVisible(const CTreeNode* n) const;
    bool CanExpand(const CTreeNode* n) const;
    bool CanCollapse(const CTreeNode* n) const;

    CTreeNode* NextVisible(CTreeNode* n) const;
    // For a visible n.
    CTreeNode* PrevVisible(CTreeNode* n) const;
    // As NextVisible, but enters children whether expanded or not.
    CTreeNode* NextInPrintOrder(CTreeNode* n) const;
    // Plain pre-order, ignoring flags and expansion.
    CTreeNode* NextPreorder(CTreeNode* n) const;
    CTreeNode* PrevPreorder(CTreeNode* n) const;

    // The last visible item before n in display order, for an n that may
    // have become invisible.
    CTreeNode* NearestVisibleBefore(CTreeNode* n) const;
    // The first visible item after n in display order, for an n that may
    // have become invisible. For a visible n that is NextVisible(n), which
    // may be its own first child: a caller moving off a subtree that is
    // going away climbs past it first.
    CTreeNode* NearestVisibleAfter(CTreeNode* n) const;

    // a comes before b in display order. Items under different top-level
    // items are ordered by their top-level items among the visible ones
    // (true when neither is visible).
    bool IsBefore(CTreeNode* a, CTreeNode* b) const;
    // b comes before a (false when neither top-level item is visible).
    bool IsAfter(CTreeNode* a, CTreeNode* b) const;

private:
    bool IsRoot(const CTreeNode* n) const { return n == m_tree->GetRoot(); }
    // Children of p (the root for null) can be visible.
    bool ChildrenCanShow(const CTreeNode* p) const;
    CTreeNode* DescendLast(CTreeNode* n) const;
    // The first visible item after n and everything below it.
    CTreeNode* NextVisibleBeyond(CTreeNode* n) const;
    // Which of the two top-level items comes first among the visible ones:
    // 1 for ta, 2 for tb, 0 for neither.
    int FirstMetTopLevel(const CTreeNode* ta, const CTreeNode* tb) const;

    COutlineTree* m_tree;
    bool m_showChecked;
};
