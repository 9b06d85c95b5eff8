#pragma once

#include "OutlineMan.h"

#include "kv_fileio/MemBlock.h"

#include <string>

// Runs a drag of outline data; the Qt implementation drives QDrag. The view
// uses it through COutlineDrag.
class COutlineDropSrc {
public:
    enum Effect : int { kDropNone = 0, kDropCopy = 1, kDropMove = 2 };

    virtual ~COutlineDropSrc() = default;
    // Offers the block ("OutlineData 1.0 ") and its Windows-1252 text with
    // copy and move allowed; returns when the drag ends, with the effect it
    // ended with. Copy shows the program's copy cursor, move its move
    // cursor.
    virtual Effect DoDragDrop(kv_gen::CMemBlock block, const std::string& text) = 0;
};

// The drag source of an outline view. A press on an item's bullet, or inside
// a selection of several items, becomes a drag once the mouse has moved more
// than kDragThreshold pixels across or down from the press point.
class COutlineDrag {
public:
    static constexpr int kDragThreshold = 5;
    static bool StartsDrag(int dx, int dy) {
        return dx > kDragThreshold || dx < -kDragThreshold || dy > kDragThreshold ||
               dy < -kDragThreshold;
    }

    COutlineDrag(COutlineMan& man, COutlineDropSrc& source) : m_man(man), m_source(source) {}

    // Drags the item with its subtree, or with `range` (a CollectRange
    // list) the range's items. When the drag ends with a move that no drop
    // in this same view carried out (MarkDroppedHere), the dragged items are
    // deleted in group "Drag and Drop" (the item with its subtree, or the
    // range keeping the items below it), followed by the step after a
    // change and the modified mark. The effect the drag ended with; none
    // when no block could be made.
    COutlineDropSrc::Effect Run(CTreeNode* item, const COutlineMan::NodeList* range = nullptr);
    // The view's drop calls this when it carried out the drop itself.
    void MarkDroppedHere() { m_droppedHere = true; }
    bool IsDragging() const { return m_dragging; }

private:
    COutlineMan& m_man;
    COutlineDropSrc& m_source;
    bool m_droppedHere = false;
    bool m_dragging = false;
};
