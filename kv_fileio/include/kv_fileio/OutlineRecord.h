#pragma once

#include "kv_fileio/DBRecord.h"
#include "kv_fileio/MemHandle.h"
#include "kv_fileio/String.h"

#include <cstdint>
#include <string_view>

namespace kv_gen {

// One outline item as stored. Tags, besides the flag byte (1) and
// sort-changed (2) of every record:
//   5        u32   item id (0 = not yet assigned)
//   6        u8    indent level (0 = top)
//   9        u8    expanded (0 or 1)
//   10       u8    checked (0 or 1)
//   12       n     drawing in the internal format; absent without one
//   0x10007  text  item text (string 7)
//   0x10008  text  note (string 8)
// Texts are stored as set; nothing is converted. Accessors throw "Data class
// not found error" for a missing field and "Data corruption error" for a
// corrupt block.
class KV_FILEIO_API COutlineRecord : public CDBRecord {
public:
    static constexpr uint32_t kIdTag = 5;
    static constexpr uint32_t kIndentTag = 6;
    static constexpr uint32_t kExpandedTag = 9;
    static constexpr uint32_t kCheckedTag = 10;
    static constexpr uint32_t kDrawingTag = 12;
    static constexpr uint32_t kTextString = 7;
    static constexpr uint32_t kNoteString = 8;

    // Id 0, indent 0, empty text, empty note, expanded, not checked.
    void Init() override;

    void SetId(uint32_t id);
    uint32_t GetId() const;
    void SetIndent(uint8_t level);
    uint8_t GetIndent() const;
    void SetText(const char* text);
    // The whole stored text. Bytes after an embedded NUL are kept, the NUL
    // read as a space, so that no words are lost to a stray terminator.
    _String GetText() const;
    void SetNote(const char* note);
    _String GetNote() const;
    // The bytes of text field n (kTextString, kNoteString), without their
    // terminator, when the field is stored exactly as SetText or SetNote
    // would store them, its changed bit aside: 8-bit, version 0, no other
    // flag, reserved bytes 0, and no NUL before the terminator (so GetText
    // gives these very bytes). False otherwise, and for a missing field.
    bool GetPlainText(uint32_t n, std::string_view& bytes) const;
    // Throws as GetText / GetNote for text field n would, without making
    // the string.
    void CheckTextReadable(uint32_t n) const;
    void SetExpanded(bool expanded);
    bool GetExpanded() const;
    void SetChecked(bool checked);
    bool GetChecked() const;

    // Remove the field, then fit the block to what is left.
    void DeleteText();
    void DeleteNote();
    void DeleteBitmap();
    // An empty note counts.
    bool HasNote() const;
    bool HasDrawing() const;

    // Stores a packed DIB in the internal format; a DIB that cannot be
    // converted leaves the record unchanged. The DIB is not taken over.
    void SetDrawing(HMEMBLOCK& dib);
    // A new packed DIB, or a null block when there is no drawing or it
    // cannot be read.
    HMEMBLOCK GetDrawing() const;
    // The drawing's width and height as stored (0 and 0 without a drawing,
    // or when the stored drawing is too short to hold them).
    void GetDrawingSize(int32_t& width, int32_t& height) const;

    // Sets each field's changed bit to whether it differs from `stored`, the
    // same record as it stands in the file.
    void UpdateChangedFields(const COutlineRecord& stored);
    // The changed flag: any of indent, text, note, checked or (with a
    // drawing) the drawing marked changed. Expanded alone does not count.
    void updateRecordChanged();

private:
    _String ReadText(uint32_t n) const;
    bool SameTextBytes(const COutlineRecord& other, uint32_t n) const;
    bool TagChanged(uint32_t id) const;
};

} // namespace kv_gen
