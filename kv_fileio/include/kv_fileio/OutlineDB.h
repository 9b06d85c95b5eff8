#pragma once

#include "kv_fileio/Database.h"
#include "kv_fileio/DeletedItems.h"
#include "kv_fileio/OutlineRecordset.h"
#include "kv_fileio/PrivateOutlineHeader.h"
#include "kv_fileio/SharedHeader.h"
#include "kv_fileio/WindowTypes.h"

#include <cstdint>

namespace kv_gen {

// The font a new outline gets unless the user chose another: "Arial", height
// 16, output precision 4, quality 2, pitch and family 0x22, all else 0.
KV_FILEIO_API LOGFONTA DefaultOutlineFont();
// Its colour: the window-text colour, black.
inline constexpr uint32_t kDefaultOutlineColor = 0x000000;

// An outline (.kvo) or template (.kvt) file. Written fresh it is:
//   0     10    information block, version 0
//   10    2     3 header slots
//   12    18    {1, 255} {2, 512} {3, 512}
//   30    255   conduit header slot
//   285   512   shared header slot (CSharedHeader)
//   797   512   private header slot (CPrivateOutlineHeader)
//   1309  4+4n  deleted item ids: count n, then the ids
//   ...         one COutlineRecord per item, in display order
// so an outline without items is 1313 bytes.
class KV_FILEIO_API COutlineDB : public CDatabase {
public:
    static constexpr uint16_t kVersion = 0;
    static constexpr uint32_t kEmptyFileSize = 1313;

    COutlineDB();
    ~COutlineDB() override;

    // Opens as CDatabase does. A file whose slots are smaller than ours is
    // first upgraded: rewritten with our slot sizes as a complete new file
    // put in place of the old one, then opened as asked. Only a file that
    // reads whole (CheckReadable) is rewritten, and the new content must read
    // back as the same outline (CheckImage) before it replaces the file; any
    // failure leaves the file byte for byte as it was.
    int Open(const char* name, unsigned flags) override;
    // Opens for reading only, writers shut out as for a load, and never
    // writes: a file with smaller slots than ours is read as it stands.
    int OpenForInspection(const char* name);

    // Walks the shared and private headers and every record to the end of
    // their tagged data and reads every field a load reads; throws the first
    // error. A database read from a file that passes reads whole.
    void CheckReadable() const;
    // Its two halves.
    void CheckHeadersReadable() const;
    static void CheckRecordReadable(const COutlineRecord& record);
    // Reads `image` as an outline file and throws "File IO write error"
    // unless it holds this database's header table, registered headers,
    // deleted ids and records byte for byte, and reads whole. For a database
    // read from a file, every registered header the file holds must have
    // been read.
    void CheckImage(const unsigned char* image, uint32_t size) const;
    // The version must be 0, else CDBException "The db version is newer than
    // your application..." (error number 3).
    void CheckDbInfo() override;
    // The deleted-item list; its count is checked against the bytes there.
    void ReadExtraRows() override;
    void WriteExtraRows() override;
    void CreateRecordset() override;
    // The headers of a new outline: those of a new database, the given font
    // and colour, numbering off at every level and no divider.
    void InitNewOutline(const LOGFONTA& font = DefaultOutlineFont(),
                        uint32_t color = kDefaultOutlineColor);

    bool ReadSharedHeader() { return ReadHeader(CSharedHeader::kHeaderId); }
    void WriteSharedHeader() { WriteHeader(CSharedHeader::kHeaderId); }
    bool ReadPrivateHeader() { return ReadHeader(CPrivateOutlineHeader::kHeaderId); }
    void WritePrivateHeader() { WriteHeader(CPrivateOutlineHeader::kHeaderId); }

    COutlineRecordset* GetOutlineRecordset() const {
        return static_cast<COutlineRecordset*>(GetRecordset());
    }
    COutlineRecord* getOutlineRecord(uint32_t i) const {
        return static_cast<COutlineRecord*>(getRecord(i));
    }

    // Shared header.
    void SetCategoryName(const char* name) { Shared().SetCategoryName(name); }
    _String GetCategoryName() const { return Shared().GetCategoryName(); }
    void SetCategoryChanged(bool on) { Shared().SetCategoryChanged(on); }
    bool GetCategoryChanged() const { return Shared().GetCategoryChanged(); }
    void SetOutlineChanged(bool on) { Shared().SetOutlineChanged(on); }
    bool GetOutlineChanged() const { return Shared().GetOutlineChanged(); }
    void SetPrivate(bool on) { Shared().SetPrivate(on); }
    bool GetPrivate() const { return Shared().GetPrivate(); }
    void SetPrivateTagChanged(bool on) { Shared().SetPrivateTagChanged(on); }
    bool GetPrivateTagChanged() const { return Shared().GetPrivateTagChanged(); }
    void SetSynchronized(bool on) { Shared().SetSynchronized(on); }
    bool GetSynchronized() const { return Shared().GetSynchronized(); }
    void setNumbering(const CSharedHeader::Numbering& n) { Shared().setNumbering(n); }
    CSharedHeader::Numbering getNumbering() const { return Shared().getNumbering(); }
    void setNumberingChanged(bool on) { Shared().setNumberingChanged(on); }
    bool getNumberingChanged() const { return Shared().getNumberingChanged(); }
    void setNumberingDivider(uint16_t d) { Shared().setNumberingDivider(d); }
    uint16_t getNumberingDivider() const { return Shared().getNumberingDivider(); }
    void setNumberingDividerChanged(bool on) { Shared().setNumberingDividerChanged(on); }
    bool getNumberingDividerChanged() const { return Shared().getNumberingDividerChanged(); }

    // Private header.
    void SetOutlineTitle(const char* title) { Private().SetOutlineTitle(title); }
    _String GetOutlineTitle() const { return Private().GetOutlineTitle(); }
    void SetShowCheckedItems(uint8_t mode) { Private().SetShowCheckedItems(mode); }
    uint8_t GetShowCheckedItems() const { return Private().GetShowCheckedItems(); }
    void setCheckedItemsChanged(bool on) { Private().setCheckedItemsChanged(on); }
    bool ShowCheckedItemsChanged() const { return Private().ShowCheckedItemsChanged(); }
    void SetSelectedIndex(uint32_t i) { Private().SetSelectedIndex(i); }
    uint32_t GetSelectedIndex() const { return Private().GetSelectedIndex(); }
    void SetTopIndex(uint32_t i) { Private().SetTopIndex(i); }
    uint32_t GetTopIndex() const { return Private().GetTopIndex(); }
    void SetShowHeadingsMode(uint8_t mode) { Private().SetShowHeadingsMode(mode); }
    uint8_t GetShowHeadingsMode() const { return Private().GetShowHeadingsMode(); }
    // The first 28 bytes of the font are stored with the face name and colour.
    void SetOutlineFont(const LOGFONTA& font, uint32_t color);
    // The colour is 0 when the file holds none.
    void GetOutlineFont(LOGFONTA& font, uint32_t& color) const;
    void SetOutlineWindowPos(const WINDOWPLACEMENT& placement);
    // The placement's length is 44.
    void GetOutlineWindowPos(WINDOWPLACEMENT& placement) const;

    // Equal category names (case-sensitive), private flags, numbering and
    // dividers / equal show-checked modes and titles.
    bool compareSharedHeader(const COutlineDB& other) const;
    bool comparePrivateHeader(const COutlineDB& other) const;
    void copySharedHeader(const COutlineDB& other) { Shared() = other.Shared(); }
    void copyPrivateHeader(const COutlineDB& other) { Private() = other.Private(); }

    // Removes and destroys the record; its id is not remembered.
    void Delete(CDBRecord* record);
    void AddDeletedId(uint32_t id) { m_deletedItems.Add(id); }
    void removeDeletedId(uint32_t id) { m_deletedItems.removeId(id); }
    bool IsDeleted(uint32_t id) const { return m_deletedItems.IsDeleted(id); }
    bool IsDeleted(const COutlineRecord& record) const { return IsDeleted(record.GetId()); }
    CDeletedItems& GetDeletedItems() { return m_deletedItems; }
    const CDeletedItems& GetDeletedItems() const { return m_deletedItems; }
    // Empties the deleted list, then destroys every record, remembering the
    // nonzero ids when asked.
    void DeleteAll(bool remember);

protected:
    CSharedHeader* GetSharedHeaderPtr() const { return m_shared; }
    CPrivateOutlineHeader* GetPrivateOutlineHeaderPtr() const { return m_private; }

private:
    // Rewrites a file with smaller slots than ours; see Open.
    void Upgrade(const char* name);
    CSharedHeader& Shared() const { return *m_shared; }
    CPrivateOutlineHeader& Private() const { return *m_private; }

    CDeletedItems m_deletedItems;
    CSharedHeader* m_shared;          // owned by the header manager
    CPrivateOutlineHeader* m_private; // owned by the header manager
};

} // namespace kv_gen
