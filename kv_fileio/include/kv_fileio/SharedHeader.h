#pragma once

#include "kv_fileio/TaggedDataHeader.h"

#include <array>
#include <cstdint>

namespace kv_gen {

// What an outline shares with its copy on the handheld (header id 2, a
// 512-byte slot). Tags:
//   3        u8     outline changed since the last synchronisation
//   4        u8     synchronized with the handheld
//   5        u8     private on the handheld
//   8        10     numbering scheme byte per level 0..9
//   9        u16    numbering divider
//   0x10001  text   category name
//   0x10002  text   handheld match name (carried, never changed here)
// Getters and setters throw "Data class not found error" for a missing tag
// and "Data corruption error" for a corrupt block.
class KV_FILEIO_API CSharedHeader : public CTaggedDataHeader {
public:
    static constexpr uint32_t kHeaderId = 2;
    static constexpr uint32_t kSlotSize = 512;
    static constexpr uint32_t kNumberingLevels = 10;
    using Numbering = std::array<uint8_t, kNumberingLevels>;

    // Outline changed, not synchronized, not private, the unfiled category,
    // an empty match name.
    CSharedHeader();
    // Adds private 0, numbering zeros, divider 0 and an empty match name when
    // the file lacks them.
    void CreateNewFields() override;

    // Also sets outline changed when the stored name actually changes.
    void SetCategoryName(const char* name);
    _String GetCategoryName() const;
    void SetCategoryChanged(bool changed);
    bool GetCategoryChanged() const;
    void SetOutlineChanged(bool changed);
    bool GetOutlineChanged() const;
    void SetSynchronized(bool synchronized);
    bool GetSynchronized() const;
    void SetPrivate(bool isPrivate);
    bool GetPrivate() const;
    void SetPrivateTagChanged(bool changed);
    bool GetPrivateTagChanged() const;
    void setNumbering(const Numbering& numbering);
    Numbering getNumbering() const;
    void setNumberingChanged(bool changed);
    bool getNumberingChanged() const;
    void setNumberingDivider(uint16_t divider);
    uint16_t getNumberingDivider() const;
    void setNumberingDividerChanged(bool changed);
    bool getNumberingDividerChanged() const;
    void SetPalmMatchName(const char* name);
    _String GetPalmMatchName() const;
};

} // namespace kv_gen
