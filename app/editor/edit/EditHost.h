#pragma once

#include "PasteParagraph.h"

#include <vector>

#include "OutlineWalker.h"

// What the editing commands need from the view that runs them. The view
// answers messages through the program's message wrapper and keeps its
// layout and screen in step with the tree.
class IEditHost {
public:
    virtual ~IEditHost() = default;

    // The outline may be changed now; the host shows why not (message 172
    // for an outline in the Conflicts folder) and answers false.
    virtual bool CanEdit() = 0;
    // Message 247 "All selected items will be deleted. Are you sure?", Yes
    // and No; true for Yes.
    virtual bool ConfirmDeleteSelectedItems() = 0;
    // Message 230 "You can not join an item that has sub-items".
    virtual void ReportCannotJoin() = 0;
    // A text, already formatted, in a message box (a storage error while
    // pasting formatted text).
    virtual void ReportError(const char* text) = 0;
    // A typed or pasted character that Windows-1252 cannot hold was refused.
    virtual void Refused() = 0;

    // Paste found formatted text only: the host reads the clipboard's RTF
    // or HTML into paragraphs with levels. False (nothing pasted) when there
    // is none or it cannot be read; the host has said why.
    virtual bool ReadFormattedText(std::vector<TPasteParagraph>& paragraphs) = 0;

    // The manager changed the item's subtree or its visibility without
    // announcing it (move, indent, expand, collapse): the layout takes the
    // subtree from the tree again.
    virtual void ItemChanged(CTreeNode* item) = 0;
    // Changes to the whole outline (undo of a large group, a sort).
    virtual void OutlineChanged() = 0;
    // The document is modified.
    virtual void MarkModified() = 0;
};
