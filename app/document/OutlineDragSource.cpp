/*
 * Runs a drag of an item's subtree or of a given range. When the drag ends as a move that no drop
 * in this view carried out, the dragged items are removed from this outline in one undo group.
 */
#include "OutlineDragSource.h"

COutlineDropSrc::Effect COutlineDrag::Run(CTreeNode* item, const COutlineMan::NodeList* range) {
    COutlineMan::NodeList list;
    if (range != nullptr)
        list = *range;
    else
        m_man.CollectSubtree(item, list);
    // A drag while another is running, or an empty list, ends at once with no effect.
    if (list.empty() || m_dragging)
        return COutlineDropSrc::kDropNone;
    kv_gen::CMemBlock block = m_man.WriteBlock(list);
    if (block.IsNull())
        return COutlineDropSrc::kDropNone;
    const std::string text = m_man.BlockText(list);
    m_droppedHere = false;
    m_dragging = true;
    const COutlineDropSrc::Effect effect = m_source.DoDragDrop(std::move(block), text);
    m_dragging = false;
    if (effect != COutlineDropSrc::kDropMove || m_droppedHere || m_man.GetUndo() == nullptr)
        return effect;
    // The drop went to another view or program: the items leave this one,
    // as far as they are still here.
    COutlineTree& tree = m_man.GetTree();
    // If any dragged node has already left the tree, nothing is deleted.
    for (CTreeNode* n : list)
        if (!tree.IsInTree(n))
            return effect;
    CUndoOutlineMan& undo = *m_man.GetUndo();
    undo.BeginGroup(kOpDragDrop, false);
    if (range != nullptr)
        m_man.DeleteRange(list);
    else
        m_man.DeleteItem(item);
    undo.EndGroup();
    m_man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    m_man.SetModified(1);
    return effect;
}
