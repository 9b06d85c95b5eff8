/*
 * Keeps an ordered list of category entries, each either borrowed from a category database
 * (FillFrom) or owned and freshly made (Add, WriteTo), with a raw record pointer used for every
 * read. Sort orders by name ignoring case with the unfiled name last. Find and RemoveNamesIn match
 * by name, and WriteTo rebuilds a database from the list. A borrowed pointer stays valid only
 * while its database keeps its records, so WriteTo turns borrowed entries into owned copies before
 * it deletes the database's categories.
 */
#include "CategoryList.h"

#include "WorkspacePath.h"

#include "kv_fileio/UnfiledCategory.h"

#include <algorithm>
#include <atomic>

namespace {
// Shared by every list in the process and atomic, so ids stay distinct across lists and threads;
// each MakeRecord takes the next value.
std::atomic<uint32_t> g_nextOwnedId{1};
} // namespace

CCategoryList::~CCategoryList() = default;

void CCategoryList::Clear() {
    m_entries.clear();
}

std::unique_ptr<kv_gen::CCategoryRecord> CCategoryList::MakeRecord(const char* name) {
    auto record = std::make_unique<kv_gen::CCategoryRecord>();
    record->Init();
    // Post-increment: the first record made in the process gets id 1, the next 2.
    record->SetCategoryId(g_nextOwnedId++);
    record->SetCategoryName(name);
    return record;
}

void CCategoryList::FillFrom(const kv_gen::CCategoryDB& db) {
    for (auto it = db.GetIterator(); it != db.End(); ++it) {
        TEntry entry;
        entry.record = *it;
        m_entries.push_back(std::move(entry));
    }
}

std::string CCategoryList::GetName(size_t i) const {
    return m_entries[i].record->GetCategoryName();
}

void CCategoryList::Sort() {
    const std::string unfiled = kv_gen::getUnfiledCategoryName();
    std::stable_sort(m_entries.begin(), m_entries.end(), [&](const TEntry& a, const TEntry& b) {
        const std::string x = a.record->GetCategoryName();
        const std::string y = b.record->GetCategoryName();
        // When exactly one name is the unfiled one, it sorts after the other: with x unfiled and y
        // "Work" this returns false, and with them swapped it returns true.
        if ((x == unfiled) != (y == unfiled))
            return y == unfiled;
        return CompareNoCase(x, y) < 0;
    });
}

kv_gen::CCategoryRecord* CCategoryList::Add(const char* name) {
    TEntry entry;
    entry.owned = MakeRecord(name);
    // record points at the heap object that owned holds, so the pointer stays valid when the
    // vector moves the entry as it grows.
    entry.record = entry.owned.get();
    m_entries.push_back(std::move(entry));
    return m_entries.back().record;
}

kv_gen::CCategoryRecord* CCategoryList::Find(const char* name) const {
    for (const TEntry& entry : m_entries)
        if (entry.record->GetCategoryName() == name)
            return entry.record;
    return nullptr;
}

void CCategoryList::RemoveNamesIn(const kv_gen::CCategoryDB& db) {
    std::erase_if(m_entries, [&](const TEntry& entry) {
        return db.FindCategory(std::string(entry.record->GetCategoryName()).c_str()) != nullptr;
    });
}

void CCategoryList::WriteTo(kv_gen::CCategoryDB& db) {
    // The database's own records are about to go.
    for (TEntry& entry : m_entries) {
        // Only borrowed entries are copied, because an owned one survives the deletion below; each
        // copy takes a fresh id from the counter, not the database's id.
        if (!entry.owned) {
            entry.owned = MakeRecord(std::string(entry.record->GetCategoryName()).c_str());
            entry.record = entry.owned.get();
        }
    }
    const std::string unfiled = kv_gen::getUnfiledCategoryName();
    // The unfiled name leaves the list so that it is not added twice; it is written below under
    // its fixed id.
    std::erase_if(m_entries, [&](const TEntry& entry) {
        return std::string(entry.record->GetCategoryName()) == unfiled;
    });
    db.deleteAllCategories();
    db.AddNewCategory(kv_gen::kUnfiledCategoryId, unfiled.c_str(), nullptr);
    for (const TEntry& entry : m_entries) {
        // Names beyond the database's capacity are not written, and no error is reported.
        if (db.isFull())
            break;
        db.AddNewCategory(std::string(entry.record->GetCategoryName()).c_str(), nullptr);
    }
}
