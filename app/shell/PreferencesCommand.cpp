/*
 * Carries out the Preferences command by letting the dialog edit a copy of the record, so that
 * Cancel leaves the record untouched. On OK the copy is stored. A changed outline folder is then
 * applied through the host and MoveUserTo, or the old path is written back.
 */
#include "PreferencesCommand.h"

#include "Dialogs.h"
#include "Messages.h"
#include "Preferences.h"
#include "UserList.h"

#include <string>

namespace {

// Moves the current user to `folder`; false, with the user back on its
// old folder, when the folder cannot be made.
bool MoveUserTo(CUserList& users, const std::string& folder, const std::string& oldFolder) {
    // The user is released before either folder changes and made current again afterwards; with no
    // current user only the desktop folder moves and the result is true.
    CUser* user = users.GetCurrentUser();
    users.SetCurrentUser(nullptr);
    users.SetDesktopFolder(folder);
    bool moved = true;
    if (user != nullptr && !user->SetFolder(folder)) {
        kv_ui::CMessages::ShowFormat("%s", {user->GetLastMessage()}, kv_ui::EButtons::Ok,
                                     kv_ui::EIcon::Error);
        // Both folders go back so that the desktop folder and the user's folder agree again.
        users.SetDesktopFolder(oldFolder);
        user->SetFolder(oldFolder);
        moved = false;
    }
    if (user != nullptr)
        users.SetCurrentUser(user);
    return moved;
}

} // namespace

bool RunPreferencesCommand(CPreferences& record, CUserList& users, IPreferencesCommandHost& host) {
    // Auto-save stays off until the end, so it cannot run while the dialog is up or documents are
    // being closed.
    host.KillAutoSave();
    CPreferences copy(record);
    const std::string oldPath = record.path;
    const bool confirmed = kv_ui::CDialogs::Get().EditPreferences(copy, users.IsPalmMode());
    if (confirmed) {
        record.CopyFrom(copy);
        record.Store();
        if (static_cast<const std::string&>(record.path) != oldPath) {
            bool applied = false;
            // Saving comes first so that closing loses no changes; a refused save leaves the
            // documents open and sends the old path back to the settings.
            if (host.SaveAllModified()) {
                host.CloseAllDocuments();
                applied = MoveUserTo(users, record.path, oldPath);
            }
            if (!applied) {
                record.path = oldPath;
                record.Store();
            }
        }
    }
    host.RefreshOutlineList();
    host.RestartAutoSave();
    return confirmed;
}
