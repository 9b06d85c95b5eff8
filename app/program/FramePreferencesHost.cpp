/*
 * Forwards the Preferences command's host calls to the main window, except saving, which walks the
 * application's document list directly.
 */
#include "FramePreferencesHost.h"

#include "AutoSave.h"
#include "MainFrame.h"
#include "VorlathApp.h"

#include "OutlineDoc.h"
#include "OutlineDocTemplate.h"

void CFramePreferencesHost::KillAutoSave() {
    m_frame.AutoSave().Kill();
}

void CFramePreferencesHost::RestartAutoSave() {
    m_frame.RestartAutoSave();
}

// Asks about each modified outline in turn. The first refusal returns false and leaves later ones
// unasked.
bool CFramePreferencesHost::SaveAllModified() {
    // The Filing Cabinet is saved with its user, not asked about.
    for (const auto& doc : m_app.Template().GetDocuments())
        if (!doc->IsFilingCabinet() && !doc->SaveModified())
            return false;
    return true;
}

void CFramePreferencesHost::CloseAllDocuments() {
    m_frame.CloseAllDocuments(false);
}

void CFramePreferencesHost::RefreshOutlineList() {
    m_frame.SyncWindows();
    m_frame.UpdateCaptions();
}
