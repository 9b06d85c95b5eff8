#pragma once

#include "NodePool.h"

#include <algorithm>
#include <concepts>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace kv_gen {

// A tree of T values with doubly linked sibling lists and exact counts. The
// tree owns the nodes linked below its root; a node that is only unlinked
// stays alive and belongs to whoever unlinked it, who destroys it with
// RemoveNode (while the tree exists: the nodes' memory is the tree's). Nodes
// come from the tree's own blocks, handed out in the order they are made, so
// that a tree built in one go lies in memory as a pre-order walk visits it.
// Operations that take a parent accept null for the root. T needs a default
// constructor and Reset(const T& prototype).
//
// Two things per node let an owner keep per-child data (such as a child's
// index among its siblings) without walking long sibling lists:
// - when T has `bool IsMarked() const`, each node counts its marked
//   children; a linked item's marked state changes only through UpdateItem;
// - each node names its first stale child: every child before it is where it
//   was, with the same marked state, when the owner last brought the
//   children up to date (SetStaleChild). Linking, unlinking, sorting and
//   marked-state changes move it back as needed; null means none is stale.
template <class T> class CTreeMan {
public:
    class CTreeNode {
    public:
        CTreeNode() = default;
        CTreeNode(const CTreeNode&) = delete;
        CTreeNode& operator=(const CTreeNode&) = delete;

        // The parent; for a top-level node the tree's root node, for an
        // unlinked node null.
        CTreeNode* GetParentLink() const { return m_parent; }
        CTreeNode* GetPrevSibling() const { return m_prevSibling; }
        CTreeNode* GetNextSibling() const { return m_nextSibling; }
        CTreeNode* GetFirstChild() const { return m_firstChild; }
        CTreeNode* GetLastChild() const { return m_lastChild; }
        int GetChildCount() const { return m_childCount; }
        int GetMarkedChildCount() const { return m_markedChildCount; }
        CTreeNode* GetStaleChild() const { return m_staleChild; }
        T& GetItem() { return m_item; }
        const T& GetItem() const { return m_item; }

    private:
        friend class CTreeMan;
        CTreeNode* m_parent = nullptr;
        CTreeNode* m_prevSibling = nullptr;
        CTreeNode* m_nextSibling = nullptr;
        CTreeNode* m_firstChild = nullptr;
        CTreeNode* m_lastChild = nullptr;
        int m_childCount = 0;
        int m_markedChildCount = 0;
        CTreeNode* m_staleChild = nullptr;
        T m_item;
    };

    // Receives two pointers to node pointers; negative, zero or positive as
    // for std::qsort.
    using CompareFn = int (*)(const void*, const void*);

    CTreeMan() = default;
    ~CTreeMan() { RemoveChildren(&m_root); }
    CTreeMan(const CTreeMan&) = delete;
    CTreeMan& operator=(const CTreeMan&) = delete;

    CTreeNode* GetRoot() { return &m_root; }
    const CTreeNode* GetRoot() const { return &m_root; }
    // Nodes linked below the root, at any depth.
    int GetNodeCount() const { return m_nodeCount; }
    void SetCompare(CompareFn compare) { m_compare = compare; }
    CompareFn GetCompare() const { return m_compare; }

    // The New forms make a node whose item is Reset from `prototype` and link
    // it; the Link forms link an existing node. A Link form links nothing and
    // returns null when the node is null, already linked or the root, or when
    // the parent is not in this tree.
    CTreeNode* NewFirstChild(CTreeNode* parent, const T& prototype = T()) {
        return NewLinked(prototype, [&](CTreeNode* n) { return LinkFirstChild(n, parent); });
    }
    CTreeNode* LinkFirstChild(CTreeNode* node, CTreeNode* parent) {
        CTreeNode* p = Resolve(parent);
        if (!CanLink(node, p))
            return nullptr;
        LinkBetween(node, p, nullptr, p->m_firstChild);
        return node;
    }
    CTreeNode* NewLastChild(CTreeNode* parent, const T& prototype = T()) {
        return NewLinked(prototype, [&](CTreeNode* n) { return LinkLastChild(n, parent); });
    }
    CTreeNode* LinkLastChild(CTreeNode* node, CTreeNode* parent) {
        CTreeNode* p = Resolve(parent);
        if (!CanLink(node, p))
            return nullptr;
        LinkBetween(node, p, p->m_lastChild, nullptr);
        return node;
    }
    // Behind `after`, which must be a child of `parent`; with `after` null the
    // node becomes the last child. Null (nothing linked) when `after` belongs
    // to another parent.
    CTreeNode* NewAfter(CTreeNode* parent, CTreeNode* after, const T& prototype = T()) {
        return NewLinked(prototype, [&](CTreeNode* n) { return LinkAfter(n, parent, after); });
    }
    CTreeNode* LinkAfter(CTreeNode* node, CTreeNode* parent, CTreeNode* after) {
        CTreeNode* p = Resolve(parent);
        if (after == nullptr || after == p->m_lastChild)
            return LinkLastChild(node, parent);
        if (after->m_parent != p || !CanLink(node, p))
            return nullptr;
        LinkBetween(node, p, after, after->m_nextSibling);
        return node;
    }

    // Room for `count` new nodes, made next, in one run of memory (a tree
    // built in one go then lies as its walk visits it). Throws std::bad_alloc.
    void Reserve(size_t count) { m_pool.Reserve(count); }

    // Detaches the node and its subtree; the caller owns it afterwards.
    void Unlink(CTreeNode* node) {
        if (node == nullptr || node == &m_root || node->m_parent == nullptr)
            return;
        CTreeNode* p = node->m_parent;
        if (IsInTree(p))
            m_nodeCount -= SubtreeSize(node);
        p->m_markedChildCount -= IsMarked(node) ? 1 : 0;
        CTreeNode* next = node->m_nextSibling;
        (node->m_prevSibling ? node->m_prevSibling->m_nextSibling : p->m_firstChild) = next;
        (next ? next->m_prevSibling : p->m_lastChild) = node->m_prevSibling;
        --p->m_childCount;
        node->m_parent = node->m_prevSibling = node->m_nextSibling = nullptr;
        // Only now, so that a list called stale as a whole starts at a child
        // that is still in it.
        if (p->m_staleChild == node)
            p->m_staleChild = next;
        else
            MarkStaleFrom(next);
    }
    // Unlinks the node (when linked) and destroys it with its subtree.
    void RemoveNode(CTreeNode* node) {
        if (node == nullptr || node == &m_root)
            return;
        Unlink(node);
        DestroyChildren(node);
        m_pool.Free(node);
    }
    // Destroys every descendant, children in sibling order, each child's own
    // children first; the node is left childless.
    void RemoveChildren(CTreeNode* node) {
        CTreeNode* n = Resolve(node);
        if (n->m_childCount == 0)
            return;
        if (IsInTree(n))
            m_nodeCount -= SubtreeSize(n) - 1;
        DestroyChildren(n);
    }
    // Orders the children with the comparison (not stable), reversed when
    // `ascending` is false. False when there is no comparison or no child.
    bool SortChildren(CTreeNode* node, bool ascending) {
        CTreeNode* n = Resolve(node);
        if (m_compare == nullptr || n->m_childCount == 0)
            return false;
        std::vector<CTreeNode*> children;
        children.reserve(static_cast<size_t>(n->m_childCount));
        for (CTreeNode* c = n->m_firstChild; c != nullptr; c = c->m_nextSibling)
            children.push_back(c);
        std::qsort(children.data(), children.size(), sizeof(CTreeNode*), m_compare);
        if (!ascending)
            std::reverse(children.begin(), children.end());
        CTreeNode* prev = nullptr;
        for (CTreeNode* c : children) {
            c->m_prevSibling = prev;
            if (prev != nullptr)
                prev->m_nextSibling = c;
            prev = c;
        }
        prev->m_nextSibling = nullptr;
        n->m_firstChild = children.front();
        n->m_lastChild = children.back();
        n->m_staleChild = n->m_firstChild;
        return true;
    }

    // Runs change(item) on the node's item; the only way to change a linked
    // item's marked state, so that the parent's count and stale child follow.
    template <class ChangeFn> void UpdateItem(CTreeNode* node, ChangeFn&& change) {
        const bool before = IsMarked(node);
        change(node->m_item);
        CTreeNode* p = node->m_parent;
        if (p == nullptr || IsMarked(node) == before)
            return;
        p->m_markedChildCount += before ? -1 : 1;
        MarkStaleFrom(node);
    }
    // The owner has brought every child of `parent` before `child` up to
    // date (all of them for a null child).
    void SetStaleChild(CTreeNode* parent, CTreeNode* child) { Resolve(parent)->m_staleChild = child; }
    // Children from `child` on may need their data brought up to date; the
    // earlier of it and the present stale child stays. Nothing for null.
    void MarkStaleFrom(CTreeNode* child) {
        if (child == nullptr || child->m_parent == nullptr)
            return;
        CTreeNode* p = child->m_parent;
        CTreeNode* stale = p->m_staleChild;
        if (stale == nullptr || child == p->m_firstChild) {
            p->m_staleChild = child;
            return;
        }
        if (stale == child || stale == p->m_firstChild)
            return;
        // Past a few hundred steps apart, the whole list is called stale.
        const int order = OrderOfSiblings(child, stale, kOrderSearchSteps);
        if (order != 1)
            p->m_staleChild = order < 0 ? child : p->m_firstChild;
    }
    // Which of two children of one node comes first: -1 for a, 1 for b; 0
    // for the same node, or when neither was found within `maxSteps` steps.
    // Takes as many steps as they are apart, or as the later one is from
    // the end when that is fewer.
    static int OrderOfSiblings(const CTreeNode* a, const CTreeNode* b,
                               int maxSteps = std::numeric_limits<int>::max()) {
        if (a == b)
            return 0;
        // Walk on from both: the walk that meets the other, or the other
        // walk running off the end, tells which started earlier.
        const CTreeNode* fromA = a;
        const CTreeNode* fromB = b;
        for (int step = 0; step < maxSteps; ++step) {
            fromA = fromA->m_nextSibling;
            fromB = fromB->m_nextSibling;
            if (fromA == b || fromB == nullptr)
                return -1;
            if (fromB == a || fromA == nullptr)
                return 1;
        }
        return 0;
    }

    // The node itself or its ancestor that is a direct child of the root.
    CTreeNode* TopLevelAncestor(CTreeNode* node) const {
        while (node != nullptr && node->m_parent != nullptr && node->m_parent != &m_root)
            node = node->m_parent;
        return node;
    }
    // The parent, or null for a top-level or unlinked node.
    CTreeNode* GetParent(const CTreeNode* node) const {
        return node != nullptr && node->m_parent != &m_root ? node->m_parent : nullptr;
    }
    // Linked below this tree's root.
    bool IsInTree(const CTreeNode* node) const {
        while (node != nullptr && node != &m_root)
            node = node->m_parent;
        return node == &m_root;
    }
    // The node and all its descendants.
    static int SubtreeSize(const CTreeNode* node) {
        int count = 0;
        for (const CTreeNode* n = node; n != nullptr; n = NextInSubtree(n, node))
            ++count;
        return count;
    }
    // Pre-order successor of `n` that stays inside `top`'s subtree, or null.
    static const CTreeNode* NextInSubtree(const CTreeNode* n, const CTreeNode* top) {
        if (n->m_firstChild != nullptr)
            return n->m_firstChild;
        for (; n != top; n = n->m_parent) {
            if (n->m_nextSibling != nullptr)
                return n->m_nextSibling;
        }
        return nullptr;
    }

private:
    static constexpr int kOrderSearchSteps = 256;

    static bool IsMarked(const CTreeNode* node) {
        if constexpr (requires(const T& item) {
                          { item.IsMarked() } -> std::convertible_to<bool>;
                      })
            return node->m_item.IsMarked();
        else
            return false;
    }
    CTreeNode* Resolve(CTreeNode* parent) { return parent != nullptr ? parent : &m_root; }
    bool CanLink(const CTreeNode* node, const CTreeNode* parent) const {
        return node != nullptr && node != &m_root && node->m_parent == nullptr && IsInTree(parent);
    }
    // A new node, handed to the tree only when `link` linked it.
    template <class LinkFn> CTreeNode* NewLinked(const T& prototype, LinkFn link) {
        CTreeNode* node = m_pool.New();
        try {
            node->m_item.Reset(prototype);
        } catch (...) {
            m_pool.Free(node);
            throw;
        }
        if (link(node) == nullptr) {
            m_pool.Free(node);
            return nullptr;
        }
        return node;
    }

    void LinkBetween(CTreeNode* node, CTreeNode* parent, CTreeNode* prev, CTreeNode* next) {
        node->m_parent = parent;
        node->m_prevSibling = prev;
        node->m_nextSibling = next;
        (prev != nullptr ? prev->m_nextSibling : parent->m_firstChild) = node;
        (next != nullptr ? next->m_prevSibling : parent->m_lastChild) = node;
        ++parent->m_childCount;
        parent->m_markedChildCount += IsMarked(node) ? 1 : 0;
        MarkStaleFrom(node);
        m_nodeCount += SubtreeSize(node);
    }
    // Iterative, so that a deep tree cannot exhaust the stack.
    void DestroyChildren(CTreeNode* top) {
        CTreeNode* cur = top->m_firstChild;
        while (cur != nullptr) {
            if (cur->m_firstChild != nullptr) {
                cur = cur->m_firstChild;
                continue;
            }
            CTreeNode* next = cur->m_nextSibling;
            CTreeNode* parent = cur->m_parent;
            m_pool.Free(cur);
            if (next != nullptr) {
                cur = next;
            } else {
                parent->m_firstChild = parent->m_lastChild = parent->m_staleChild = nullptr;
                parent->m_childCount = parent->m_markedChildCount = 0;
                cur = parent == top ? nullptr : parent;
            }
        }
    }

    // Declared first, so that it goes last.
    CNodePool<CTreeNode> m_pool;
    CTreeNode m_root;
    int m_nodeCount = 0;
    CompareFn m_compare = nullptr;
};

} // namespace kv_gen
