// Undo and redo: the replay of the history's records on the tree.
#include "OutlineMan.h"

#include "kv_fileio/LibraryErrors.h"

#include <utility>

using kv_gen::CException;
using kv_gen::COutlineRecord;

CTreeNode* COutlineMan::VisibleOrBefore(CTreeNode* node) const {
    // A null node gives null. A hidden node gives the nearest visible item before it.
    if (node == nullptr)
        return nullptr;
    return m_walker.IsVisible(node) ? node : m_walker.NearestVisibleBefore(node);
}

void COutlineMan::TakeOutCreated(CUndoDelete& record) {
    CTreeNode* node = record.m_node;
    COutlineItem& item = node->GetItem();
    // Everything that can throw comes before the first change.
    item.StoreToRecord();
    auto copy = std::make_unique<COutlineRecord>();
    if (item.m_record != nullptr)
        *copy = *item.m_record;
    // The node keeps its text while it waits in the history without a record.
    item.TakeTextFromRecord();
    NotifyNode(kNotifyRemoving, node);
    // The parent and previous sibling are read at this moment, because later moves may have
    // changed them since the creation was recorded.
    record.m_parent = m_tree.GetParent(node);
    record.m_prev = node->GetPrevSibling();
    record.m_record = std::move(copy);
    if (item.m_id != 0)
        m_database->AddDeletedId(item.m_id);
    if (item.m_record != nullptr)
        m_database->GetRecordset()->Delete(item.m_record);
    item.m_record = nullptr;
    item.m_deleted = true;
    m_tree.Unlink(node);
    // The record now describes a deletion, so the next replay of it restores the node.
    record.m_kind = kUndoDeleted;
}

void COutlineMan::RestoreDeleted(CUndoDelete& record) {
    CTreeNode* node = record.m_node;
    COutlineItem& item = node->GetItem();
    kv_gen::CDBRecordset& records = *m_database->GetRecordset();
    // A failed append is reported by throwing. A failure while filling the record unbinds the item
    // and deletes the appended record before rethrowing, so the tree is left as it was.
    auto* bound = static_cast<COutlineRecord*>(records.Append());
    if (bound == nullptr)
        kv_gen::ThrowOutOfMemory();
    try {
        if (record.m_record)
            *bound = *record.m_record;
        item.m_record = bound;
        item.LoadFromRecord();
    } catch (...) {
        item.m_record = nullptr;
        records.Delete(bound);
        throw;
    }
    // This reverses the AddDeletedId done when the node was taken out.
    if (item.m_id != 0)
        m_database->removeDeletedId(item.m_id);
    LinkAt(node, record.m_parent, record.m_prev);
    // The level is recomputed from the parent the node is restored under, and its subtree follows.
    SettleLevel(node);
    item.m_deleted = false;
    ExpandAncestors(node);
    record.m_record.reset();
    // The copy is no longer needed once the node holds a live record. The record flips back to a
    // creation, so the next replay takes the node out again.
    record.m_kind = kUndoCreated;
    NotifyNode(kNotifyInserted, node);
}

void COutlineMan::ReplayRecord(CUndoRecord* base, bool undo, CTreeNode*& caretItem,
                               TextPos& caretPos) {
    auto* record = dynamic_cast<CUndoOutline*>(base);
    // Records that are not outline records, or that have no node, are skipped.
    if (record == nullptr || record->m_node == nullptr)
        return;
    CTreeNode* node = record->m_node;
    switch (record->m_kind) {
    case kUndoText: {
        auto& text = static_cast<CUndoOutlText&>(*record);
        ExpandAncestors(node);
        CTextCtrl& ctrl = node->GetItem().Text();
        // Undoing an insertion and redoing a deletion both remove the text.
        if (text.m_insert == undo) {
            ctrl.DeleteRange(text.m_from.line, text.m_from.col, text.m_to.line, text.m_to.col);
            NotifyNode(kNotifyTextDeleted, node);
            caretPos = text.m_from;
        } else {
            caretPos = ctrl.InsertText(text.m_from.line, text.m_from.col, text.m_text);
            NotifyNode(kNotifyTextInserted, node);
        }
        caretItem = node;
        break;
    }
    case kUndoCheck: {
        auto& check = static_cast<CUndoOutlCheck&>(*record);
        ExpandAncestors(node);
        NotifyNode(kNotifyCheckChanging, node);
        // The stored mark is applied and then inverted, so the same record serves the next undo or
        // redo.
        SetChecked(node, check.m_storedMark);
        check.m_storedMark = !check.m_storedMark;
        caretItem = VisibleOrBefore(node);
        caretPos = TextPos{};
        break;
    }
    case kUndoMove: {
        auto& move = static_cast<CUndoOutlPos&>(*record);
        ExpandAncestors(node);
        m_tree.Unlink(node);
        // The node goes back to its old place; swapping old and new makes the next replay move it
        // the other way.
        LinkAt(node, move.m_oldParent, move.m_oldPrev);
        std::swap(move.m_oldParent, move.m_newParent);
        std::swap(move.m_oldPrev, move.m_newPrev);
        SettleLevel(node);
        caretItem = VisibleOrBefore(node);
        caretPos = TextPos{};
        break;
    }
    case kUndoCreated: {
        // The visible item before the node is found before the node is unlinked. The caret moves
        // there only on undo; on redo, the caret set by earlier records is kept.
        CTreeNode* before = m_walker.NearestVisibleBefore(node);
        TakeOutCreated(static_cast<CUndoDelete&>(*record));
        if (undo) {
            caretItem = before;
            caretPos = TextPos{};
        }
        break;
    }
    case kUndoDeleted:
        RestoreDeleted(static_cast<CUndoDelete&>(*record));
        caretItem = VisibleOrBefore(node);
        caretPos = TextPos{};
        break;
    default:
        break;
    }
}

bool COutlineMan::Replay(bool undo, CTreeNode*& caretItem, TextPos& caretPos) {
    caretItem = nullptr;
    caretPos = TextPos{};
    // Nothing is replayed while a group is still being recorded.
    if (!m_undo || !m_database || m_undo->IsInGroup())
        return false;
    CUndoGroup* group = undo ? m_undo->GetUndoGroup() : m_undo->GetRedoGroup();
    if (group == nullptr)
        return false;
    const int count = group->GetSize();
    int done = 0;
    try {
        for (; done < count; ++done) {
            // Undo runs the records last to first, redo first to last. With 3 records, undo
            // replays indices 2, 1, 0.
            const int i = undo ? count - 1 - done : done;
            ReplayRecord(group->GetAt(i), undo, caretItem, caretPos);
        }
    } catch (CException* e) {
        ReportException(e);
        // The records already replayed go back, so that the group stays
        // whole on its side of the history and can be tried again.
        CTreeNode* ignoredItem = nullptr;
        TextPos ignoredPos;
        // Only the records already done are reversed, newest first. If undo fails after indices 2
        // and 1, index 1 and then index 2 are replayed the opposite way. Only a CException is
        // caught here; any other exception propagates.
        for (int k = done - 1; k >= 0; --k) {
            const int i = undo ? count - 1 - k : k;
            try {
                ReplayRecord(group->GetAt(i), !undo, ignoredItem, ignoredPos);
            } catch (CException* again) {
                CException::Delete(again);
            }
        }
        caretItem = nullptr;
        caretPos = TextPos{};
        return false;
    }
    // The group is still at its place in the history: it is the last
    // recorded one after an undo, the one about to be redone after a redo.
    UpdateAfterGroup(group);
    // The history position moves only after every record has succeeded.
    if (undo)
        m_undo->StepBack();
    else
        m_undo->StepForward();
    SetModified(1);
    return true;
}

bool COutlineMan::Undo(CTreeNode*& caretItem, TextPos& caretPos) {
    return Replay(true, caretItem, caretPos);
}

bool COutlineMan::Redo(CTreeNode*& caretItem, TextPos& caretPos) {
    return Replay(false, caretItem, caretPos);
}
