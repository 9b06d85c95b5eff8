/*
 * Implements the outline clipboard commands on a COutlineMan. Copying writes the listed nodes both
 * as an outline block and as plain text. Cutting copies an item's subtree and then deletes it.
 * Pasting inserts a block after an item, or pastes plain text at a caret position. Every change to
 * the model runs through Recorded, which wraps it in one undo group; only when the undo history
 * moved does it run the manager's after-change step and set the modified mark. Cut and paste
 * refuse to act when the manager has no undo object, since Recorded dereferences it.
 */
#include "OutlineBlockCommands.h"

#include "OutlineBlock.h"

namespace {
// One user operation: a group of `type` around `change`, then the step after
// a change and the modified mark when the group recorded anything.
template <class Fn> auto Recorded(COutlineMan& man, int type, Fn change) {
    CUndoOutlineMan& undo = *man.GetUndo();
    // The group count and position are read before the group so that an empty group, whose change
    // recorded nothing, can be told apart afterwards. Neither number moves then, and the document
    // is neither updated nor marked modified.
    const int groups = undo.GroupCount();
    const int position = undo.GetPosition();
    undo.BeginGroup(type, false);
    auto result = change();
    undo.EndGroup();
    if (undo.GroupCount() != groups || undo.GetPosition() != position) {
        man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
        man.SetModified(1);
    }
    return result;
}
} // namespace

bool CopyItems(COutlineMan& man, const COutlineMan::NodeList& list, CKVClipboard& clipboard) {
    if (list.empty() || !clipboard.IsOpen())
        return false;
    kv_gen::CMemBlock block = man.WriteBlock(list);
    const std::string text = man.BlockText(list);
    bool offered = false;
    // Emptying first means that an old outline block cannot stay beside new text when no block
    // could be made.
    clipboard.Empty();
    if (!block.IsNull())
        offered = clipboard.SetData(CKVClipboard::kOutlineData, std::move(block));
    if (!text.empty())
        offered = clipboard.SetData(CKVClipboard::kText, TextBlock(text)) || offered;
    clipboard.Close();
    return offered;
}

bool CutItem(COutlineMan& man, CTreeNode* item, CKVClipboard& clipboard) {
    if (item == nullptr || man.GetUndo() == nullptr || !man.GetTree().IsInTree(item))
        return false;
    COutlineMan::NodeList list;
    // The whole subtree is collected, so pasting the block later brings the item back with its
    // children.
    man.CollectSubtree(item, list);
    // A failed copy leaves the tree untouched: nothing is deleted that is not on the clipboard.
    if (!CopyItems(man, list, clipboard))
        return false;
    return Recorded(man, kOpCutNodes, [&] {
        man.DeleteItem(item);
        return true;
    });
}

CTreeNode* PasteItem(COutlineMan& man, CTreeNode* item, const CKVClipboard& clipboard) {
    if (man.GetUndo() == nullptr || !clipboard.IsAvailable(CKVClipboard::kOutlineData))
        return nullptr;
    const kv_gen::CMemBlock block = clipboard.GetData(CKVClipboard::kOutlineData);
    if (block.IsNull())
        return nullptr;
    CTreeNode* parent = item != nullptr ? man.GetTree().GetParent(item) : nullptr;
    return Recorded(man, kOpPasteNodes, [&] {
        CTreeNode* first = man.InsertBlock(block.Data(), block.Size(), parent, item);
        if (first != nullptr)
            man.ExpandAncestors(first);
        return first;
    });
}

PasteOutcome Paste(COutlineMan& man, CTreeNode*& item, TextPos& pos,
                   const CKVClipboard& clipboard) {
    if (man.GetUndo() == nullptr || item == nullptr)
        return PasteOutcome::kNothing;
    if (clipboard.IsAvailable(CKVClipboard::kOutlineData)) {
        CTreeNode* first = PasteItem(man, item, clipboard);
        if (first == nullptr)
            return PasteOutcome::kNothing;
        item = first;
        // The caret moves to the start of the first pasted node.
        pos = TextPos{};
        return PasteOutcome::kBlock;
    }
    // Rich text is left to the view, and kRichText returns without touching the model. A manager
    // set to paste into a single node skips this and takes the plain text below.
    if (!man.GetPasteInSingleNode() && clipboard.IsAvailable(CKVClipboard::kRichText))
        return PasteOutcome::kRichText;
    const kv_gen::CMemBlock block = clipboard.GetData(CKVClipboard::kText);
    if (block.IsNull())
        return PasteOutcome::kNothing;
    const std::string text = TextOfBlock(block);
    // Only a true result from PasteText is reported as kText.
    const bool pasted = Recorded(man, kOpPaste, [&] { return man.PasteText(item, pos, text); });
    return pasted ? PasteOutcome::kText : PasteOutcome::kNothing;
}
