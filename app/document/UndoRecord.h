#pragma once

#include "OutlineWalker.h"

#include "kv_fileio/OutlineRecord.h"
#include "kv_fileio/String.h"

#include <memory>

// The undo records of an outline. Each names one node and what one operation
// changed about it; replaying them is the outline manager's work.

// Record kinds.
enum UndoKind : int {
    kUndoText = 2,
    kUndoCheck = 3,
    kUndoMove = 4,
    kUndoCreated = 5, // the node is in the tree
    kUndoDeleted = 6, // the node is out of the tree and owned by the record
};

class CUndoRecord {
public:
    virtual ~CUndoRecord() = default;
};

class CUndoOutline : public CUndoRecord {
public:
    CUndoOutline(CTreeNode* node, int kind) : m_node(node), m_kind(kind) {}
    CTreeNode* m_node;
    int m_kind;
};

// Text inserted between from and to (insert flag 1) or deleted from there
// (0). Short texts sit in the string's own buffer, without an allocation.
class CUndoOutlText : public CUndoOutline {
public:
    CUndoOutlText(CTreeNode* node, bool insert, TextPos from, TextPos to, kv_gen::_String text)
        : CUndoOutline(node, kUndoText), m_text(std::move(text)), m_from(from), m_to(to),
          m_insert(insert) {}
    kv_gen::_String m_text;
    TextPos m_from;
    TextPos m_to;
    bool m_insert;
};

// The check mark before the change.
class CUndoOutlCheck : public CUndoOutline {
public:
    CUndoOutlCheck(CTreeNode* node, bool storedMark)
        : CUndoOutline(node, kUndoCheck), m_storedMark(storedMark) {}
    bool m_storedMark;
};

// A relink. Parents are null for the top level, previous siblings null for
// "first child". Replaying exchanges old and new.
class CUndoOutlPos : public CUndoOutline {
public:
    CUndoOutlPos(CTreeNode* node, CTreeNode* oldParent, CTreeNode* oldPrev, CTreeNode* newParent,
                 CTreeNode* newPrev)
        : CUndoOutline(node, kUndoMove), m_oldParent(oldParent), m_oldPrev(oldPrev),
          m_newParent(newParent), m_newPrev(newPrev) {}
    CTreeNode* m_oldParent;
    CTreeNode* m_oldPrev;
    CTreeNode* m_newParent;
    CTreeNode* m_newPrev;
};

// A created node (kind 5) or a deleted one (kind 6) with the place it has or
// had. A kind-6 record owns its node (out of the tree) and holds a copy of
// the node's stored record; replaying turns one kind into the other.
class CUndoDelete : public CUndoOutline {
public:
    CUndoDelete(CTreeNode* node, int kind, CTreeNode* parent, CTreeNode* prev)
        : CUndoOutline(node, kind), m_parent(parent), m_prev(prev) {}
    CTreeNode* m_parent;
    CTreeNode* m_prev;
    std::unique_ptr<kv_gen::COutlineRecord> m_record; // set while the kind is 6
};
