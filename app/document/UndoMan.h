#pragma once

#include "UndoGroup.h"

#include "kv_fileio/String.h"

#include <memory>
#include <vector>

// A linear undo history of groups of records. Groups below `position` can
// be undone, those at `position` and above redone. Beginning a group drops
// the redo side and then the oldest groups while the history holds `limit`
// records or more, so a long editing run stays bounded (one group may itself
// exceed the limit; it is trimmed only when the next group begins).
class CUndoMan {
public:
    static constexpr int kDefaultLimit = 1024;
    // Called with (context, 0, record) for every record just before it is
    // destroyed.
    using RecordDestroyedFn = void (*)(void* context, int reserved, CUndoRecord* record);

    CUndoMan(RecordDestroyedFn onRecordDestroyed = nullptr, void* context = nullptr);
    virtual ~CUndoMan();
    CUndoMan(const CUndoMan&) = delete;
    CUndoMan& operator=(const CUndoMan&) = delete;

    // With `merge`, records go on into the last group when it can be undone
    // and has the same type (consecutive typing is one step).
    void BeginGroup(int type, bool merge);
    // A group that received no record leaves no trace.
    void EndGroup();
    // Takes the record into the open group. Outside a group it becomes a
    // group of its own, of type 0, so that the change can still be undone.
    void AddRecord(std::unique_ptr<CUndoRecord> record);

    // Record makers.
    void AddText(CTreeNode* node, bool insert, TextPos from, TextPos to, kv_gen::_String text);
    void AddCheck(CTreeNode* node, bool storedMark);
    void AddMove(CTreeNode* node, CTreeNode* oldParent, CTreeNode* oldPrev, CTreeNode* newParent,
                 CTreeNode* newPrev);
    void AddCreated(CTreeNode* node, CTreeNode* parent, CTreeNode* prev);
    // Copies `record` (the node's stored record) into the deletion record.
    // Throws the storage library's "Out of memory" when the copy fails.
    void AddDeleted(CTreeNode* node, const kv_gen::COutlineRecord& record, CTreeNode* parent,
                    CTreeNode* prev);

    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position < GroupCount(); }
    // Null when there is none.
    CUndoGroup* GetUndoGroup() const;
    CUndoGroup* GetRedoGroup() const;
    void StepBack();
    void StepForward();

    // The name of an operation type; false, with `text` emptied, for none.
    virtual bool GetName(int type, kv_gen::_String& text) const;
    // The Edit menu's Undo and Redo texts (strings 8615/8617, 8616/8618).
    kv_gen::_String GetUndoMenuText() const;
    kv_gen::_String GetRedoMenuText() const;

    // Destroys every group; position and record count become 0.
    void Clear();

    int GetLimit() const { return m_limit; }
    void SetLimit(int limit) { m_limit = limit; }
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    CUndoGroup* GetGroup(int i) const { return m_groups[static_cast<size_t>(i)].get(); }
    int GetPosition() const { return m_position; }
    int GetRecordCount() const { return m_recordCount; }
    bool IsInGroup() const { return m_inGroup; }
    bool IsNewGroupPending() const { return m_newGroupPending; }

private:
    void DestroyGroup(std::unique_ptr<CUndoGroup> group);
    kv_gen::_String MenuText(const CUndoGroup* group, unsigned namedId, unsigned plainId) const;

    int m_limit = kDefaultLimit;
    RecordDestroyedFn m_onRecordDestroyed;
    void* m_context;
    CUndoGroup* m_current = nullptr;
    std::vector<std::unique_ptr<CUndoGroup>> m_groups; // oldest first
    int m_position = 0;
    bool m_inGroup = false;
    bool m_newGroupPending = false;
    int m_recordCount = 0;
};
