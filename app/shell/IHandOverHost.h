#pragma once

#include <string>

// What the HotSync hand-over (CHandOver) asks of the main window. The main
// window implements it; tests implement it with a fake. Every call comes on
// the user-interface thread, from the outermost event loop: CHandOver never
// calls SaveAllModifiedSilently, CloseAllDocuments, ReleaseUser,
// ActivateUser or RestoreOpenFiles while IsInNestedLoop() is true.
//
// The hand-over, in order:
//   conduit asks   -> PrepareForHandOver, SaveAllModifiedSilently,
//                     CloseAllDocuments, SetBarsEnabled(false), ReleaseUser,
//                     (event set), ShowSyncDialog(true)
//   conduit ready  -> ShowSyncDialog(false), SetBarsEnabled(true),
//                     ActivateUser, RestoreOpenFiles, RestartAutoSave
// While CHandOver::IsInputHeld() is true the window drops key presses,
// shortcuts and every command but Exit (57665); painting, plain clicks and
// closing still work.
class IHandOverHost {
public:
    virtual ~IHandOverHost() = default;

    // True while a nested event loop runs: a modal dialog, a drag, a Word
    // export, the drawing viewer. (QThread::loopLevel() > 1 in the program.)
    virtual bool IsInNestedLoop() const = 0;

    // Stops the auto-save timer and stores the window placement and the bar
    // layout ("MainWindow", "SafeBarState").
    virtual void PrepareForHandOver() = 0;
    // Saves every modified outline without a question (COutlineDoc::
    // SaveSilently). False when one could not be saved: the hand-over is
    // then called off and every document stays open.
    virtual bool SaveAllModifiedSilently() = 0;
    // Closes every document, first writing their paths in window order,
    // front first, to "Open Files".
    virtual void CloseAllDocuments() = 0;
    // Writes the user list to the settings and makes no user current, which
    // saves and lets go of its Filing Cabinet and categories.
    virtual void ReleaseUser() = 0;
    // Makes the remembered user current again. False, with `error` set to
    // what went wrong, when it cannot be done.
    virtual bool ActivateUser(std::string& error) = 0;
    // Reopens the files listed in "Open Files", the first in front.
    virtual void RestoreOpenFiles() = 0;
    // Restarts the auto-save timer from the "Auto-save" preference.
    virtual void RestartAutoSave() = 0;

    // Enables or disables the menu bar, the toolbars and the outline list.
    virtual void SetBarsEnabled(bool enabled) = 0;
    // Shows (modeless, centred on the window) or closes the dialog that
    // reads "Synchronizing...".
    virtual void ShowSyncDialog(bool show) = 0;

    // Brings the main window to the front, restored when minimised.
    virtual void PopUp() = 0;
    // A second start's command line, already checked: a path to open, or
    // empty for a new outline.
    virtual void OpenCommandLine(const std::string& text) = 0;
};
