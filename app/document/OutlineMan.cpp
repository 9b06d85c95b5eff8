/*
 * Manages one open outline from start to end. Create or Open makes a fresh database and undo
 * history, BuildTree turns the loaded records into the item tree, and Close or DeleteAll take
 * everything down again. Open reads the whole file and closes it before building, keeping only its
 * identity. A failed build closes the manager, so no partial tree survives. NewUndo passes
 * OnUndoRecordDestroyed to each history, so destroying a deletion record frees its detached node
 * and clears the level marks that lead through it.
 */
#include "OutlineMan.h"

#include "OutlineFontSource.h"
#include "ProgramStrings.h"

#include <new>

using kv_gen::CException;
using kv_gen::COutlineDB;
using kv_gen::COutlineRecord;
using kv_gen::ExceptionPtr;

COutlineMan::COutlineMan() = default;

// Close runs here while m_tree and m_levelMarks still exist, so the history's deletion records can
// remove their detached nodes through the callback.
COutlineMan::~COutlineMan() {
    Close();
}

void COutlineMan::SetModified(int) {}

void COutlineMan::SetNotify(NotifyFn notify, void* context) {
    m_notify = notify;
    m_notifyContext = context;
}

// A notification goes out only while EnableNotify(true) has set m_notifyEnabled to 1 and a
// callback is set; the context is handed back unchanged.
void COutlineMan::Notify(int code, uintptr_t argument) const {
    if (m_notifyEnabled == 1 && m_notify != nullptr)
        m_notify(m_notifyContext, code, argument);
}

void COutlineMan::Report(const char* text) const {
    (m_reporter != nullptr ? *m_reporter : IReporter::Default()).ShowMessage(text);
}

void COutlineMan::ReportException(CException* e) const {
    // Ownership is taken first, so the exception is deleted on every path, after its description
    // has been shown.
    ExceptionPtr owned(e);
    Report(owned ? owned->GetDescription() : "Unknown exception");
}

// The walker always gets the new setting, but ordinals are marked stale only when the value really
// flips; 2 after 1 is no change, since both become 1.
void COutlineMan::SetShowChecked(int show) {
    const int was = m_showChecked;
    m_showChecked = show != 0 ? 1 : 0;
    m_walker.SetShowChecked(m_showChecked == 1);
    if (was == m_showChecked)
        return;
    // Checked items appear or vanish everywhere: no ordinal can be trusted.
    m_tree.MarkStaleFrom(m_tree.GetRoot()->GetFirstChild());
    // Besides the top level, each sibling list under a node the walker reaches in pre-order is
    // marked stale from its first child on.
    for (CTreeNode* n = m_tree.GetRoot()->GetFirstChild(); n != nullptr;
         n = m_walker.NextPreorder(n))
        m_tree.MarkStaleFrom(n->GetFirstChild());
}

// Runs as each undo record is destroyed; the context is the manager that NewUndo handed to the
// history.
void COutlineMan::OnUndoRecordDestroyed(void* context, int, CUndoRecord* record) {
    auto* self = static_cast<COutlineMan*>(context);
    auto* undo = dynamic_cast<CUndoDelete*>(record);
    // Only a deletion record owns its node: the node is out of the tree.
    if (self != nullptr && undo != nullptr && undo->m_kind == kUndoDeleted &&
        undo->m_node != nullptr) {
        // A level mark must not name a destroyed node: a node made later at
        // the same address would reset the mark when its children renumber.
        for (TLevelMark& mark : self->m_levelMarks) {
            // The walk climbs from the mark's parent through its ancestors, so a mark whose parent
            // lies anywhere inside the destroyed subtree is cleared, not only one naming the node
            // itself.
            for (const CTreeNode* n = mark.parent; n != nullptr; n = n->GetParentLink()) {
                if (n == undo->m_node) {
                    mark.parent = nullptr;
                    break;
                }
            }
        }
        // The record gives up the node once it is removed, so nothing keeps pointing at it.
        self->m_tree.RemoveNode(undo->m_node);
        undo->m_node = nullptr;
    }
}

std::unique_ptr<CUndoOutlineMan> COutlineMan::NewUndo() {
    return std::make_unique<CUndoOutlineMan>(&COutlineMan::OnUndoRecordDestroyed, this);
}

void COutlineMan::Create(bool appendEmptyItem) {
    // Close comes first, so the previous database, history and tree are gone before the new ones
    // are made; m_isNew 1 marks an outline that has no file yet.
    Close();
    m_isNew = 1;
    m_database = std::make_unique<COutlineDB>();
    const TOutlineFontChoice font = CurrentOutlineFontChoice();
    m_database->InitNewOutline(font.font, font.color);
    m_undo = NewUndo();
    if (appendEmptyItem)
        AppendEmptyItem();
}

bool COutlineMan::Open(const char* path) {
    Close();
    m_isNew = 0;
    auto database = std::make_unique<COutlineDB>();
    // The database becomes the manager's only after every read succeeded, so a failed read leaves
    // m_database null while the new history stays set.
    m_undo = NewUndo();
    try {
        database->Open(path, kv_gen::CFile::kShareDenyWrite);
        database->ReadSharedHeader();
        database->ReadPrivateHeader();
        database->ReadRows();
        // The file is closed once the rows are in memory; only its identity is kept in
        // m_fileIdentity.
        database->Close();
        m_fileIdentity = database->GetFileIdentity();
    } catch (CException* e) {
        ReportException(e);
        return false;
    } catch (const std::bad_alloc&) {
        Report(ProgramString(kStrUnknownDatabaseError));
        return false;
    }
    m_database = std::move(database);
    if (!BuildTree()) {
        // A half-built tree must not be edited and saved over the file.
        Close();
        return false;
    }
    SetModified(0);
    // The count is taken after BuildTree, so it includes the empty item added to an outline that
    // had no records.
    m_loadedRecordCount = static_cast<int32_t>(m_database->GetRecordset()->getSize());
    return true;
}

void COutlineMan::Close() {
    m_fileIdentity = kv_gen::TFileIdentity();
    m_database.reset();
    m_undo.reset();
    m_tree.RemoveChildren(nullptr);
    // Level marks point at nodes, so they are reset together with the tree.
    m_levelMarks.fill(TLevelMark{});
}

void COutlineMan::DeleteAll() {
    // The history goes first, so deletion records free their detached nodes before the records and
    // tree are emptied; a new history then serves the emptied outline.
    m_undo.reset();
    if (m_database)
        m_database->DeleteAll(false);
    m_tree.RemoveChildren(nullptr);
    m_levelMarks.fill(TLevelMark{});
    m_undo = NewUndo();
    if (CTreeNode* node = AppendEmptyItem())
        NotifyNode(kNotifyInserted, node);
}

CTreeNode* COutlineMan::AppendEmptyItem() {
    if (!m_database)
        return nullptr;
    auto* record = static_cast<COutlineRecord*>(m_database->GetRecordset()->Append());
    if (record == nullptr)
        return nullptr;
    // Record and node are made as a pair; when no node can be made, the record is deleted again,
    // so no record is left without an item.
    CTreeNode* node = m_tree.NewLastChild(nullptr);
    if (node == nullptr) {
        m_database->GetRecordset()->Delete(record);
        return nullptr;
    }
    node->GetItem().m_record = record;
    return node;
}

// Rebuilds the hierarchy from flat records that store only an indent. For each record the walk
// climbs from the previous node to the nearest node with a smaller level, and the new node becomes
// its last child, one level deeper. For example, indents 0, 2, 1 give levels 0, 1, 1: no level-1
// parent exists for the 2, so it is pulled up and rewritten as 1.
bool COutlineMan::BuildTree() {
    if (!m_database)
        return false;
    try {
        kv_gen::CDBRecordset& records = *m_database->GetRecordset();
        m_tree.Reserve(records.getSize());
        CTreeNode* previous = nullptr;
        for (uint32_t i = 0; i < records.getSize(); ++i) {
            auto* record = static_cast<COutlineRecord*>(records.getRecord(i));
            // A stored indent past the deepest level is read as the deepest,
            // so that no parent is sought at level 9 (its child would need 10).
            const int stored = record->GetIndent();
            const int indent = stored > COutlineItem::kMaxLevel ? COutlineItem::kMaxLevel : stored;
            CTreeNode* parent = previous;
            while (parent != nullptr && parent->GetItem().m_level >= indent)
                parent = m_tree.GetParent(parent);
            const int level = parent != nullptr ? parent->GetItem().m_level + 1 : 0;
            // The corrected indent is written back, so the record agrees with the tree.
            if (stored != level)
                record->SetIndent(static_cast<uint8_t>(level));
            CTreeNode* node = m_tree.NewLastChild(parent);
            node->GetItem().m_record = record;
            LoadLinkedItem(node);
            previous = node;
        }
        // An outline with no records still gets one empty item, so it never shows no item.
        if (m_tree.GetNodeCount() == 0)
            AppendEmptyItem();
    } catch (CException* e) {
        ReportException(e);
        return false;
    } catch (...) {
        Report(ProgramString(kStrUnknownDatabaseError));
        return false;
    }
    return true;
}

kv_gen::_String COutlineMan::GetCategoryName() const {
    return m_database ? m_database->GetCategoryName() : kv_gen::_String();
}

kv_gen::CSharedHeader::Numbering COutlineMan::GetNumbering() const {
    return m_database ? m_database->getNumbering() : kv_gen::CSharedHeader::Numbering{};
}

void COutlineMan::SetNumbering(const kv_gen::CSharedHeader::Numbering& numbering) {
    if (m_database)
        m_database->setNumbering(numbering);
}

void COutlineMan::SetNumberingDivider(char divider) {
    // The character's byte is stored in both halves of the 16-bit value, so '.' (0x2E) becomes
    // 0x2E2E; GetNumberingDivider reads it back from the high byte.
    const auto byte = static_cast<uint16_t>(static_cast<unsigned char>(divider));
    if (m_database)
        m_database->setNumberingDivider(static_cast<uint16_t>(byte * 256 + byte));
}

char COutlineMan::GetNumberingDivider() const {
    const uint16_t stored = m_database ? m_database->getNumberingDivider() : 0;
    return static_cast<char>(static_cast<unsigned char>(stored >> 8));
}

bool COutlineMan::ValidateNumbering(kv_gen::CSharedHeader::Numbering& numbering) {
    bool valid = true;
    // Each scheme byte above 6 is reset to 0; bytes 1, 9, 3 become 1, 0, 3, and the result is
    // false.
    for (uint8_t& scheme : numbering) {
        if (scheme > 6) {
            scheme = 0;
            valid = false;
        }
    }
    return valid;
}

bool COutlineMan::AllChildrenChecked(const CTreeNode* node) const {
    const CTreeNode* parent = node != nullptr ? node : m_tree.GetRoot();
    // Compares the tree's count of marked children with the child count, so a node with no
    // children gives 0 == 0, which is true.
    return parent->GetMarkedChildCount() == parent->GetChildCount();
}

void COutlineMan::SetChecked(CTreeNode* node, bool checked) {
    // Goes through UpdateItem so that the tree's count of checked children follows the change.
    m_tree.UpdateItem(node, [checked](COutlineItem& item) { item.m_checked = checked; });
}

void COutlineMan::LoadLinkedItem(CTreeNode* node) {
    m_tree.UpdateItem(node, [](COutlineItem& item) { item.LoadFromRecord(); });
}
