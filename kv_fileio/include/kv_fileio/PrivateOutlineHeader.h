#pragma once

#include "kv_fileio/StoredLayouts.h"
#include "kv_fileio/TaggedDataHeader.h"

#include <cstdint>

namespace kv_gen {

// Desktop-only view settings of an outline (header id 3, a 512-byte slot).
// Tags:
//   1        u8     show-checked-items mode (0, 1 or 2)
//   2        u32    selected index (display line of the caret)
//   3        u32    top index (display line at the top of the view)
//   4        40     window position, TStoredWindowPos
//   5        28     font, TStoredFontInfo
//   6        u32    font colour
//   7        u8     show-headings mode: 0..9 deepest level shown, 10 all
//   0x10001  text   font face name
//   0x10002  text   outline title
// Accessors throw as those of CSharedHeader.
class KV_FILEIO_API CPrivateOutlineHeader : public CTaggedDataHeader {
public:
    static constexpr uint32_t kHeaderId = 3;
    static constexpr uint32_t kSlotSize = 512;
    static constexpr uint8_t kShowAllHeadings = 10;

    CPrivateOutlineHeader();
    // Adds show-headings mode 10 when the file lacks it.
    void CreateNewFields() override;

    void SetShowCheckedItems(uint8_t mode);
    uint8_t GetShowCheckedItems() const;
    void setCheckedItemsChanged(bool changed);
    bool ShowCheckedItemsChanged() const;
    void SetSelectedIndex(uint32_t index);
    uint32_t GetSelectedIndex() const;
    void SetTopIndex(uint32_t index);
    uint32_t GetTopIndex() const;
    void SetStoredWndPos(const TStoredWindowPos& pos);
    TStoredWindowPos GetStoredWndPos() const;
    void SetStoredFontInfo(const TStoredFontInfo& font);
    TStoredFontInfo GetStoredFontInfo() const;
    void SetFontColor(uint32_t color);
    uint32_t GetFontColor() const;
    bool HasFontColor() const { return hasTag(6); }
    void SetShowHeadingsMode(uint8_t mode);
    uint8_t GetShowHeadingsMode() const;
    void SetFontName(const char* name);
    _String GetFontName() const;
    void SetOutlineTitle(const char* title);
    _String GetOutlineTitle() const;
};

} // namespace kv_gen
