#pragma once

#include "UndoRecord.h"

#include <memory>
#include <vector>

// The records of one user operation, in recording order, and the operation
// type that names it in the Edit menu. The group owns its records; the
// history hands each one to its record-destroyed callback before a group is
// destroyed (CUndoMan::DestroyGroup), never the group itself.
class CUndoGroup {
public:
    explicit CUndoGroup(int type) : m_type(type) {}

    int GetType() const { return m_type; }
    int GetSize() const { return static_cast<int>(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    CUndoRecord* GetAt(int i) const { return m_records[static_cast<size_t>(i)].get(); }
    void Add(std::unique_ptr<CUndoRecord> record) { m_records.push_back(std::move(record)); }
    std::vector<std::unique_ptr<CUndoRecord>>& Records() { return m_records; }

private:
    std::vector<std::unique_ptr<CUndoRecord>> m_records;
    int m_type;
};
