#pragma once

#include "TextCtrl.h"

#include "kv_fileio/MemBlock.h"
#include "kv_fileio/String.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kv_gen {
class COutlineRecord;
}

// One item of an open outline: the editable state of the record that backs
// it, kept small (one per node): what walks and layout read is here, the
// drawing's size stays in the record. The record keeps id, indent, flags and
// drawing. Text and note stay in
// the record, as stored, until they are first asked for (Text, Note); from
// then on they live here only. A record whose text would not read back as
// the same bytes is read at once instead.
class COutlineItem {
public:
    static constexpr uint8_t kMaxLevel = 9;
    static bool IsValidLevel(int level) { return level >= 0 && level <= kMaxLevel; }

    // Empty text (one empty paragraph), no record, everything else 0.
    COutlineItem();
    ~COutlineItem();
    COutlineItem(const COutlineItem&) = delete;
    COutlineItem& operator=(const COutlineItem&) = delete;

    // Empties the item and takes `deleted` from the prototype.
    void Reset(const COutlineItem& prototype);
    // Reads id, level (a stored 10 or more reads as 0), flags and drawing
    // size from the record, and checks its text and note: each is left in
    // the record when it reads back as its stored bytes, else read here at
    // once and released from the record. Nothing without a record. Record
    // errors are thrown through.
    void LoadFromRecord();
    // Drops from the record the text and note that the item holds (a copy
    // that StoreToRecord wrote); those that live in the record stay there.
    void ReleaseRecordText();
    // Moves text and note that still live in the record into the item, so
    // that the item keeps them when it loses its record.
    void TakeTextFromRecord();
    // Writes id, level, flags, text and note to the record; nothing without
    // one. A text or note that lives in the record is left in place, and
    // marked as storing its bytes anew would mark it.
    void StoreToRecord();
    // StoreToRecord for a save that compares every record with its stored
    // bytes next: the marks it would set on a text or note that lives in the
    // record are returned instead (kMarkText, kMarkNote) and not written, so
    // that a record untouched since it was read stays its stored bytes,
    // borrowed and uncopied. The save applies them (ApplyStoreMarks) to a
    // record that differs from its stored bytes; on one that equals them,
    // comparing with the stored record would clear them again.
    static constexpr uint8_t kMarkText = 1;
    static constexpr uint8_t kMarkNote = 2;
    [[nodiscard]] uint8_t StoreToRecordDeferringMarks();
    static void ApplyStoreMarks(kv_gen::COutlineRecord& record, uint8_t marks);

    // The text and note, read from the record on first use (which can throw
    // std::bad_alloc only: the record's fields were checked by LoadFromRecord).
    CTextCtrl& Text();
    const CTextCtrl& Text() const;
    kv_gen::_String& Note();
    const kv_gen::_String& Note() const;
    // Text and note live in the item (not in the record).
    bool IsTextLoaded() const { return !m_textInRecord && !m_noteInRecord; }
    // The note is not empty; reads nothing into the item.
    bool HasNote() const;
    // The bytes of the text while it still lives in the record (exactly what
    // Text() would hold), without reading it into the item; false once the
    // item holds its text.
    bool PeekStoredText(std::string_view& bytes) const;

    // A drawing whose stored width is at least 1 (read at load and kept
    // by SetDrawing, DeleteDrawing and Reset).
    bool HasDrawing() const { return m_hasDrawing; }
    // The drawing's width and height as stored in the record; 0 and 0
    // without a drawing (or a record). Record errors are thrown through.
    void GetDrawingSize(int32_t& width, int32_t& height) const;
    // A new packed DIB of the drawing; a null block without one.
    kv_gen::CMemBlock GetDrawing() const;
    // Stores the drawing in the record and reads its size back.
    void SetDrawing(kv_gen::CMemBlock& bits);
    void DeleteDrawing();

    // The tree counts each node's checked children (hidden ones, when
    // checked items are hidden).
    bool IsMarked() const { return m_checked; }

    kv_gen::COutlineRecord* m_record = nullptr; // not owned
    uint32_t m_id = 0;
    // Read through COutlineMan::GetOrdinal: it may be out of date here.
    int32_t m_ordinal = 0;
    // The one-byte fields together, with the private bits after them, so
    // that an item (one per node) stays within 32 bytes.
    uint8_t m_level = 0;
    bool m_checked = false;
    bool m_expanded = false;
    bool m_deleted = false;

private:
    void LoadText() const;
    void LoadNote() const;

    mutable bool m_textInRecord : 1 = false;
    mutable bool m_noteInRecord : 1 = false;
    // A text or note that lives in the record was stored there by
    // StoreToRecord since it was loaded or released; until then a store
    // marks it changed, as storing it anew into an emptied field would.
    bool m_textStored : 1 = false;
    bool m_noteStored : 1 = false;
    bool m_hasDrawing : 1 = false;
    // The text and note the item holds itself, behind one pointer: an
    // item whose text and note live in the record (most items of an open
    // outline) pays 8 bytes for both.
    struct TOwnText {
        CTextCtrl text;
        kv_gen::_String note; // empty: no note
    };
    // Makes m_own, with an empty text (one empty paragraph), when missing.
    TOwnText& Own() const;

    // Null until the text or note is first asked for or read at load. Its
    // text counts only while m_textInRecord is false, its note only while
    // m_noteInRecord is false.
    mutable std::unique_ptr<TOwnText> m_own;
};
