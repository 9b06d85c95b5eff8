#pragma once

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/CategoryRecord.h"

#include <memory>
#include <string>
#include <vector>

// A small list of categories: records borrowed from a category database, or
// owned ones made for names found in outline files. The program keeps one,
// the names used by desktop outlines that the user's database lacks.
class CCategoryList {
public:
    CCategoryList() = default;
    ~CCategoryList();
    CCategoryList(const CCategoryList&) = delete;
    CCategoryList& operator=(const CCategoryList&) = delete;

    void Clear();
    // Appends borrowed records of every category of `db`, in database order.
    void FillFrom(const kv_gen::CCategoryDB& db);
    // By name ignoring case; the unfiled category's name always last.
    void Sort();
    // A new owned record; its id comes from a process-wide counter from 1.
    kv_gen::CCategoryRecord* Add(const char* name);
    // The entry with exactly this name (byte for byte), or null.
    kv_gen::CCategoryRecord* Find(const char* name) const;
    // Takes out every entry whose name `db` holds.
    void RemoveNamesIn(const kv_gen::CCategoryDB& db);
    // Rebuilds `db` from the list: borrowed entries become owned copies of
    // their names, the unfiled name leaves the list, every category of `db`
    // is deleted, the unfiled category comes first, then the list's names in
    // order until `db` is full.
    void WriteTo(kv_gen::CCategoryDB& db);

    size_t GetSize() const { return m_entries.size(); }
    std::string GetName(size_t i) const;
    bool IsOwned(size_t i) const { return m_entries[i].owned != nullptr; }

private:
    struct TEntry {
        kv_gen::CCategoryRecord* record = nullptr;
        std::unique_ptr<kv_gen::CCategoryRecord> owned; // null when borrowed
    };
    static std::unique_ptr<kv_gen::CCategoryRecord> MakeRecord(const char* name);

    std::vector<TEntry> m_entries;
};
