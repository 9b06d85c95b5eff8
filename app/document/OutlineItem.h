#pragma once

#include "TextCtrl.h"

#include "kv_fileio/MemBlock.h"
#include "kv_fileio/String.h"

#include <cstdint>

namespace kv_gen {
class COutlineRecord;
}

// One item of an open outline: the editable state of the record that backs
// it. While the outline is open the text and note live here only; the record
// keeps id, indent, flags and drawing.
class COutlineItem {
public:
    static constexpr uint8_t kMaxLevel = 9;
    static bool IsValidLevel(int level) { return level >= 0 && level <= kMaxLevel; }

    // Empty text (one empty paragraph), no record, everything else 0.
    COutlineItem();
    COutlineItem(const COutlineItem&) = delete;
    COutlineItem& operator=(const COutlineItem&) = delete;

    // Empties the item and takes `deleted` from the prototype.
    void Reset(const COutlineItem& prototype);
    // Reads id, level (a stored 10 or more reads as 0), flags, drawing size,
    // text and note from the record, then releases the record's text and
    // note. Nothing without a record. Record errors are thrown through.
    void LoadFromRecord();
    void ReleaseRecordText();
    // Writes id, level, flags, text and note to the record; nothing without one.
    void StoreToRecord();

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
    uint8_t m_level = 0;
    bool m_checked = false;
    bool m_expanded = false;
    int32_t m_drawingWidth = 0;
    int32_t m_drawingHeight = 0;
    CTextCtrl m_text;
    kv_gen::_String m_note;
    bool m_deleted = false;
};
