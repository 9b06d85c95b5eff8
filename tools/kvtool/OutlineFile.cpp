/*
 * Reads and writes outline files through the kv_gen database and converts its records to PlainItem
 * values. LoadOutline reads both headers and then the rows before closing. ItemsOf copies each
 * record's fields and settles levels. WriteNewOutline builds every record in memory before it
 * opens the file, then writes the headers and then the rows.
 */
#include "OutlineFile.h"

#include <cstring>

namespace kvtool {

std::unique_ptr<kv_gen::COutlineDB> LoadOutline(const std::string& path) {
    auto db = std::make_unique<kv_gen::COutlineDB>();
    // Headers are read before rows, and the file is closed before the database is returned.
    db->OpenForInspection(path.c_str());
    db->ReadSharedHeader();
    db->ReadPrivateHeader();
    db->ReadRows();
    db->Close();
    return db;
}

std::vector<PlainItem> ItemsOf(const kv_gen::COutlineDB& db) {
    std::vector<PlainItem> items;
    const uint32_t count = db.GetRecordset()->getSize();
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const kv_gen::COutlineRecord* record = db.getOutlineRecord(i);
        PlainItem item;
        item.level = record->GetIndent();
        item.text = record->GetText();
        // Without a note the field stays empty, which PlainItem treats as no note.
        if (record->HasNote())
            item.note = record->GetNote();
        item.checked = record->GetChecked();
        item.expanded = record->GetExpanded();
        items.push_back(std::move(item));
    }
    // Stored levels that jump more than one deeper come out closed up, as ImportText leaves them.
    CloseUpLevels(items);
    return items;
}

void WriteNewOutline(const std::string& path, const std::string& title,
                     const std::vector<PlainItem>& items) {
    kv_gen::COutlineDB db;
    db.InitNewOutline();
    if (!title.empty())
        db.SetOutlineTitle(title.c_str());
    // Levels are settled on a copy, so the caller's items stay as given.
    std::vector<PlainItem> settled = items;
    CloseUpLevels(settled);
    for (const PlainItem& item : settled) {
        auto* record = static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append());
        // CloseUpLevels has already made every level at least 0, so the cast never sees a negative
        // value.
        record->SetIndent(static_cast<uint8_t>(item.level));
        record->SetText(item.text.c_str());
        record->SetNote(item.note.c_str());
        record->SetChecked(item.checked);
        record->SetExpanded(item.expanded);
    }
    // The last step refuses a file of that name made since the tool looked.
    db.Open(path.c_str(),
            kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite | kv_gen::CFile::kModeNoReplace);
    // Header flags are set after Open and before WriteAllHeaders, so the headers written carry
    // them.
    db.SetSynchronized(false);
    db.SetOutlineChanged(true);
    db.WriteAllHeaders();
    // A record never written to a file is new; each sits at its load position.
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
        kv_gen::CDBRecord* record = db.getRecord(i);
        record->SetNew(true);
        record->SetSortChanged(false);
    }
    // Rows are written only after every record is marked new with no sort change.
    db.WriteRows();
    db.Close();
}

} // namespace kvtool
