// Saving: the tree back into records, the change marks, and the file.
#include "OutlineMan.h"

#include "ProgramStrings.h"

#include "kv_fileio/FileSystem.h"
#include "kv_fileio/RecordWindow.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

using kv_gen::CException;
using kv_gen::COutlineDB;
using kv_gen::COutlineRecord;

namespace {

// Every node, in pre-order, stores its item into its record, and the record
// set becomes those records in that order. With `deferred`, the marks that
// storing would set on texts and notes kept in records are collected there
// instead, one entry a row (see COutlineItem::StoreToRecordDeferringMarks).
void StoreItems(COutlineDB& db, COutlineTree& tree, const COutlineWalker& walker,
                std::vector<uint8_t>* deferred) {
    kv_gen::CDBRecordset& records = *db.GetRecordset();
    std::vector<kv_gen::CDBRecord*> order;
    order.reserve(static_cast<size_t>(tree.GetNodeCount()));
    if (deferred != nullptr) {
        deferred->clear();
        deferred->reserve(static_cast<size_t>(tree.GetNodeCount()));
    }
    // Every item is stored before the set is emptied: a store that throws
    // leaves every record in the set, owned as before.
    for (CTreeNode* n = tree.GetRoot()->GetFirstChild(); n != nullptr;
         n = walker.NextPreorder(n)) {
        COutlineItem& item = n->GetItem();
        if (deferred == nullptr) {
            item.StoreToRecord();
        } else {
            const uint8_t marks = item.StoreToRecordDeferringMarks();
            if (item.m_record != nullptr)
                deferred->push_back(marks);
        }
        if (item.m_record != nullptr)
            order.push_back(item.m_record);
    }
    records.emptyRS();
    for (kv_gen::CDBRecord* record : order)
        records.add(record);
}

} // namespace

void COutlineMan::FlattenToRecords() {
    if (m_database)
        StoreItems(*m_database, m_tree, m_walker, nullptr);
}

namespace {

// The field tags whose changed bits the conduit reads.
constexpr uint32_t kMarkedFields[] = {
    COutlineRecord::kIndentTag,
    kv_gen::kStringTagIDCode + COutlineRecord::kTextString,
    kv_gen::kStringTagIDCode + COutlineRecord::kNoteString,
    COutlineRecord::kExpandedTag,
    COutlineRecord::kCheckedTag,
    COutlineRecord::kDrawingTag,
};

// Keeps the change marks that the file already carries: they tell the
// conduit what changed since the last sync, so a later save in which a field
// is unchanged must not clear them (only the conduit does).
void KeepStoredMarks(COutlineRecord& record, const COutlineRecord& stored) {
    kv_gen::CTaggedDataManager& tags = record.getTaggedDataManager();
    for (uint32_t id : kMarkedFields) {
        bool was = false;
        if (stored.getTaggedDataManager().getTagChanged(id, was) == 0 && was)
            kv_gen::CheckTag(tags.setTagChanged(id, true));
    }
}

// The same bytes as the record in the file, note field included.
bool SameAsStored(const COutlineRecord& record, const COutlineRecord& stored) {
    return record.GetRecSize() == stored.GetRecSize() && record.GetRecSize() > 0 &&
           std::memcmp(record.GetRawDataPtr(), stored.GetRawDataPtr(), record.GetRecSize()) == 0 &&
           record.HasNote();
}

[[noreturn]] void ThrowChangedOnDisk(const char* path) {
    std::string text = std::string("The file \"") + path +
                       "\" was changed on disk by another program since it was opened here, "
                       "so it was not saved over. Save this outline under another name to keep "
                       "both versions, or reload the file to see the other program's.";
    throw new CException(text.c_str(), kv_gen::kNoErrNumber);
}

} // namespace

namespace {

// Marks each record new, changed (per field) and sort-changed against the
// file open in `db`; true when anything changed. `deferred` holds the marks
// the store left to this step, one entry a row, or is null.
bool MarkChanges(COutlineDB& db, bool isNew, const std::vector<uint8_t>* deferred) {
    bool changed = db.GetOutlineChanged();
    kv_gen::CDBRecordset& records = *db.GetRecordset();
    std::unique_ptr<kv_gen::CDBRecord> scratchRecord(records.NewRecord());
    auto& scratch = static_cast<COutlineRecord&>(*scratchRecord);
    // Stored records come through a window of the file, not a read each.
    std::unique_ptr<kv_gen::CRecordWindow> stored;
    for (uint32_t i = 0; i < records.getSize(); ++i) {
        auto* record = static_cast<COutlineRecord*>(records.getRecord(i));
        const uint8_t marks =
            deferred != nullptr && i < deferred->size() ? (*deferred)[i] : uint8_t{0};
        bool storedSortChanged = false;
        if (isNew || !record->IsFileRecord()) {
            COutlineItem::ApplyStoreMarks(*record, marks);
            record->SetNew(true);
            changed = true;
        } else {
            if (!stored)
                stored = std::make_unique<kv_gen::CRecordWindow>(db);
            stored->Read(record->GetPos(), scratch);
            storedSortChanged = scratch.IsSortChanged();
            // A deferred mark changes nothing below on a record that equals
            // its stored bytes (the first branch keeps them as they are, and
            // the second would clear the mark again): only the other
            // records take them, and those copy their bytes in any case.
            if (marks != 0 && !SameAsStored(*record, scratch))
                COutlineItem::ApplyStoreMarks(*record, marks);
            if (SameAsStored(*record, scratch)) {
                // The steps below, for a record exactly as stored: every
                // field mark stays as stored, and only a marked drawing
                // counts as a change of this save. Nothing is written that
                // would be written back (a record still read in place stays so).
                bool drawingMarked = false;
                if (record->HasDrawing())
                    kv_gen::CheckTag(record->getTaggedDataManager().getTagChanged(
                        COutlineRecord::kDrawingTag, drawingMarked));
                if (drawingMarked)
                    changed = true;
                record->updateRecordChanged();
                if (scratch.IsChanged())
                    record->SetChanged(true);
            } else {
                record->UpdateChangedFields(scratch);
                record->updateRecordChanged();
                if (record->IsChanged())
                    changed = true;
                // Whether the outline changed is decided by this save's
                // differences alone; the marks written keep the earlier ones too.
                KeepStoredMarks(*record, scratch);
                record->updateRecordChanged();
                if (scratch.IsChanged())
                    record->SetChanged(true);
            }
        }
        if (i == record->GetIndex()) {
            // A move saved earlier (and not yet synced) stays marked.
            record->SetSortChanged(storedSortChanged);
        } else {
            record->SetSortChanged(true);
            changed = true;
        }
    }
    return changed;
}

} // namespace

bool COutlineMan::MarkRecordChanges() {
    return m_database && MarkChanges(*m_database, m_isNew == 1, nullptr);
}

bool COutlineMan::Save(const char* path) {
    if (!m_database || path == nullptr)
        return false;
    COutlineDB& db = *m_database;
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    // Writing moves each record's file position to the new content; a save
    // that fails must leave them pointing into the file that stays.
    std::vector<uint32_t> positions;
    const int32_t loadedCount = m_loadedRecordCount;
    try {
        // Marks that would change nothing are not written: a record read in
        // place and not edited stays borrowed and is written as it was read.
        std::vector<uint8_t> deferred;
        StoreItems(db, m_tree, m_walker, &deferred);
        kv_gen::CDBRecordset& records = *db.GetRecordset();
        positions.reserve(records.getSize());
        for (kv_gen::CDBRecord* record : records)
            positions.push_back(record->GetPos());
        if (m_isNew == 1) {
            db.Open(path, kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
            db.SetSynchronized(false);
            db.SetOutlineChanged(true);
            db.WriteAllHeaders();
            MarkChanges(db, true, &deferred);
            db.WriteRows();
            db.Close();
            m_fileIdentity = db.GetFileIdentity();
        } else {
            struct stat before {};
            const bool haveStatus = fs.Stat(path, &before) == 0;
            db.Open(path, kv_gen::CFile::kModeReadWrite);
            // The records' positions and change marks are those of the file
            // as read: another program's file in its place would be read
            // as garbage and then overwritten.
            if (m_fileIdentity.known && !(db.GetFileIdentity() == m_fileIdentity))
                ThrowChangedOnDisk(path);
            if (MarkChanges(db, false, &deferred))
                db.SetOutlineChanged(true);
            if (!db.GetOutlineChanged() &&
                static_cast<int32_t>(records.getSize()) != m_loadedRecordCount) {
                db.SetOutlineChanged(true);
                m_loadedRecordCount = static_cast<int32_t>(records.getSize());
            }
            if (!db.GetOutlineChanged()) {
                // The headers in memory are kept; they are only flagged
                // changed when they differ from the file's.
                COutlineDB scratch;
                scratch.InitNewDatabase();
                scratch.copyPrivateHeader(db);
                scratch.copySharedHeader(db);
                bool differs = false;
                try {
                    db.ReadSharedHeader();
                    db.ReadPrivateHeader();
                    differs = !db.compareSharedHeader(scratch) || !db.comparePrivateHeader(scratch);
                } catch (...) {
                    db.copyPrivateHeader(scratch);
                    db.copySharedHeader(scratch);
                    throw;
                }
                if (differs)
                    scratch.SetOutlineChanged(true);
                db.copyPrivateHeader(scratch);
                db.copySharedHeader(scratch);
            }
            db.WriteSharedHeader();
            db.WritePrivateHeader();
            db.WriteRows();
            db.Close();
            m_fileIdentity = db.GetFileIdentity();
            if (!db.GetOutlineChanged() && haveStatus) {
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                // Only the times are lost when this fails; the save stands.
                if (fs.SetTimes(path, times) == 0)
                    m_fileIdentity.SetModified(before.st_mtim);
            }
        }
    } catch (...) {
        // Closing abandons the new content: the file stays as it was.
        try {
            db.Close();
        } catch (CException* e) {
            CException::Delete(e);
        } catch (...) {
        }
        kv_gen::CDBRecordset& records = *db.GetRecordset();
        if (positions.size() == records.getSize()) {
            for (uint32_t i = 0; i < records.getSize(); ++i)
                records.getRecord(i)->SetPos(positions[i]);
        }
        m_loadedRecordCount = loadedCount;
        try {
            throw;
        } catch (CException* e) {
            ReportException(e);
        } catch (const std::bad_alloc&) {
            Report(ProgramString(kStrUnknownDatabaseError));
        } catch (...) {
            // Any other failure fails the save without a message.
        }
        return false;
    }
    SetModified(0);
    return true;
}
