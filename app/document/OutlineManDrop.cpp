// Drops and moves of items: the place a drop lands, moving or copying an
// item, dropping a block, moving and deleting a range of items.
#include "OutlineBlock.h"
#include "OutlineMan.h"

#include "ProgramStrings.h"

#include <algorithm>
#include <new>
#include <unordered_set>

using kv_gen::CException;
using kv_gen::COutlineDB;
using kv_gen::COutlineRecord;

namespace {
using NodeSet = std::unordered_set<const CTreeNode*>;

NodeSet SetOf(const COutlineMan::NodeList& list) {
    return NodeSet(list.begin(), list.end());
}

// The node is listed or lies below a listed node.
bool InMaterial(const NodeSet& listed, const CTreeNode* n, const COutlineTree& tree) {
    for (; n != nullptr; n = tree.GetParent(n))
        if (listed.count(n) != 0)
            return true;
    return false;
}

// `n` is `top` or lies in its subtree.
bool InSubtree(const CTreeNode* n, const CTreeNode* top, const COutlineTree& tree) {
    for (; n != nullptr; n = tree.GetParent(n))
        if (n == top)
            return true;
    return false;
}
} // namespace

void COutlineMan::FindPlace(int placement, int level, CTreeNode* target, CTreeNode*& parent,
                            CTreeNode*& prev) const {
    parent = prev = nullptr;
    CTreeNode* reference = nullptr;
    if (placement == kPlaceRelative && target != nullptr)
        reference = m_walker.IsVisible(target) ? m_walker.PrevVisible(target)
                                               : m_walker.NearestVisibleBefore(target);
    else if (placement == kPlaceEnd)
        reference = m_walker.LastVisible();
    if (reference == nullptr)
        return; // first at the top level
    level = std::clamp<int>(level, 0, COutlineItem::kMaxLevel);
    // Up from the reference to the item at the wanted level: the drop goes
    // after it; with none (the wanted level is deeper), first under the
    // reference.
    CTreeNode* n = reference;
    while (n != nullptr && n->GetItem().m_level > level)
        n = m_tree.GetParent(n);
    if (n != nullptr && n->GetItem().m_level == level) {
        parent = m_tree.GetParent(n);
        prev = n;
    } else {
        parent = n != nullptr ? n : reference;
        prev = nullptr;
    }
}

CTreeNode* COutlineMan::MoveOrCopyItems(int placement, int level, CTreeNode* target,
                                        CTreeNode* item, bool copy) {
    if (item == nullptr || !m_database || !m_undo ||
        (target != nullptr && !m_tree.IsInTree(target)))
        return nullptr;
    // An item of another outline can only be copied here (Copy to Filing
    // Cabinet).
    if (!m_tree.IsInTree(item) && !copy)
        return nullptr;
    COutlineItem& it = item->GetItem();
    if (placement == kPlaceRelative && target == item) {
        // Dropped on its own line at another level: indent as far as asked
        // and allowed, or outdent once.
        const int was = it.m_level;
        if (level > it.m_level) {
            while (it.m_level < level && CanIndent(item))
                Indent(item);
        } else if (level < it.m_level && CanOutdent(item)) {
            Outdent(item);
        }
        if (it.m_level == was)
            return nullptr;
        RenumberAll();
        return item;
    }
    CTreeNode* parent = nullptr;
    CTreeNode* prev = nullptr;
    FindPlace(placement, level, target, parent, prev);
    if (parent == item || prev == item || InSubtree(parent, item, m_tree))
        return nullptr;
    const int base = parent != nullptr ? parent->GetItem().m_level + 1 : 0;
    if (!COutlineItem::IsValidLevel(base))
        return nullptr;
    CTreeNode* result = nullptr;
    if (!copy) {
        // The subtree must fit below level 9 where it goes: a child pushed
        // out of it would not come back with an undo.
        if (base + DeepestLevel(item) - it.m_level > COutlineItem::kMaxLevel)
            return nullptr;
        CTreeNode* oldParent = m_tree.GetParent(item);
        CTreeNode* oldPrev = item->GetPrevSibling();
        m_tree.Unlink(item);
        LinkAt(item, parent, prev);
        m_undo->AddMove(item, oldParent, oldPrev, parent, prev);
        SettleLevel(item);
        result = item;
    } else {
        NodeList sources;
        CollectSubtree(item, sources);
        std::vector<const COutlineRecord*> records;
        std::vector<uint8_t> levels;
        records.reserve(sources.size());
        levels.reserve(sources.size());
        for (CTreeNode* n : sources) {
            COutlineItem& source = n->GetItem();
            if (source.m_record == nullptr)
                return nullptr;
            records.push_back(source.m_record);
            levels.push_back(static_cast<uint8_t>(source.m_level - it.m_level));
        }
        size_t stored = 0;
        try {
            for (; stored < sources.size(); ++stored)
                sources[stored]->GetItem().StoreToRecord();
            result = InsertRecords(records, levels, parent, prev, true);
        } catch (CException* e) {
            ReportException(e);
        } catch (const std::bad_alloc&) {
            Report(ProgramString(kStrUnknownDatabaseError));
        }
        for (size_t i = 0; i < stored; ++i)
            sources[i]->GetItem().ReleaseRecordText();
        if (result == nullptr)
            return nullptr;
    }
    ExpandAncestors(result);
    RenumberAll();
    return result;
}

CTreeNode* COutlineMan::DropBlock(int placement, int level, CTreeNode* target,
                                  const uint8_t* data, size_t size, bool resetIds) {
    if (!m_database || !m_undo || (target != nullptr && !m_tree.IsInTree(target)))
        return nullptr;
    CTreeNode* parent = nullptr;
    CTreeNode* prev = nullptr;
    FindPlace(placement, level, target, parent, prev);
    const std::unique_ptr<COutlineDB> block = ReadBlockOrReport(data, size);
    if (!block)
        return nullptr;
    CTreeNode* first = InsertBlockRecords(*block, parent, prev, resetIds);
    if (first != nullptr)
        ExpandAncestors(first);
    return first;
}

bool COutlineMan::CheckDrop(int placement, int& level, CTreeNode* target, CTreeNode* dragged,
                            const NodeList* selection) const {
    NodeSet listed;
    if (selection != nullptr) {
        if (selection->empty())
            return false;
        listed = SetOf(*selection);
        dragged = nullptr;
    }
    // In what is being dragged: the item's subtree, or the range with
    // everything below its items.
    auto dragging = [&](const CTreeNode* n) {
        if (n == nullptr)
            return false;
        if (selection != nullptr)
            return InMaterial(listed, n, m_tree);
        return dragged != nullptr && InSubtree(n, dragged, m_tree);
    };
    // A range moves only to a place outside itself.
    auto placeOutside = [&](int wanted) {
        if (selection == nullptr)
            return true;
        CTreeNode* parent = nullptr;
        CTreeNode* prev = nullptr;
        FindPlace(placement, wanted, target, parent, prev);
        return !InMaterial(listed, parent, m_tree);
    };
    switch (placement) {
    case kPlaceTop: {
        CTreeNode* first = m_walker.FirstVisible();
        if (first != nullptr && (first == dragged || listed.count(first) != 0))
            return false;
        level = 0;
        return true;
    }
    case kPlaceRelative: {
        if (target == nullptr || !m_tree.IsInTree(target))
            return false;
        if (selection != nullptr && listed.count(target) != 0)
            target = selection->front();
        CTreeNode* reference = m_walker.IsVisible(target) ? m_walker.PrevVisible(target)
                                                          : m_walker.NearestVisibleBefore(target);
        if (reference == nullptr) {
            if (selection != nullptr || target == dragged)
                return false;
            level = 0;
            return true;
        }
        if (dragging(reference))
            return false;
        const int refLevel = reference->GetItem().m_level;
        if (dragged != nullptr && target == dragged) {
            const int own = dragged->GetItem().m_level;
            if (level > own) {
                if (!CanIndent(dragged))
                    return false;
                level = std::min({level, refLevel + 1, MaxLevelFor(dragged)});
                return level > own;
            }
            if (level < own) {
                if (!CanOutdent(dragged))
                    return false;
                level = own - 1;
                return true;
            }
            return false;
        }
        if (level > refLevel)
            level = refLevel + 1;
        else if (selection == nullptr &&
                 m_tree.TopLevelAncestor(target) == m_tree.TopLevelAncestor(reference))
            level = refLevel == 0 ? 1 : refLevel;
        if (!COutlineItem::IsValidLevel(level))
            level = target->GetItem().m_level;
        return placeOutside(level);
    }
    case kPlaceEnd: {
        CTreeNode* last = m_walker.LastVisible();
        if (last == nullptr) {
            level = 0;
            return true;
        }
        if (dragging(last))
            return false;
        const int refLevel = last->GetItem().m_level;
        if (level > refLevel)
            level = refLevel + 1;
        if (!COutlineItem::IsValidLevel(level))
            level = refLevel;
        return placeOutside(level);
    }
    default:
        return false;
    }
}

std::vector<COutlineMan::TKept> COutlineMan::TakeOutKept(const NodeList& list) {
    std::vector<TKept> kept;
    if (list.empty())
        return kept;
    const NodeSet listed = SetOf(list);
    // The items after the range in pre-order that lie below a listed item
    // follow it without a gap; those whose parent is listed go, each with
    // its subtree.
    CTreeNode* n = list.back();
    while (n != nullptr && listed.count(n) != 0)
        n = m_walker.NextPreorder(n);
    while (n != nullptr && InMaterial(listed, n, m_tree)) {
        // The next item beyond n's subtree, found before n leaves.
        CTreeNode* next = n;
        while (next != nullptr && next->GetNextSibling() == nullptr)
            next = m_tree.GetParent(next);
        next = next != nullptr ? next->GetNextSibling() : nullptr;
        CTreeNode* parent = m_tree.GetParent(n);
        if (parent != nullptr && listed.count(parent) != 0) {
            auto record = std::make_unique<CUndoOutlPos>(n, parent, n->GetPrevSibling(), nullptr,
                                                         nullptr);
            CUndoOutlPos* started = record.get();
            m_undo->AddRecord(std::move(record));
            kept.push_back({n, started, m_walker.IsVisible(n)});
            m_tree.Unlink(n);
        }
        n = next;
    }
    return kept;
}

void COutlineMan::PutBackKept(std::vector<TKept>& kept, CTreeNode* anchor) {
    CTreeNode* from = anchor;
    for (TKept& k : kept) {
        CTreeNode* parent = nullptr;
        CTreeNode* prev = nullptr;
        if (from != nullptr) {
            const int level = k.node->GetItem().m_level;
            CTreeNode* n = from;
            while (n != nullptr && n->GetItem().m_level > level)
                n = m_tree.GetParent(n);
            if (n != nullptr && n->GetItem().m_level == level) {
                parent = m_tree.GetParent(n);
                prev = n;
            } else {
                parent = n != nullptr ? n : from;
            }
        }
        LinkAt(k.node, parent, prev);
        SettleLevel(k.node);
        k.record->m_newParent = parent;
        k.record->m_newPrev = prev;
        // A hidden kept item stays hidden. Collapsing its new parent is
        // needed only when it would show there: one hidden for its check
        // mark stays hidden under an open parent, whose other items stay.
        if (k.visible)
            ExpandAncestors(k.node);
        else if (parent != nullptr && m_walker.IsVisible(k.node))
            parent->GetItem().m_expanded = false;
        NotifyNode(kNotifyInserted, k.node);
        from = k.node;
    }
}

void COutlineMan::DeleteRange(const NodeList& list) {
    if (list.empty() || !m_database || !m_undo)
        return;
    for (CTreeNode* n : list)
        if (n == nullptr || !m_tree.IsInTree(n))
            return;
    std::vector<TKept> kept = TakeOutKept(list);
    CTreeNode* anchor = m_walker.NearestVisibleBefore(list.front());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        DeleteSingleNode(*it);
    PutBackKept(kept, anchor);
    RenumberAll();
}

CTreeNode* COutlineMan::MoveRange(int placement, int level, CTreeNode* target,
                                  const NodeList& list) {
    if (list.empty() || !m_database || !m_undo ||
        (target != nullptr && !m_tree.IsInTree(target)))
        return nullptr;
    for (CTreeNode* n : list)
        if (n == nullptr || !m_tree.IsInTree(n))
            return nullptr;
    const NodeSet listed = SetOf(list);
    if (target != nullptr && listed.count(target) != 0)
        target = list.front();
    CTreeNode* parent = nullptr;
    CTreeNode* prev = nullptr;
    FindPlace(placement, level, target, parent, prev);
    if (InMaterial(listed, parent, m_tree))
        return nullptr;
    // After a listed sibling means after where the range leaves a gap.
    while (prev != nullptr && listed.count(prev) != 0)
        prev = prev->GetPrevSibling();
    const int base = parent != nullptr ? parent->GetItem().m_level + 1 : 0;
    if (!COutlineItem::IsValidLevel(base))
        return nullptr;
    NodeList roots;
    for (CTreeNode* n : list) {
        CTreeNode* p = m_tree.GetParent(n);
        if (p != nullptr && listed.count(p) != 0)
            continue;
        if (base + DeepestLevel(n) - n->GetItem().m_level > COutlineItem::kMaxLevel)
            return nullptr;
        roots.push_back(n);
    }
    // The items left below the range go first, so that each record names
    // places that are there when it is replayed.
    std::vector<TKept> kept = TakeOutKept(list);
    PutBackKept(kept, m_walker.NearestVisibleBefore(list.front()));
    CTreeNode* after = prev;
    for (CTreeNode* root : roots) {
        CTreeNode* oldParent = m_tree.GetParent(root);
        CTreeNode* oldPrev = root->GetPrevSibling();
        m_tree.Unlink(root);
        LinkAt(root, parent, after);
        m_undo->AddMove(root, oldParent, oldPrev, parent, after);
        SettleLevel(root);
        after = root;
    }
    ExpandAncestors(roots.front());
    RenumberAll();
    return roots.front();
}
