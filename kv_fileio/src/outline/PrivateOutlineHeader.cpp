/*
 * Stores an outline's private view settings in a tagged header: which checked items show, the
 * selected and top indexes, a window position, font information and colour, a headings mode, a
 * font name and a title. The constructor writes a default for every field. CreateNewFields adds
 * the headings mode to a stored header lacking it, so the getters, which raise through CheckTag on
 * a failed read, find their field. Window position and font information are fixed-size layouts
 * turned to and from bytes by their own ToBytes and FromBytes.
 */
#include "kv_fileio/PrivateOutlineHeader.h"

namespace kv_gen {
namespace {
constexpr uint32_t kShowCheckedTag = 1;
constexpr uint32_t kSelectedIndexTag = 2;
constexpr uint32_t kTopIndexTag = 3;
constexpr uint32_t kWindowPosTag = 4;
constexpr uint32_t kFontTag = 5;
constexpr uint32_t kFontColorTag = 6;
constexpr uint32_t kShowHeadingsTag = 7;
// String numbers are counted apart from tag ids, so 1 and 2 here do not clash with kShowCheckedTag
// and kSelectedIndexTag.
constexpr uint32_t kFontNameString = 1;
constexpr uint32_t kTitleString = 2;

// A fixed-size field; a stored one of another size is corrupt for this use.
template <typename Layout> Layout ReadLayout(const CTaggedDataManager& tags, uint32_t id) {
    // The buffer starts zeroed and size passes its room in bytes to getData; a failed read raises
    // before FromBytes runs.
    uint8_t bytes[Layout::kSize] = {};
    uint32_t size = Layout::kSize;
    CheckTag(tags.getData(id, bytes, size));
    return Layout::FromBytes(bytes);
}
} // namespace

// Defaults: checked items shown (1), both indexes 0, zeroed window and font layouts, colour 0, all
// headings shown, an empty font name and the title "Untitled".
CPrivateOutlineHeader::CPrivateOutlineHeader() {
    CTaggedDataManager& tags = getTaggedDataManager();
    CheckTag(setTaggedValue<uint8_t>(tags, kShowCheckedTag, 1));
    CheckTag(setTaggedValue<uint32_t>(tags, kSelectedIndexTag, 0));
    CheckTag(setTaggedValue<uint32_t>(tags, kTopIndexTag, 0));
    SetStoredWndPos(TStoredWindowPos{});
    SetStoredFontInfo(TStoredFontInfo{});
    CheckTag(setTaggedValue<uint32_t>(tags, kFontColorTag, 0));
    CheckTag(setTaggedValue<uint8_t>(tags, kShowHeadingsTag, kShowAllHeadings));
    CheckTag(tags.setString(kFontNameString, ""));
    CheckTag(tags.setString(kTitleString, "Untitled"));
}

// An existing headings mode is left as stored, and no other field is added here.
void CPrivateOutlineHeader::CreateNewFields() {
    if (!hasTag(kShowHeadingsTag))
        SetShowHeadingsMode(kShowAllHeadings);
}

void CPrivateOutlineHeader::SetShowCheckedItems(uint8_t mode) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kShowCheckedTag, mode));
}

uint8_t CPrivateOutlineHeader::GetShowCheckedItems() const {
    uint8_t mode = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kShowCheckedTag, mode));
    return mode;
}

// Sets only the show-checked changed bit; the mode itself is untouched.
void CPrivateOutlineHeader::setCheckedItemsChanged(bool changed) {
    CheckTag(getTaggedDataManager().setTagChanged(kShowCheckedTag, changed));
}

bool CPrivateOutlineHeader::ShowCheckedItemsChanged() const {
    bool changed = false;
    CheckTag(getTaggedDataManager().getTagChanged(kShowCheckedTag, changed));
    return changed;
}

void CPrivateOutlineHeader::SetSelectedIndex(uint32_t index) {
    CheckTag(setTaggedValue<uint32_t>(getTaggedDataManager(), kSelectedIndexTag, index));
}

uint32_t CPrivateOutlineHeader::GetSelectedIndex() const {
    uint32_t index = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kSelectedIndexTag, index));
    return index;
}

void CPrivateOutlineHeader::SetTopIndex(uint32_t index) {
    CheckTag(setTaggedValue<uint32_t>(getTaggedDataManager(), kTopIndexTag, index));
}

uint32_t CPrivateOutlineHeader::GetTopIndex() const {
    uint32_t index = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kTopIndexTag, index));
    return index;
}

// Writes exactly kSize bytes, the size that ReadLayout reads back.
void CPrivateOutlineHeader::SetStoredWndPos(const TStoredWindowPos& pos) {
    auto bytes = pos.ToBytes();
    CheckTag(getTaggedDataManager().setData(kWindowPosTag, bytes.data(), TStoredWindowPos::kSize));
}

TStoredWindowPos CPrivateOutlineHeader::GetStoredWndPos() const {
    return ReadLayout<TStoredWindowPos>(getTaggedDataManager(), kWindowPosTag);
}

void CPrivateOutlineHeader::SetStoredFontInfo(const TStoredFontInfo& font) {
    auto bytes = font.ToBytes();
    CheckTag(getTaggedDataManager().setData(kFontTag, bytes.data(), TStoredFontInfo::kSize));
}

TStoredFontInfo CPrivateOutlineHeader::GetStoredFontInfo() const {
    return ReadLayout<TStoredFontInfo>(getTaggedDataManager(), kFontTag);
}

void CPrivateOutlineHeader::SetFontColor(uint32_t color) {
    CheckTag(setTaggedValue<uint32_t>(getTaggedDataManager(), kFontColorTag, color));
}

uint32_t CPrivateOutlineHeader::GetFontColor() const {
    uint32_t color = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kFontColorTag, color));
    return color;
}

void CPrivateOutlineHeader::SetShowHeadingsMode(uint8_t mode) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kShowHeadingsTag, mode));
}

uint8_t CPrivateOutlineHeader::GetShowHeadingsMode() const {
    uint8_t mode = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kShowHeadingsTag, mode));
    return mode;
}

void CPrivateOutlineHeader::SetFontName(const char* name) {
    CheckTag(getTaggedDataManager().setString(kFontNameString, name));
}

_String CPrivateOutlineHeader::GetFontName() const {
    _String name;
    CheckTag(getTaggedDataManager().getString(kFontNameString, name));
    return name;
}

void CPrivateOutlineHeader::SetOutlineTitle(const char* title) {
    CheckTag(getTaggedDataManager().setString(kTitleString, title));
}

_String CPrivateOutlineHeader::GetOutlineTitle() const {
    _String title;
    CheckTag(getTaggedDataManager().getString(kTitleString, title));
    return title;
}

} // namespace kv_gen
