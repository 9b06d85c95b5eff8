#pragma once

#include "KVClipboard.h"
#include "OutlineMan.h"

// The clipboard commands of the outline views on the model: each recorded
// one is one undo group, followed by the step after a change and the
// modified mark, so that one undo takes it back whole.

// Copy Item: the listed items as a block and as text. The clipboard is
// emptied and gets the block, then the text; when no block could be made it
// is emptied and gets the text alone; an empty text is never offered. False
// when nothing was offered.
bool CopyItems(COutlineMan& man, const COutlineMan::NodeList& list, CKVClipboard& clipboard);
// Cut Item: Copy Item of the item with its subtree, then its deletion in
// group "cut nodes". False (nothing deleted) when nothing could be copied.
bool CutItem(COutlineMan& man, CTreeNode* item, CKVClipboard& clipboard);
// Paste Item: the clipboard's block right after `item` under its parent, in
// group "paste nodes". The first pasted node, or null (nothing recorded).
CTreeNode* PasteItem(COutlineMan& man, CTreeNode* item, const CKVClipboard& clipboard);

// What Paste did.
enum class PasteOutcome {
    kNothing,  // nothing to paste, or it could not be read
    kBlock,    // a block was pasted after the item
    kText,     // plain text was pasted at the position
    kRichText, // rich text waits for the view to paste it
};
// Paste: a block after `item` under its parent (group "paste nodes");
// otherwise, when pasting into a single item or no rich text is offered, the
// plain text at `pos` (group "Paste"); otherwise kRichText and nothing done.
// `item` and `pos` come back as the caret's place.
PasteOutcome Paste(COutlineMan& man, CTreeNode*& item, TextPos& pos,
                   const CKVClipboard& clipboard);
