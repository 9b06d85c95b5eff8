/*
 * Backs each outline item with a record and loads its text and note lazily. LoadFromRecord decides
 * per field whether the stored bytes can stay in the record. Anything read into the item is
 * deleted from the record. m_textInRecord and m_noteInRecord tell where each field lives, and
 * LoadText and LoadNote move a field into m_own on first access. StoreToRecord writes item-held
 * fields back and marks record-held fields changed, through StoreToRecordDeferringMarks and
 * ApplyStoreMarks. It restores the stored flags if marking throws.
 */
#include "OutlineItem.h"

#include "kv_fileio/OutlineRecord.h"

#include <algorithm>
#include <string_view>

namespace {

// Whether the text control gives back exactly these bytes: it splits
// paragraphs at every CR (a CR LF pair is one break) and joins them with
// CR LF, so only a CR without its LF would come back changed.
bool ReadsBackUnchanged(std::string_view text) {
    // Every CR must be followed by LF: "a\r\nb" passes, while "a\rb" or a trailing "\r" fails; a
    // text with no CR passes.
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != '\n')
            return false;
    }
    return true;
}

} // namespace

COutlineItem::COutlineItem() = default;

COutlineItem::~COutlineItem() = default;

void COutlineItem::Reset(const COutlineItem& prototype) {
    m_record = nullptr;
    m_id = 0;
    m_ordinal = 0;
    m_level = 0;
    m_checked = false;
    m_expanded = false;
    m_hasDrawing = false;
    m_own.reset();
    m_textInRecord = m_noteInRecord = false;
    m_textStored = m_noteStored = false;
    // Only m_deleted is taken from the prototype; the record link, text and flags are dropped, not
    // copied.
    m_deleted = prototype.m_deleted;
}

void COutlineItem::LoadFromRecord() {
    if (m_record == nullptr)
        return;
    m_id = m_record->GetId();
    const uint8_t indent = m_record->GetIndent();
    // Indents outside 0..9 become 0; for example a stored 12 reads as level 0.
    m_level = IsValidLevel(indent) ? indent : 0;
    m_checked = m_record->GetChecked();
    m_expanded = m_record->GetExpanded();
    int32_t width = 0, height = 0;
    m_record->GetDrawingSize(width, height);
    // Only the width decides whether a drawing counts; the height is not checked.
    m_hasDrawing = width > 0;
    std::string_view stored;
    // The text stays in the record only if it reads as plain text and would survive the text
    // control's CR handling.
    const bool textStays = m_record->GetPlainText(kv_gen::COutlineRecord::kTextString, stored) &&
                           ReadsBackUnchanged(stored);
    // A missing note reads as empty and is stored as a new empty field.
    const bool noteStays = m_record->GetPlainText(kv_gen::COutlineRecord::kNoteString, stored);
    // Read now, so that a field that cannot be read fails the load (and
    // leaves the item as it was).
    std::unique_ptr<TOwnText> own;
    if (!textStays) {
        own = std::make_unique<TOwnText>();
        own->text.SetText(m_record->GetText());
    }
    // When the text stays in the record, the TOwnText made here only carries the note, and its
    // empty text is ignored while m_textInRecord is true.
    if (!noteStays && m_record->HasNote()) {
        if (!own) {
            own = std::make_unique<TOwnText>();
            own->text.SetText("");
        }
        own->note = m_record->GetNote();
    }
    m_own = std::move(own);
    m_textInRecord = textStays;
    m_noteInRecord = noteStays;
    m_textStored = m_noteStored = false;
    // What was read here lives here only.
    if (!textStays)
        m_record->DeleteText();
    if (!noteStays && m_record->HasNote())
        m_record->DeleteNote();
}

// const so that the lazy const accessors can create the mutable m_own.
COutlineItem::TOwnText& COutlineItem::Own() const {
    if (!m_own) {
        auto own = std::make_unique<TOwnText>();
        own->text.SetText("");
        m_own = std::move(own);
    }
    return *m_own;
}

void COutlineItem::LoadText() const {
    if (!m_textInRecord) {
        // The text already lives in the item; Own() only makes sure m_own exists for the caller's
        // dereference.
        Own();
        return;
    }
    CTextCtrl text;
    if (m_record != nullptr)
        text.SetText(m_record->GetText());
    else
        text.SetText("");
    if (!m_own)
        m_own = std::make_unique<TOwnText>();
    // Replaces only the text; a note already held in m_own is kept.
    m_own->text = std::move(text);
    m_textInRecord = false;
    // Once copied into the item, the record's text is dropped, so later reads come from m_own.
    if (m_record != nullptr)
        m_record->DeleteText();
}

void COutlineItem::LoadNote() const {
    if (!m_noteInRecord)
        return;
    // Without a record the note stays empty, but it still counts as living in the item from here
    // on.
    if (m_record != nullptr) {
        kv_gen::_String note = m_record->GetNote();
        Own().note = std::move(note);
        m_record->DeleteNote();
    }
    m_noteInRecord = false;
}

bool COutlineItem::HasNote() const {
    // Answers from the record without loading; a note that is unreadable or empty counts as no
    // note.
    if (m_noteInRecord) {
        std::string_view stored;
        return m_record != nullptr &&
               m_record->GetPlainText(kv_gen::COutlineRecord::kNoteString, stored) &&
               !stored.empty();
    }
    return m_own != nullptr && !m_own->note.empty();
}

bool COutlineItem::PeekStoredText(std::string_view& bytes) const {
    return m_textInRecord && m_record != nullptr &&
           m_record->GetPlainText(kv_gen::COutlineRecord::kTextString, bytes);
}

CTextCtrl& COutlineItem::Text() {
    LoadText();
    // LoadText leaves m_own non-null on both of its paths, so this dereference holds.
    return m_own->text;
}

const CTextCtrl& COutlineItem::Text() const {
    LoadText();
    return m_own->text;
}

kv_gen::_String& COutlineItem::Note() {
    LoadNote();
    // Own() covers an item whose note was never in the record and whose m_own was never made.
    return Own().note;
}

const kv_gen::_String& COutlineItem::Note() const {
    LoadNote();
    return Own().note;
}

void COutlineItem::TakeTextFromRecord() {
    LoadText();
    LoadNote();
}

void COutlineItem::ReleaseRecordText() {
    if (m_record == nullptr)
        return;
    // Item-held fields reach the record only as copies written by a store, so only those copies
    // are deleted.
    if (!m_textInRecord)
        m_record->DeleteText();
    if (!m_noteInRecord && m_record->HasNote())
        m_record->DeleteNote();
    // Those left in place count as released too: the next store marks them.
    m_textStored = m_noteStored = false;
}

void COutlineItem::StoreToRecord() {
    if (m_record == nullptr)
        return;
    // The flags are saved before the next call sets them, so that a throw from ApplyStoreMarks can
    // restore them.
    const bool textStored = m_textStored;
    const bool noteStored = m_noteStored;
    const uint8_t marks = StoreToRecordDeferringMarks();
    try {
        ApplyStoreMarks(*m_record, marks);
    } catch (...) {
        // Not stored after all: the next store marks them again.
        m_textStored = textStored;
        m_noteStored = noteStored;
        throw;
    }
}

uint8_t COutlineItem::StoreToRecordDeferringMarks() {
    if (m_record == nullptr)
        return 0;
    m_record->SetId(m_id);
    m_record->SetIndent(m_level);
    m_record->SetChecked(m_checked);
    m_record->SetExpanded(m_expanded);
    // Storing the same bytes again changes nothing; storing them into an
    // emptied field makes a new one, marked changed.
    uint8_t marks = 0;
    // Item-held fields are written in full. Record-held ones are not rewritten, only marked
    // changed once per load or release.
    if (!m_textInRecord)
        m_record->SetText(Text().GetText().c_str());
    else if (!m_textStored)
        marks |= kMarkText;
    if (!m_noteInRecord)
        m_record->SetNote(m_own ? m_own->note.c_str() : "");
    else if (!m_noteStored)
        marks |= kMarkNote;
    m_textStored = m_noteStored = true;
    return marks;
}

void COutlineItem::ApplyStoreMarks(kv_gen::COutlineRecord& record, uint8_t marks) {
    kv_gen::CTaggedDataManager& tags = record.getTaggedDataManager();
    if ((marks & kMarkText) != 0)
        kv_gen::CheckTag(tags.setStringTagChanged(kv_gen::COutlineRecord::kTextString, true));
    if ((marks & kMarkNote) != 0)
        kv_gen::CheckTag(tags.setStringTagChanged(kv_gen::COutlineRecord::kNoteString, true));
}

void COutlineItem::GetDrawingSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    // The size is read from the record only when a drawing was seen; otherwise it is 0 and 0
    // without touching the record.
    if (m_hasDrawing && m_record != nullptr)
        m_record->GetDrawingSize(width, height);
}

kv_gen::CMemBlock COutlineItem::GetDrawing() const {
    if (!m_hasDrawing || m_record == nullptr)
        return {};
    return m_record->GetDrawing();
}

void COutlineItem::SetDrawing(kv_gen::CMemBlock& bits) {
    if (m_record == nullptr)
        return;
    m_record->SetDrawing(bits);
    int32_t width = 0, height = 0;
    m_record->GetDrawingSize(width, height);
    // m_hasDrawing follows the stored width, so a block whose width reads back as 0 counts as no
    // drawing.
    m_hasDrawing = width > 0;
}

void COutlineItem::DeleteDrawing() {
    if (m_record != nullptr)
        m_record->DeleteBitmap();
    // The flag is cleared even when there is no record to delete from.
    m_hasDrawing = false;
}
