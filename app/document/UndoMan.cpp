/*
 * Keeps the undo history as a list of record groups and a position: groups before it can be
 * undone, groups from it on can be redone. BeginGroup drops the redo tail and, while the record
 * count is at the limit, the oldest groups. It then opens a new group or reopens the last one to
 * merge into. Records added after that go into that group, and EndGroup closes it. A record added
 * while no group is open gets a group of type 0 of its own. Each destroyed record is first passed
 * to the callback, with the context given at construction.
 */
#include "UndoMan.h"

#include "ProgramStrings.h"

CUndoMan::CUndoMan(RecordDestroyedFn onRecordDestroyed, void* context)
    : m_onRecordDestroyed(onRecordDestroyed), m_context(context) {}

CUndoMan::~CUndoMan() {
    Clear();
}

// Each record goes to the callback while still alive and is then freed. The count drops by one per
// record, so it stays the total held across all groups.
void CUndoMan::DestroyGroup(std::unique_ptr<CUndoGroup> group) {
    if (!group)
        return;
    for (auto& record : group->Records()) {
        if (m_onRecordDestroyed != nullptr)
            m_onRecordDestroyed(m_context, 0, record.get());
        record.reset();
        --m_recordCount;
    }
}

void CUndoMan::BeginGroup(int type, bool merge) {
    // Groups from the position on are the redo tail; a new operation cannot reach them, so they
    // are destroyed newest first.
    while (GroupCount() > m_position) {
        std::unique_ptr<CUndoGroup> last = std::move(m_groups.back());
        m_groups.pop_back();
        DestroyGroup(std::move(last));
    }
    // Trimming happens only when a group begins, so one large group can push the count past the
    // limit. For example, with a limit of 100 and 100 records held, the oldest groups go until
    // fewer than 100 remain or no group is left.
    while (m_recordCount >= m_limit && !m_groups.empty()) {
        std::unique_ptr<CUndoGroup> oldest = std::move(m_groups.front());
        m_groups.erase(m_groups.begin());
        DestroyGroup(std::move(oldest));
    }
    m_position = GroupCount();
    m_inGroup = true;
    // The last group is reused only when its type matches; new records are appended to it, and it
    // stays one Edit-menu entry.
    if (merge && m_position > 0 && m_groups.back()->GetType() == type) {
        m_current = m_groups.back().get();
    } else {
        m_groups.push_back(std::make_unique<CUndoGroup>(type));
        m_current = m_groups.back().get();
        m_newGroupPending = true;
    }
    m_position = GroupCount();
}

void CUndoMan::EndGroup() {
    m_inGroup = false;
    // A group that stayed empty is removed only while it is still the last group.
    if (m_current != nullptr && m_current->IsEmpty() && !m_groups.empty() &&
        m_groups.back().get() == m_current)
        m_groups.pop_back();
    m_current = nullptr;
    m_newGroupPending = false;
    m_position = GroupCount();
}

void CUndoMan::AddRecord(std::unique_ptr<CUndoRecord> record) {
    if (!record)
        return;
    // The inner call finds the group BeginGroup just opened and takes the adding branch, so it
    // does not recurse again.
    if (!m_inGroup || m_current == nullptr) {
        BeginGroup(0, false);
        AddRecord(std::move(record));
        EndGroup();
        return;
    }
    m_newGroupPending = false;
    m_current->Add(std::move(record));
    ++m_recordCount;
}

void CUndoMan::AddText(CTreeNode* node, bool insert, TextPos from, TextPos to,
                       kv_gen::_String text) {
    AddRecord(std::make_unique<CUndoOutlText>(node, insert, from, to, std::move(text)));
}

void CUndoMan::AddCheck(CTreeNode* node, bool storedMark) {
    AddRecord(std::make_unique<CUndoOutlCheck>(node, storedMark));
}

void CUndoMan::AddMove(CTreeNode* node, CTreeNode* oldParent, CTreeNode* oldPrev,
                       CTreeNode* newParent, CTreeNode* newPrev) {
    AddRecord(std::make_unique<CUndoOutlPos>(node, oldParent, oldPrev, newParent, newPrev));
}

void CUndoMan::AddCreated(CTreeNode* node, CTreeNode* parent, CTreeNode* prev) {
    AddRecord(std::make_unique<CUndoDelete>(node, kUndoCreated, parent, prev));
}

void CUndoMan::AddDeleted(CTreeNode* node, const kv_gen::COutlineRecord& record, CTreeNode* parent,
                          CTreeNode* prev) {
    auto undo = std::make_unique<CUndoDelete>(node, kUndoDeleted, parent, prev);
    undo->m_record = std::make_unique<kv_gen::COutlineRecord>();
    *undo->m_record = record;
    AddRecord(std::move(undo));
}

CUndoGroup* CUndoMan::GetUndoGroup() const {
    return CanUndo() && m_position <= GroupCount() ? GetGroup(m_position - 1) : nullptr;
}

CUndoGroup* CUndoMan::GetRedoGroup() const {
    return CanRedo() && m_position >= 0 ? GetGroup(m_position) : nullptr;
}

// Only the position moves; undoing the records of the group passed over is left to the caller.
void CUndoMan::StepBack() {
    if (m_position > 0)
        --m_position;
}

void CUndoMan::StepForward() {
    if (m_position < GroupCount())
        ++m_position;
}

bool CUndoMan::GetName(int, kv_gen::_String& text) const {
    text.clear();
    return false;
}

kv_gen::_String CUndoMan::MenuText(const CUndoGroup* group, unsigned namedId,
                                   unsigned plainId) const {
    if (group == nullptr)
        return ProgramStringOrEmpty(plainId);
    kv_gen::_String name;
    GetName(group->GetType(), name);
    // The name is put in place of "%s" by hand: the table's text is a format
    // only in that one spot.
    std::string text = ProgramStringOrEmpty(namedId);
    const size_t at = text.find("%s");
    // Only the first "%s" is replaced; text without one is shown unchanged.
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

kv_gen::_String CUndoMan::GetUndoMenuText() const {
    return MenuText(GetUndoGroup(), kStrUndoMenuNamed, kStrUndoMenu);
}

kv_gen::_String CUndoMan::GetRedoMenuText() const {
    return MenuText(GetRedoGroup(), kStrRedoMenuNamed, kStrRedoMenu);
}

void CUndoMan::Clear() {
    // The groups are taken out before any callback runs, so a callback finds no groups left in the
    // history.
    std::vector<std::unique_ptr<CUndoGroup>> groups = std::move(m_groups);
    m_groups.clear();
    m_current = nullptr;
    m_inGroup = false;
    m_newGroupPending = false;
    for (auto& group : groups)
        DestroyGroup(std::move(group));
    m_position = 0;
    m_recordCount = 0;
}
