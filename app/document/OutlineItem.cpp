#include "OutlineItem.h"

#include "kv_fileio/OutlineRecord.h"

COutlineItem::COutlineItem() {
    m_text.SetText("");
}

void COutlineItem::Reset(const COutlineItem& prototype) {
    m_record = nullptr;
    m_id = 0;
    m_ordinal = 0;
    m_level = 0;
    m_checked = false;
    m_expanded = false;
    m_drawingWidth = 0;
    m_drawingHeight = 0;
    m_text.SetText("");
    m_note.clear();
    m_deleted = prototype.m_deleted;
}

void COutlineItem::LoadFromRecord() {
    if (m_record == nullptr)
        return;
    m_id = m_record->GetId();
    const uint8_t indent = m_record->GetIndent();
    m_level = IsValidLevel(indent) ? indent : 0;
    m_checked = m_record->GetChecked();
    m_expanded = m_record->GetExpanded();
    m_record->GetDrawingSize(m_drawingWidth, m_drawingHeight);
    const kv_gen::_String text = m_record->GetText();
    m_text.SetText(text);
    if (m_record->HasNote())
        m_note = m_record->GetNote();
    else
        m_note.clear();
    ReleaseRecordText();
}

void COutlineItem::ReleaseRecordText() {
    if (m_record == nullptr)
        return;
    m_record->DeleteText();
    if (m_record->HasNote())
        m_record->DeleteNote();
}

void COutlineItem::StoreToRecord() {
    if (m_record == nullptr)
        return;
    m_record->SetId(m_id);
    m_record->SetIndent(m_level);
    m_record->SetChecked(m_checked);
    m_record->SetExpanded(m_expanded);
    m_record->SetText(m_text.GetText().c_str());
    m_record->SetNote(m_note.c_str());
}

kv_gen::CMemBlock COutlineItem::GetDrawing() const {
    if (m_drawingWidth <= 0 || m_record == nullptr)
        return {};
    return m_record->GetDrawing();
}

void COutlineItem::SetDrawing(kv_gen::CMemBlock& bits) {
    if (m_record == nullptr)
        return;
    m_record->SetDrawing(bits);
    m_record->GetDrawingSize(m_drawingWidth, m_drawingHeight);
}

void COutlineItem::DeleteDrawing() {
    if (m_record != nullptr)
        m_record->DeleteBitmap();
    m_drawingWidth = 0;
    m_drawingHeight = 0;
}
