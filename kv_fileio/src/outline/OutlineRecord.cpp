/*
 * Keeps one outline item in a tagged record: an id, an indent byte, expanded and checked flags,
 * text and note strings, and an optional drawing, each under its own tag. Every access goes
 * through CheckTag, which raises an error for a failed code. String fields are also reached raw at
 * kStringTagIDCode plus their string number, so ReadText, CheckTextReadable, GetPlainText and
 * SameTextBytes can inspect bytes and flags directly. On a save, UpdateChangedFields compares
 * against the stored record to set each field's changed bit, and updateRecordChanged then folds
 * those bits into the record's changed state.
 */
#include "kv_fileio/OutlineRecord.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/InternalFormat.h"

#include <algorithm>
#include <cstring>

namespace kv_gen {
namespace {
// Width and height sit at offsets 1 and 5 of a stored drawing.
constexpr uint32_t kDrawingWidthOffset = 1;
constexpr uint32_t kDrawingHeightOffset = 5;
// One past the height's last byte, so a drawing needs at least 9 bytes for both values to be read.
constexpr uint32_t kDrawingSizeEnd = 9;

uint8_t GetByte(const CTaggedDataManager& tags, uint32_t id) {
    uint8_t value = 0;
    CheckTag(getTaggedValue(tags, id, value));
    return value;
}
} // namespace

// The empty note written here creates the note tag, so a fresh record reports HasNote as true.
void COutlineRecord::Init() {
    SetId(0);
    SetIndent(0);
    SetText("");
    SetNote("");
    SetExpanded(true);
    SetChecked(false);
}

void COutlineRecord::SetId(uint32_t id) {
    CheckTag(setTaggedValue<uint32_t>(getTaggedDataManager(), kIdTag, id));
}

uint32_t COutlineRecord::GetId() const {
    uint32_t id = 0;
    CheckTag(getTaggedValue(getTaggedDataManager(), kIdTag, id));
    return id;
}

void COutlineRecord::SetIndent(uint8_t level) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kIndentTag, level));
}

uint8_t COutlineRecord::GetIndent() const { return GetByte(getTaggedDataManager(), kIndentTag); }

void COutlineRecord::SetText(const char* text) {
    CheckTag(getTaggedDataManager().setString(kTextString, text));
}

_String COutlineRecord::GetText() const { return ReadText(kTextString); }

void COutlineRecord::SetNote(const char* note) {
    CheckTag(getTaggedDataManager().setString(kNoteString, note));
}

_String COutlineRecord::GetNote() const { return ReadText(kNoteString); }

// Unicode text goes through getString. Other text is read from the raw field: size 0 gives an
// empty string, a last byte other than zero is corrupt, and the terminator is dropped. For
// example, the stored bytes "ab", 0, "cd", 0 (size 6) give "ab cd".
_String COutlineRecord::ReadText(uint32_t n) const {
    const CTaggedDataManager& tags = getTaggedDataManager();
    TTagHeader header;
    const unsigned char* data = nullptr;
    if (long code = tags.getField(kStringTagIDCode + n, header, data); code != kTagOk)
        CheckTag(code);
    if ((header.flags & kTagFlagUnicode) != 0) {
        _String text;
        CheckTag(tags.getString(n, text));
        return text;
    }
    if (header.size == 0)
        return _String();
    if (data[header.size - 1] != 0)
        CheckTag(kTagCorrupt);
    // The whole text: a terminator inside it (from the other side) reads as a
    // space, so that the words after it are kept.
    _String text(reinterpret_cast<const char*>(data), header.size - 1);
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

// Raises the same errors as ReadText but builds no string for non-Unicode text; an empty field
// passes.
void COutlineRecord::CheckTextReadable(uint32_t n) const {
    TTagHeader header;
    const unsigned char* data = nullptr;
    if (long code = getTaggedDataManager().getField(kStringTagIDCode + n, header, data);
        code != kTagOk)
        CheckTag(code);
    if ((header.flags & kTagFlagUnicode) != 0)
        ReadText(n); // decoded to be checked
    else if (header.size > 0 && data[header.size - 1] != 0)
        CheckTag(kTagCorrupt);
}

// Borrows the stored bytes, without the terminator and without copying, only for the simplest
// field form: version 0, no flag but changed, non-empty, terminated, zero reserved bytes and no
// zero byte inside. Any other case, including a failed lookup, returns false and leaves bytes
// untouched. The reserved bytes are read from the header lying just before data.
bool COutlineRecord::GetPlainText(uint32_t n, std::string_view& bytes) const {
    TTagHeader header;
    const unsigned char* data = nullptr;
    if (getTaggedDataManager().getField(kStringTagIDCode + n, header, data) != kTagOk ||
        header.version != 0 || (header.flags & ~kTagFlagChanged) != 0 || header.size == 0 ||
        data[header.size - 1] != 0)
        return false;
    // The reserved bytes sit at offsets 4 to 6 of the 15-byte header.
    const unsigned char* reserved = data - kTagHeaderSize + 4;
    if (reserved[0] != 0 || reserved[1] != 0 || reserved[2] != 0)
        return false;
    const auto* text = reinterpret_cast<const char*>(data);
    // A zero inside would read as a space through ReadText, so the raw bytes would not match the
    // text.
    if (std::memchr(text, 0, header.size - 1) != nullptr)
        return false;
    bytes = std::string_view(text, header.size - 1);
    return true;
}

// True when both records hold the same bytes for a text field: the common
// case on a save, decided without building strings.
bool COutlineRecord::SameTextBytes(const COutlineRecord& other, uint32_t n) const {
    // A missing field on either side gives false rather than an error; two empty fields compare
    // equal.
    TTagHeader mine, theirs;
    const unsigned char* a = nullptr;
    const unsigned char* b = nullptr;
    return getTaggedDataManager().getField(kStringTagIDCode + n, mine, a) == kTagOk &&
           other.getTaggedDataManager().getField(kStringTagIDCode + n, theirs, b) == kTagOk &&
           mine.size == theirs.size && ((mine.flags ^ theirs.flags) & kTagFlagUnicode) == 0 &&
           std::memcmp(a, b, mine.size) == 0;
}

void COutlineRecord::SetExpanded(bool expanded) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kExpandedTag, expanded ? 1 : 0));
}

bool COutlineRecord::GetExpanded() const { return GetByte(getTaggedDataManager(), kExpandedTag) != 0; }

void COutlineRecord::SetChecked(bool checked) {
    CheckTag(setTaggedValue<uint8_t>(getTaggedDataManager(), kCheckedTag, checked ? 1 : 0));
}

bool COutlineRecord::GetChecked() const { return GetByte(getTaggedDataManager(), kCheckedTag) != 0; }

void COutlineRecord::DeleteText() {
    CheckTag(getTaggedDataManager().deleteStringData(kTextString));
    resize();
}

void COutlineRecord::DeleteNote() {
    CheckTag(getTaggedDataManager().deleteStringData(kNoteString));
    resize();
}

void COutlineRecord::DeleteBitmap() {
    CheckTag(getTaggedDataManager().deleteData(kDrawingTag));
    resize();
}

bool COutlineRecord::HasNote() const {
    bool has = false;
    CheckTag(getTaggedDataManager().hasStringTag(kNoteString, has));
    return has;
}

bool COutlineRecord::HasDrawing() const {
    bool has = false;
    CheckTag(getTaggedDataManager().hasTag(kDrawingTag, has));
    return has;
}

// A drawing that fails to convert leaves any stored drawing in place.
void COutlineRecord::SetDrawing(HMEMBLOCK& dib) {
    HMEMBLOCK converted = ConvertDibToInternalFormat(dib);
    if (converted.IsNull())
        return;
    long code = getTaggedDataManager().setData(kDrawingTag, converted.Data(),
                                               static_cast<uint32_t>(converted.Size()));
    converted.Reset(); // freed before an error is raised
    CheckTag(code);
}

// A missing drawing, a zero size, a failed allocation or a failed read each give an empty block;
// only a failing size lookup raises.
HMEMBLOCK COutlineRecord::GetDrawing() const {
    if (!HasDrawing())
        return HMEMBLOCK();
    uint32_t size = 0;
    CheckTag(getTaggedDataManager().getTagDataSize(kDrawingTag, size));
    if (size == 0)
        return HMEMBLOCK();
    HMEMBLOCK stored = MemAlloc(size);
    if (stored.IsNull())
        return HMEMBLOCK();
    if (getTaggedDataManager().getData(kDrawingTag, stored.Data(), size) != kTagOk)
        return HMEMBLOCK();
    return ConvertInternalFormatToDib(stored);
}

// Little-endian 32-bit values are read in place; both stay 0 without a drawing or when it is
// shorter than 9 bytes, e.g. 8 bytes.
void COutlineRecord::GetDrawingSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    if (!HasDrawing())
        return;
    const unsigned char* data = getTaggedDataManager().getDataPtr(kDrawingTag);
    uint32_t size = 0;
    CheckTag(getTaggedDataManager().getTagDataSize(kDrawingTag, size));
    if (data == nullptr || size < kDrawingSizeEnd)
        return; // too short to say; the drawing will not load either
    width = LoadLE<int32_t>(data + kDrawingWidthOffset);
    height = LoadLE<int32_t>(data + kDrawingHeightOffset);
}

bool COutlineRecord::TagChanged(uint32_t id) const {
    bool changed = false;
    CheckTag(getTaggedDataManager().getTagChanged(id, changed));
    return changed;
}

// Sets the changed bits of indent, text, note, expanded and checked; the drawing's bit is not
// touched here.
void COutlineRecord::UpdateChangedFields(const COutlineRecord& stored) {
    CTaggedDataManager& tags = getTaggedDataManager();
    // Most records of a save are exactly as stored: every field equal, so
    // every bit clear, found with one comparison instead of a walk per field.
    if (GetRecSize() == stored.GetRecSize() && GetRecSize() > 0 &&
        std::memcmp(GetRawDataPtr(), stored.GetRawDataPtr(), GetRecSize()) == 0 && HasNote()) {
        // The fast path needs a note tag, because with neither record holding one the slow path
        // below must still create it.
        for (uint32_t id : {kIndentTag, kStringTagIDCode + kTextString,
                            kStringTagIDCode + kNoteString, kExpandedTag, kCheckedTag})
            CheckTag(tags.setTagChanged(id, false));
        return;
    }
    CheckTag(tags.setTagChanged(kIndentTag, GetIndent() != stored.GetIndent()));
    // Changed only when both the bytes and the decoded text differ: stored "a", 0, "b", 0 against
    // "a b", 0 differ in bytes, but both read "a b", so the bit is cleared.
    CheckTag(tags.setStringTagChanged(kTextString, !SameTextBytes(stored, kTextString) &&
                                                       GetText() != stored.GetText()));
    // When only the stored record has a note, the note's bit is left as it was.
    bool mine = HasNote();
    bool theirs = stored.HasNote();
    if (mine && theirs)
        CheckTag(tags.setStringTagChanged(kNoteString, !SameTextBytes(stored, kNoteString) &&
                                                           GetNote() != stored.GetNote()));
    else if (mine)
        CheckTag(tags.setStringTagChanged(kNoteString, true));
    else if (!theirs)
        SetNote(""); // a new tag, which counts as changed
    CheckTag(tags.setTagChanged(kExpandedTag, GetExpanded() != stored.GetExpanded()));
    CheckTag(tags.setTagChanged(kCheckedTag, GetChecked() != stored.GetChecked()));
}

// The expanded flag is not consulted, so expanding or collapsing alone leaves the record
// unchanged. The note and drawing bits are read only when those tags exist.
void COutlineRecord::updateRecordChanged() {
    bool noteChanged = false;
    if (HasNote())
        noteChanged = TagChanged(kStringTagIDCode + kNoteString);
    bool changed = TagChanged(kIndentTag) || TagChanged(kStringTagIDCode + kTextString) ||
                   noteChanged || TagChanged(kCheckedTag) ||
                   (HasDrawing() && TagChanged(kDrawingTag));
    SetChanged(changed);
}

} // namespace kv_gen
