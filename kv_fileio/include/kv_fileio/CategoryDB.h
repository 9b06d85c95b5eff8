#pragma once

#include "kv_fileio/CategoryIterator.h"
#include "kv_fileio/CategoryRecordset.h"
#include "kv_fileio/Database.h"

#include <cstdint>
#include <vector>

namespace kv_gen {

// The most non-empty categories of a list, the unfiled one included.
inline constexpr uint32_t kMaxCategoryAmount = 16;
// Id of the unfiled category; the others take ids kFirstCategoryId + 1 ..
// kLastCategoryId, the last id handed out starting at kFirstCategoryId.
inline constexpr uint32_t kUnfiledCategoryId = 0;
inline constexpr uint32_t kFirstCategoryId = 128;
inline constexpr uint32_t kLastCategoryId = 255;

// A user's category list, categories.dat. Written fresh it is:
//   0     10    information block, version 1
//   10    2     1 header slot
//   12    6     {1, 255}
//   18    255   conduit header slot
//   273   4     u32 last category id handed out
//   277   1     new-list flag (0 or 1); only in files of version 1 or more
//   278   ...   one CCategoryRecord per row
// Deleted categories stay as free slots (empty and deleted bits set) so that
// rows keep their places; an addition reuses the first free slot.
class KV_FILEIO_API CCategoryDB : public CDatabase {
public:
    static constexpr uint16_t kVersion = 1;

    // Version 1, last id 128, a new list, no records.
    CCategoryDB();
    ~CCategoryDB() override;

    // The version must not exceed 1, else CDBException "The db version is
    // newer than your application..." (error number 3).
    void CheckDbInfo() override;
    // Last id 128, a new list, and row 0 the unfiled category (id 0, the
    // unfiled name, now).
    void InitNewDatabase() override;
    // Always writes version 1.
    void WriteDbInfo() override;
    // The last id and (from version 1) the new-list byte; too few bytes throw
    // "File IO read error".
    void ReadExtraRows() override;
    void WriteExtraRows() override;
    void CreateRecordset() override;

    // A new category in the first free slot with a new id (or `id`); time
    // null means now. A free slot at row 16 or later throws CException "The
    // max amount of categories is 16" (error number 20), the categories
    // unchanged; no free id throws error number 18.
    CCategoryRecord* AddNewCategory(const char* name, const CTime* time);
    CCategoryRecord* AddNewCategory(uint32_t id, const char* name, const CTime* time);
    // Puts the category into `row`, adding free slots up to it; no limit check.
    CCategoryRecord* AddNewCategory(uint32_t id, const char* name, CTime time, uint32_t row);

    void DeleteCategory(CCategoryRecord* record, CTime time);
    // Back as new and changed, with a new id.
    void UndeleteCategory(CCategoryRecord* record, CTime time);
    void RenameCategory(CCategoryRecord* record, const char* name, CTime time);
    void SetCategoryID(CCategoryRecord* record, uint32_t id);
    uint32_t GetCategoryID(const CCategoryRecord* record) const;
    void GetCategoryName(const CCategoryRecord* record, _String& name) const;

    // The first non-empty record with exactly this name / id, or null.
    CCategoryRecord* FindCategory(const char* name) const;
    CCategoryRecord* FindCategory(uint32_t id) const;
    // Row of the first free slot; a free slot is appended when there is none.
    uint32_t FindFirstHole();
    // Appends free slots until `row` exists.
    void ResizeDB(uint32_t row);

    uint32_t GetCategoryCount() const;
    bool isFull() const { return GetCategoryCount() >= kMaxCategoryAmount; }
    uint32_t GetMaxCategoryAmount() const { return kMaxCategoryAmount; }
    // Destroys every record; last id back to 128.
    void deleteAllCategories();
    // Renumbers for a fresh synchronisation: the unfiled category 0, the
    // others 129, 130, ... in row order, without changed marks.
    void setDesktopCategoryIDs();

    CCategoryIterator GetIterator() const { return CCategoryIterator(this, 0); }
    CCategoryIterator End() const { return CCategoryIterator(this, RowCount()); }
    // The record in `row`, empty or not, or null.
    CCategoryRecord* GetByIndex(uint32_t row) const;
    CCategoryRecordset* GetCatRecordset() const {
        return static_cast<CCategoryRecordset*>(GetRecordset());
    }
    uint32_t RowCount() const { return GetRecordset()->getSize(); }

    bool isNew() const { return m_newList; }
    void setNewFlag(bool on) { m_newList = on; }
    uint32_t GetLastCategoryId() const { return m_lastCategoryId; }

    // The process-wide unfiled name (at most 31 characters).
    static void setUnfiledCategoryName(const char* name);
    static const char* getUnfiledCategoryName();

protected:
    // 129, 130, ... 255, then 128 and upwards again, skipping ids in use; a
    // search that runs past 255 throws CException "The KV did not find any
    // free category ID" (error number 18).
    uint32_t GetNewCategoryId();

    uint32_t m_lastCategoryId = kFirstCategoryId;
    bool m_newList = true;

private:
    CCategoryRecord* AddInFirstHole(const uint32_t* id, const char* name, const CTime* time);
};

// For every file of `folder` matching "*.<extension>", updateFileCategory
// (path, false, oldName, newName or the unfiled name when null). A file that
// cannot be processed is skipped; the paths of those files are returned.
KV_FILEIO_API std::vector<_String> updateCategory(const char* folder, const char* extension,
                                                  const char* oldName, const char* newName);

// Opens the outline exclusively and, when its category is `oldName` (exact
// case) or `force` is set, makes it `newName`, marking the category and the
// outline changed. True when the file was processed (matched or not); false,
// the file unchanged, when it is missing, in use, not an outline or corrupt.
KV_FILEIO_API bool updateFileCategory(const char* path, bool force, const char* oldName,
                                      const char* newName);

} // namespace kv_gen
