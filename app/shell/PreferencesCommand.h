#pragma once

class CPreferences;
class CUserList;

// What the Preferences command asks of the main window.
class IPreferencesCommandHost {
public:
    virtual ~IPreferencesCommandHost() = default;
    virtual void KillAutoSave() = 0;
    virtual void RestartAutoSave() = 0;
    // Saves every modified outline, asking about each as closing does.
    // False when one stays unsaved (the user cancelled or the save failed).
    virtual bool SaveAllModified() = 0;
    virtual void CloseAllDocuments() = 0;
    // Shows the current user's outlines again and repaints the list.
    virtual void RefreshOutlineList() = 0;
};

// The Preferences command: the dialog (through kv_ui::CDialogs, so tests
// answer it) edits a copy of `record`; on OK the record takes the copy
// (CopyFrom) and is stored. A changed outline folder is applied: the
// modified outlines are saved, every document is closed, the current user
// is released, the folder becomes the desktop folder and the user's, and
// the user is made current again. When an outline stays unsaved, or the
// folder cannot be made (the user is told why), the old folder is put back
// and stored. The auto-save timer is stopped while the dialog is up.
// True when the dialog was confirmed.
bool RunPreferencesCommand(CPreferences& record, CUserList& users, IPreferencesCommandHost& host);
