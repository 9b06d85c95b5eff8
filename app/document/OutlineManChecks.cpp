// Check marks across the outline: deleting checked items, unchecking all,
// and the step after every change that renumbers what the change touched and
// keeps parents' marks in line with their children (automatic checking).
#include "OutlineMan.h"

#include <unordered_map>
#include <unordered_set>

// Walks the children of parent, or the top-level items when parent is null. A checked item goes to
// DeleteItem and its children are not visited here. An unchecked item is searched recursively, so
// checked items at any depth below unchecked ones are reached.
void COutlineMan::DeleteCheckedBelow(CTreeNode* parent) {
    CTreeNode* c = parent != nullptr ? parent->GetFirstChild() : m_tree.GetRoot()->GetFirstChild();
    while (c != nullptr) {
        // The next sibling is taken before DeleteItem, because c may be unlinked by it.
        CTreeNode* next = c->GetNextSibling();
        if (c->GetItem().m_checked)
            DeleteItem(c);
        else
            DeleteCheckedBelow(c);
        c = next;
    }
}

void COutlineMan::DeleteChecked() {
    // Without a database and an undo list, nothing is deleted.
    if (!m_database || !m_undo)
        return;
    DeleteCheckedBelow(nullptr);
    // Renumbering runs only when some item is still visible.
    if (m_walker.FirstVisible() != nullptr)
        RenumberAll();
}

void COutlineMan::UncheckAll() {
    if (!m_undo)
        return;
    for (CTreeNode* n = m_tree.GetRoot()->GetFirstChild(); n != nullptr;
         n = m_walker.NextPreorder(n)) {
        if (n->GetItem().m_checked) {
            // The undo record stores the old mark (true) before SetChecked changes it.
            m_undo->AddCheck(n, true);
            SetChecked(n, false);
        }
    }
    RenumberAll();
}

// Sets the node's mark to whether all its children are checked. It returns true only when the mark
// actually changed. The change notification goes out only when the mark turns on, and it is sent
// before SetChecked.
bool COutlineMan::BringToChildren(CTreeNode* node) {
    const bool all = AllChildrenChecked(node);
    if (node->GetItem().m_checked == all)
        return false;
    if (all)
        NotifyNode(kNotifyCheckChanging, node);
    SetChecked(node, all);
    return true;
}

void COutlineMan::UpdateAfterChange(AfterChange which) {
    if (!m_undo)
        return;
    // kLastGroup takes the current undo group; any other value takes the redo group.
    UpdateAfterGroup(which == AfterChange::kLastGroup ? m_undo->GetUndoGroup()
                                                      : m_undo->GetRedoGroup());
}

void COutlineMan::UpdateAfterGroup(CUndoGroup* group) {
    if (group == nullptr)
        return;
    // 1. The nodes the records name, last record first.
    std::vector<CTreeNode*> collected;
    // These are nodes whose own mark a check record changed. Step 3 never overwrites their mark
    // from their children.
    std::unordered_set<CTreeNode*> setByUser;
    // Set when the top-level list must be renumbered. A null node or a null parent stands for the
    // top level.
    bool topChanged = false;
    auto collect = [&](CTreeNode* node) {
        if (node == nullptr)
            topChanged = true;
        else if (!node->GetItem().m_deleted)
            collected.push_back(node);
    };
    // Every caller here ignores the returned parent. The only effect used is raising topChanged
    // for top-level nodes.
    auto parentOf = [&](CTreeNode* node) {
        CTreeNode* parent = m_tree.GetParent(node);
        if (parent == nullptr)
            topChanged = true;
        return parent;
    };
    // Walking from the last record backwards means the latest record's node is the one step 2
    // keeps for each parent.
    for (int i = group->GetSize() - 1; i >= 0; --i) {
        // Records that are not outline records are skipped.
        auto* record = dynamic_cast<CUndoOutline*>(group->GetAt(i));
        if (record == nullptr || record->m_node == nullptr)
            continue;
        CTreeNode* node = record->m_node;
        switch (record->m_kind) {
        case kUndoCheck:
            if (m_autoChecking) {
                collect(node);
                setByUser.insert(node);
            } else if (!m_walker.GetShowChecked()) {
                // Hiding or showing the item shifts its siblings' ordinals.
                collect(node);
            }
            if (!node->GetItem().m_deleted)
                parentOf(node);
            break;
        // A null old or new parent reaches collect as null and sets topChanged.
        case kUndoMove: {
            auto& move = static_cast<CUndoOutlPos&>(*record);
            collect(node);
            parentOf(node);
            collect(move.m_oldParent);
            collect(move.m_newParent);
            break;
        }
        case kUndoCreated:
            collect(node);
            parentOf(node);
            break;
        case kUndoDeleted: {
            auto& deleted = static_cast<CUndoDelete&>(*record);
            collect(deleted.m_parent);
            if (deleted.m_parent == nullptr || !deleted.m_parent->GetItem().m_deleted)
                collect(m_walker.FirstVisibleChild(deleted.m_parent));
            break;
        }
        default:
            break;
        }
    }

    // 2. One node per parent; the parents are what gets renumbered.
    std::unordered_map<CTreeNode*, CTreeNode*> keptByParent;
    std::vector<CTreeNode*> kept;
    std::vector<CTreeNode*> parents;
    // These levels bound step 3's loop. For example, kept nodes at levels 2 and 4 give passes at
    // levels 4, 3 and 2.
    int lowest = COutlineItem::kMaxLevel;
    int highest = 0;
    for (CTreeNode* node : collected) {
        // Nodes no longer in the tree give no parent to renumber.
        if (!m_tree.IsInTree(node))
            continue;
        CTreeNode* parent = m_tree.GetParent(node);
        if (parent == nullptr)
            topChanged = true;
        if (!keptByParent.emplace(parent, node).second)
            continue;
        kept.push_back(node);
        if (parent != nullptr)
            parents.push_back(parent);
        lowest = std::min<int>(lowest, node->GetItem().m_level);
        highest = std::max<int>(highest, node->GetItem().m_level);
    }

    // 3. Automatic checking, deepest level first, then up the ancestors
    // for as long as marks change. The parent of every kept node is looked
    // at, so that a leaf the user checked settles its parent too.
    if (m_autoChecking) {
        // This set stops an ancestor from being added to parents twice.
        std::unordered_set<CTreeNode*> renumbered(parents.begin(), parents.end());
        for (int level = highest; level >= lowest; --level) {
            for (CTreeNode* node : kept) {
                if (node->GetItem().m_level != level)
                    continue;
                if (node->GetFirstChild() != nullptr && setByUser.count(node) == 0)
                    BringToChildren(node);
                for (CTreeNode* a = m_tree.GetParent(node); a != nullptr; a = m_tree.GetParent(a)) {
                    // The climb stops at the first ancestor whose mark does not change; the marks
                    // above it are left as they are.
                    if (!BringToChildren(a))
                        break;
                    CTreeNode* above = m_tree.GetParent(a);
                    if (above == nullptr)
                        topChanged = true;
                    else if (renumbered.insert(above).second)
                        parents.push_back(above);
                }
            }
        }
    }

    // 4. and 5. Renumber; a mark set among these children starts over.
    for (CTreeNode* parent : parents) {
        // The child level is capped at kMaxLevel. For example, a parent at level 2 selects the
        // mark for level 3.
        const int childLevel =
            std::min<int>(parent->GetItem().m_level + 1, COutlineItem::kMaxLevel);
        TLevelMark& mark = m_levelMarks[static_cast<size_t>(childLevel)];
        // The mark's widest is cleared only when the mark belongs to this same parent.
        if (mark.parent == parent)
            mark.widest = 0;
        RenumberAfterChange(parent);
    }
    if (topChanged) {
        // The top-level mark is cleared whenever the top level is renumbered.
        m_levelMarks[0].widest = 0;
        RenumberAfterChange(nullptr);
    }
}
