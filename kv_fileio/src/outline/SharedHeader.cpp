/*
 * Keeps an outline's header fields: outline-changed, synchronized and private flags, a category
 * name, a match name, numbering bytes and a numbering divider. Several of these fields carry
 * changed bits. The constructor sets defaults, marking the outline changed and filing it under the
 * current unfiled category name. CreateNewFields adds any of private, numbering, divider and match
 * name missing from a stored header. SetCategoryName couples the category to the outline-changed
 * flag.
 */
#include "kv_fileio/SharedHeader.h"

#include "kv_fileio/UnfiledCategory.h"

namespace kv_gen {
namespace {
constexpr uint32_t kOutlineChangedTag = 3;
constexpr uint32_t kSynchronizedTag = 4;
constexpr uint32_t kPrivateTag = 5;
constexpr uint32_t kNumberingTag = 8;
constexpr uint32_t kDividerTag = 9;
constexpr uint32_t kCategoryString = 1;
constexpr uint32_t kMatchNameString = 2;
} // namespace

// A new header starts changed and not synchronized; numbering and divider are written only by
// CreateNewFields.
CSharedHeader::CSharedHeader() {
    CTaggedDataManager& tags = getTaggedDataManager();
    CheckTag(setTaggedValue<uint8_t>(tags, kOutlineChangedTag, 1));
    CheckTag(setTaggedValue<uint8_t>(tags, kSynchronizedTag, 0));
    CheckTag(setTaggedValue<uint8_t>(tags, kPrivateTag, 0));
    CheckTag(tags.setString(kCategoryString, getUnfiledCategoryName()));
    CheckTag(tags.setString(kMatchNameString, ""));
}

// Each field is written only when absent, so stored values survive; numbering defaults to zero
// bytes, the divider to 0.
void CSharedHeader::CreateNewFields() {
    CTaggedDataManager& tags = getTaggedDataManager();
    if (!hasTag(kPrivateTag))
        CheckTag(setTaggedValue<uint8_t>(tags, kPrivateTag, 0));
    if (!hasTag(kNumberingTag))
        setNumbering(Numbering{});
    if (!hasTag(kDividerTag))
        CheckTag(setTaggedValue<uint16_t>(tags, kDividerTag, 0));
    if (!hasStringTag(kMatchNameString))
        CheckTag(tags.setString(kMatchNameString, ""));
}

void CSharedHeader::SetCategoryName(const char* name) {
    // The old name is read before the write. Setting "Work" over "Work" stores it again but leaves
    // outline-changed as it was, while "Home" over "Work" sets it.
    bool differs = GetCategoryName() != _String(name);
    CheckTag(getTaggedDataManager().setString(kCategoryString, name));
    if (differs)
        SetOutlineChanged(true);
}

_String CSharedHeader::GetCategoryName() const {
    _String name;
    CheckTag(getTaggedDataManager().getString(kCategoryString, name));
    return name;
}

void CSharedHeader::SetCategoryChanged(bool changed) {
    CheckTag(getTaggedDataManager().setStringTagChanged(kCategoryString, changed));
}

bool CSharedHeader::GetCategoryChanged() const {
    bool changed = false;
    CheckTag(getTaggedDataManager().getStringTagChanged(kCategoryString, changed));
    return changed;
}

void CSharedHeader::SetOutlineChanged(bool changed) {
    // Kept as one byte, 1 or 0; any nonzero stored byte reads back as true.
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kOutlineChangedTag, changed));
}

bool CSharedHeader::GetOutlineChanged() const {
    uint8_t value = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kOutlineChangedTag, value));
    return value != 0;
}

void CSharedHeader::SetSynchronized(bool synchronized) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kSynchronizedTag, synchronized));
}

bool CSharedHeader::GetSynchronized() const {
    uint8_t value = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kSynchronizedTag, value));
    return value != 0;
}

void CSharedHeader::SetPrivate(bool isPrivate) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kPrivateTag, isPrivate));
}

bool CSharedHeader::GetPrivate() const {
    uint8_t value = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kPrivateTag, value));
    return value != 0;
}

void CSharedHeader::SetPrivateTagChanged(bool changed) {
    CheckTag(getTaggedDataManager().setTagChanged(kPrivateTag, changed));
}

bool CSharedHeader::GetPrivateTagChanged() const {
    bool changed = false;
    CheckTag(getTaggedDataManager().getTagChanged(kPrivateTag, changed));
    return changed;
}

// Writes exactly kNumberingLevels bytes starting at the array's data.
void CSharedHeader::setNumbering(const Numbering& numbering) {
    CheckTag(getTaggedDataManager().setData(kNumberingTag, numbering.data(), kNumberingLevels));
}

CSharedHeader::Numbering CSharedHeader::getNumbering() const {
    // Starts zeroed, and size gives getData room for kNumberingLevels bytes; a failed read raises.
    Numbering numbering{};
    uint32_t size = kNumberingLevels;
    CheckTag(getTaggedDataManager().getData(kNumberingTag, numbering.data(), size));
    return numbering;
}

void CSharedHeader::setNumberingChanged(bool changed) {
    CheckTag(getTaggedDataManager().setTagChanged(kNumberingTag, changed));
}

bool CSharedHeader::getNumberingChanged() const {
    bool changed = false;
    CheckTag(getTaggedDataManager().getTagChanged(kNumberingTag, changed));
    return changed;
}

void CSharedHeader::setNumberingDivider(uint16_t divider) {
    CheckTag(setTaggedValue<uint16_t>(getTaggedDataManager(), kDividerTag, divider));
}

uint16_t CSharedHeader::getNumberingDivider() const {
    uint16_t divider = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kDividerTag, divider));
    return divider;
}

void CSharedHeader::setNumberingDividerChanged(bool changed) {
    CheckTag(getTaggedDataManager().setTagChanged(kDividerTag, changed));
}

bool CSharedHeader::getNumberingDividerChanged() const {
    bool changed = false;
    CheckTag(getTaggedDataManager().getTagChanged(kDividerTag, changed));
    return changed;
}

void CSharedHeader::SetPalmMatchName(const char* name) {
    CheckTag(getTaggedDataManager().setString(kMatchNameString, name));
}

_String CSharedHeader::GetPalmMatchName() const {
    _String name;
    CheckTag(getTaggedDataManager().getString(kMatchNameString, name));
    return name;
}

} // namespace kv_gen
