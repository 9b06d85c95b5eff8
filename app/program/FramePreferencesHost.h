#pragma once

#include "PreferencesCommand.h"

class CMainFrame;
class CVorlathApp;

// The main window as the Preferences command sees it: the auto-save timer,
// the open outlines (saved with the usual questions, closed without), and the
// outline windows shown again for the user made current afterwards.
class CFramePreferencesHost : public IPreferencesCommandHost {
public:
    CFramePreferencesHost(CMainFrame& frame, CVorlathApp& app) : m_frame(frame), m_app(app) {}
    void KillAutoSave() override;
    void RestartAutoSave() override;
    bool SaveAllModified() override;
    void CloseAllDocuments() override;
    void RefreshOutlineList() override;

private:
    CMainFrame& m_frame;
    CVorlathApp& m_app;
};
