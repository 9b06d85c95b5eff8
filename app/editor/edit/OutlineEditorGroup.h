#pragma once

#include "OutlineEditor.h"

// One user operation: begun with its action code; ended explicitly or when
// it goes out of scope. A group that recorded anything is followed by the
// manager's step after a change and the modified marks.
class COutlineEditor::CGroup {
public:
    CGroup(COutlineEditor& editor, int type, bool merge) : m_editor(editor) {
        CUndoOutlineMan& undo = *editor.m_outline.GetUndo();
        undo.BeginGroup(type, merge);
        m_records = undo.GetRecordCount();
    }
    ~CGroup() {
        if (m_ended)
            return;
        try {
            End();
        } catch (...) {
            // Unwinding already: the group is closed, the rest is the
            // catcher's to report.
        }
    }
    CGroup(const CGroup&) = delete;
    CGroup& operator=(const CGroup&) = delete;

    // True when the group recorded a change.
    bool End() {
        if (m_ended)
            return m_changed;
        m_ended = true;
        COutlineMan& outline = m_editor.m_outline;
        CUndoOutlineMan& undo = *outline.GetUndo();
        undo.EndGroup();
        m_changed = undo.GetRecordCount() != m_records;
        if (m_changed) {
            const bool marksMayHide = outline.GetAutoChecking() && outline.GetShowChecked() == 0 &&
                                      ChangesTree(undo.GetUndoGroup());
            outline.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
            outline.SetModified(1);
            // Automatic checking may have checked or unchecked parents
            // anywhere above, and checked items are hidden.
            if (marksMayHide)
                m_editor.m_host.OutlineChanged();
            m_editor.m_host.MarkModified();
        }
        return m_changed;
    }

private:
    // Anything besides text changes: what automatic checking looks at.
    static bool ChangesTree(const CUndoGroup* group) {
        if (group == nullptr)
            return false;
        for (int i = 0; i < group->GetSize(); ++i) {
            const auto* record = dynamic_cast<const CUndoOutline*>(group->GetAt(i));
            if (record != nullptr && record->m_kind != kUndoText)
                return true;
        }
        return false;
    }

public:

private:
    COutlineEditor& m_editor;
    int m_records = 0;
    bool m_ended = false;
    bool m_changed = false;
};
