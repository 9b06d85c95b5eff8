#pragma once

#include "UndoMan.h"

// Operation types of the outline's undo groups; the views choose them.
enum UndoOperation : int {
    kOpUnknown = 0,
    kOpPaste = 1,
    kOpDeleteSelection = 2,
    kOpCut = 3,
    kOpTyping = 4,
    kOpBackspace = 5,
    kOpInsertDate = 6,
    kOpDragDropText = 7,
    kOpReplace = 8,
    kOpDelete = 9,
    kOpInsertTime = 10,
    kOpCreateNode = 11,
    kOpDeleteNode = 12,
    kOpOutdent = 13,
    kOpIndent = 14,
    kOpMoveUp = 15,
    kOpMoveDown = 16,
    kOpCheck = 17,
    kOpExpandCollapse = 18,
    kOpCreateNote = 19,
    kOpDeleteNote = 20,
    kOpCreatePicture = 21,
    kOpDeletePicture = 22,
    kOpUnnamed23 = 23,
    kOpDragDrop = 24,
    kOpDuplicate = 25, // no name
    kOpDragDrop26 = 26,
    kOpDragDrop27 = 27,
    kOpCopyToCabinet = 28,
    kOpCutToCabinet = 29,
    kOpDeleteChecked = 30,
    kOpUncheckAll = 31,
    kOpCutNodes = 32,
    kOpPasteNodes = 33,
};

// The outline's undo history: names its operation types from the program's
// string table.
class CUndoOutlineMan : public CUndoMan {
public:
    using CUndoMan::CUndoMan;

    // The string-table number naming `type`, or 0 for a type without a name.
    static unsigned NameStringId(int type);
    bool GetName(int type, kv_gen::_String& text) const override;
};
