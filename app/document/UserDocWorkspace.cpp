/*
 * Answers the documents' questions about folders, sections, categories and export settings from
 * the current user and the preferences callback. Most answers first ask ActiveUser, so an inactive
 * or missing user falls back to preference values, empty strings, section 0 or a permissive
 * answer. Preferences are fetched on every call, so a changed dialog takes effect at once. List
 * changes refresh the user's folder model before the listener is told.
 */
#include "UserDocWorkspace.h"

#include "UserList.h"

CUserDocWorkspace::CUserDocWorkspace(CUserList& users, PreferencesFn preferences)
    : m_users(users), m_preferences(std::move(preferences)) {}

// A current user that is not active counts as no user, so no caller touches folders or categories
// that are not open.
CUser* CUserDocWorkspace::ActiveUser() const {
    CUser* user = m_users.GetCurrentUser();
    return user != nullptr && user->IsActive() ? user : nullptr;
}

// The user's folder is used only in Palm mode, with an active user and "Save folder" other than 1.
// Every other case gives the preferences path.
std::string CUserDocWorkspace::DefaultFolder() const {
    const SDocPreferences prefs = m_preferences();
    CUser* user = ActiveUser();
    if (!m_users.IsPalmMode() || user == nullptr || prefs.saveFolder == 1)
        return prefs.path;
    return user->GetFolder();
}

// 0 means no section: no active user, an empty path, or a path in none of the user's sections.
int CUserDocWorkspace::SectionOf(const std::string& path) const {
    CUser* user = ActiveUser();
    if (user == nullptr || path.empty())
        return 0;
    const CFileTreeRoot* section = user->GetRootList().SectionOf(path);
    return section != nullptr ? section->m_sectionId : 0;
}

// An unknown section id or no active user gives an empty string.
std::string CUserDocWorkspace::SectionFolder(int sectionId) const {
    CUser* user = ActiveUser();
    const CFileTreeRoot* section = user ? user->GetRootList().FindSection(sectionId) : nullptr;
    return section != nullptr ? section->GetFolder() : std::string();
}

// IsInHandheldOutlines takes a file path, so a made-up file name with the outline extension is
// placed in `folder` to ask about the folder itself. For a folder in the Handheld Outlines tree
// this returns the backup folder, otherwise an empty string.
std::string CUserDocWorkspace::ReservedFolder(const std::string& folder) const {
    CUser* user = ActiveUser();
    if (user == nullptr)
        return {};
    const CRootList& roots = user->GetRootList();
    // Any name in the folder tells whether it is the Handheld Outlines one.
    if (!roots.IsInHandheldOutlines(folder + "/x." + kOutlineExtension))
        return {};
    return roots.GetBackupFolder();
}

// With no active user or an empty category there is nothing to check against, so the category
// counts as known.
bool CUserDocWorkspace::IsKnownCategory(const std::string& category) const {
    // The category lists show the user's categories and, below them, those
    // of desktop outlines that the user's list lacks.
    CUser* user = ActiveUser();
    return user == nullptr || category.empty() ||
           user->GetCategoryDb()->FindCategory(category.c_str()) != nullptr ||
           m_users.GetCategoryNames().Find(category.c_str()) != nullptr;
}

// Known when there is nothing to add or the user already has the category. Otherwise the root list
// tries to add it to the user's database, with the desktop names passed along, and a refusal
// reports Full.
IDocWorkspace::EAdmit CUserDocWorkspace::AdmitCategory(const std::string& category) {
    // Only the user's own list counts for the handheld.
    CUser* user = ActiveUser();
    if (user == nullptr || category.empty() ||
        user->GetCategoryDb()->FindCategory(category.c_str()) != nullptr)
        return EAdmit::Known;
    if (!user->GetRootList().AdmitHandheldCategory(*user->GetCategoryDb(), category,
                                                   &m_users.GetCategoryNames()))
        return EAdmit::Full;
    return EAdmit::Added;
}

// Uses the current user even when it is not active, so the filter shown survives a user whose
// folders are not scanned.
std::string CUserDocWorkspace::SelectedCategory() const {
    CUser* user = m_users.GetCurrentUser();
    return user != nullptr ? user->GetCategoryFilter() : std::string();
}

bool CUserDocWorkspace::WordExportAsOutline() const {
    return m_preferences().wordExport == 0;
}

bool CUserDocWorkspace::WordExportNotes() const {
    return m_preferences().wordExportNotes == 1;
}

// Files are refreshed before the listener runs, so the panel it updates reads the new entries.
// Without an active user only the listener is called.
void CUserDocWorkspace::OutlineListChanged(const SOutlineListChange& change) {
    if (CUser* user = ActiveUser())
        for (const std::string& path : change.files)
            user->GetRootList().RefreshFile(path);
    if (m_listener)
        m_listener(change);
}
