/*
 * Implements the life of an outline document's file: creating, opening and the several ways of
 * saving. Save and SaveSilently decide the target path from the title through TitleNamesFile and
 * MakeFilePath. Save also checks the category through AdmitCategory. SaveAndRename then writes
 * under the current path first and renames afterwards, and NotifySaved tells the outline list.
 * OnSaveDocument is the only writer: it commits pending edits, puts the title in the header, and
 * on success clears the modified flag and adopts the path. The modified flag goes through
 * SetModifiedFlag, which a read-only document ignores; CDocOutline forwards the manager's own
 * marks there.
 */
#include "OutlineDoc.h"

#include "OutlineDocTemplate.h"
#include "ProgramStrings.h"
#include "RootList.h"

#include "Dialogs.h"
#include "Messages.h"

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/CodePage.h"
#include "kv_fileio/FileName.h"
#include "kv_fileio/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

using kv_ui::CMessages;
using kv_ui::EAnswer;
using kv_ui::EButtons;

namespace {

// The manager's database messages go through the one message wrapper.
class CMessagesReporter final : public IReporter {
public:
    // A null text from the manager is shown as an empty message instead of being passed on.
    void ShowMessage(const char* text) override { CMessages::Show(text ? text : ""); }
};

// It holds no state, so every document's manager is given this same object.
CMessagesReporter g_reporter;

bool FileExists(const std::string& path) {
    struct stat status {};
    // LStat looks at a link itself, so a dangling symbolic link at the path still counts as an
    // existing file.
    return kv_gen::CFileSystem::Current().LStat(path.c_str(), &status) == 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Lengths are compared first, then strcasecmp ignores case, so "Notes" and "NOTES" match.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The root keeps its slash: "/a.kvo" gives "/", "dir/a.kvo" gives "dir", and a bare name with
    // no slash gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

void CDocOutline::SetModified(int modified) {
    // Any nonzero value from the manager counts as modified.
    m_doc.SetModifiedFlag(modified != 0);
}

COutlineDoc::COutlineDoc(COutlineDocTemplate& owner) : m_owner(owner), m_outline(*this) {
    m_outline.SetReporter(&g_reporter);
}

bool COutlineDoc::IsTemplatePath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return strcasecmp(path.c_str() + dot + 1, "kvt") == 0;
}

void COutlineDoc::SetModifiedFlag(bool modified) {
    if (!m_readOnly)
        m_modified = modified;
}

void COutlineDoc::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // Turning read-only on drops the flag as well, since SetModifiedFlag could not clear it while
    // read-only.
    if (readOnly)
        m_modified = false;
}

void COutlineDoc::SetOutlineTitle(const std::string& title) {
    // The Filing Cabinet is always called so.
    if (title == m_title || (m_isFilingCabinet && !m_title.empty()))
        return;
    m_title = title;
    SetModifiedFlag(true);
}

bool COutlineDoc::OnNewDocument(const std::string& targetFolder) {
    // The old outline is closed before Create, so a document reused for a new outline carries
    // nothing over.
    m_outline.Close();
    m_outline.Create(true);
    m_title.clear();
    m_path.clear();
    m_targetFolder = targetFolder;
    m_isTemplate = false;
    m_readOnly = false;
    // Called after m_readOnly is reset; otherwise a formerly read-only document would ignore it.
    SetModifiedFlag(false);
    // When Create leaves no database, this reports failure with the fields already reset.
    if (m_outline.GetDatabase() == nullptr)
        return false;
    if (IDocWorkspace* workspace = m_owner.GetWorkspace()) {
        const std::string category = workspace->SelectedCategory();
        // An empty selection leaves the category that Create gave the outline.
        if (!category.empty())
            m_outline.GetDatabase()->SetCategoryName(category.c_str());
    }
    return true;
}

bool COutlineDoc::OnOpenDocument(const std::string& path) {
    // Title and path are cleared before the load, so a failed Open leaves no stale name behind.
    m_outline.Close();
    m_title.clear();
    m_path.clear();
    if (!m_outline.Open(path.c_str()))
        return false;
    m_path = path;
    m_isTemplate = IsTemplatePath(path);
    m_targetFolder.clear();
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    // Read-only is decided here from the section the workspace places the path in.
    m_readOnly = workspace != nullptr && workspace->SectionOf(path) == kConflicts;
    m_title = m_outline.GetDatabase()->GetOutlineTitle().c_str();
    SetModifiedFlag(false);
    return true;
}

bool COutlineDoc::OnSaveDocument(const std::string& path) {
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    if (db == nullptr)
        return false;
    // Pending edits in the views reach the model before anything is written.
    m_owner.CommitEdits(*this);
    // The stored title changes with the file only: a failed save leaves the
    // header as it was, so the next save still sees the title as changed.
    const std::string storedTitle = db->GetOutlineTitle().c_str();
    db->SetOutlineTitle(m_title.c_str());
    if (!m_outline.Save(path.c_str())) {
        // Only the header's title is put back; m_title keeps the new one and the document stays
        // modified.
        db->SetOutlineTitle(storedTitle.c_str());
        return false;
    }
    SetModifiedFlag(false);
    // Once saved, the outline is no longer new, so TitleNamesFile compares stored and current
    // titles on later saves instead of always naming the file.
    m_outline.SetIsNew(0);
    m_path = path;
    return true;
}

std::string COutlineDoc::Folder() const {
    // The folder comes from the file's path first, then from the folder given to a new document,
    // then from the template's default.
    if (!m_path.empty())
        return FolderOf(m_path);
    if (!m_targetFolder.empty())
        return m_targetFolder;
    return m_owner.GetDefaultFolder();
}

std::optional<std::string> COutlineDoc::MakeFilePath(const std::string& title,
                                                     bool showMessage) const {
    kv_gen::_String clean(title.c_str());
    kv_gen::ValidateFileTitle(clean);
    const std::string folder = Folder();
    // strlen is checked after cleaning, so a title that cleaning empties counts as unusable.
    if (std::strlen(clean.c_str()) == 0 || folder.empty()) {
        if (showMessage)
            CMessages::Show(ProgramStringOrEmpty(kStrEnterValidFileName));
        return std::nullopt;
    }
    // Titles are Windows-1252, file names the file system's UTF-8.
    const kv_gen::_String path =
        kv_gen::CreateFilePath(folder.c_str(), kv_gen::Cp1252ToUtf8(clean.c_str()).c_str(),
                               m_isTemplate ? ".kvt" : ".kvo");
    // Handheld outlines must not take a name that their Backup folder holds.
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    const std::string reserved = workspace ? workspace->ReservedFolder(folder) : std::string();
    return std::string(kv_gen::GetValidFileName(path.c_str(),
                                                reserved.empty() ? nullptr : reserved.c_str(),
                                                m_path.c_str())
                           .c_str());
}

bool COutlineDoc::SaveAndRename(const std::string& newPath) {
    // With no path yet, or nothing to rename, this is a plain save straight to newPath.
    if (m_path.empty() || newPath == m_path)
        return OnSaveDocument(newPath);
    const std::string oldPath = m_path;
    // If this save fails, nothing is renamed and the old file keeps its place.
    if (!OnSaveDocument(oldPath))
        return false;
    // The words are safe under the old name now; a failed rename only keeps
    // that name, and the next save tries again.
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    if (fs.Rename(oldPath.c_str(), newPath.c_str()) != 0) {
        CMessages::ShowFormat("The file %s could not be renamed to %s: %s",
                              {oldPath, newPath, std::strerror(errno)});
        // The answer is still true because the save succeeded; m_path keeps the old name.
        return true;
    }
    fs.SyncDir(FolderOf(newPath).c_str());
    m_path = newPath;
    return true;
}

namespace {

// The title decides the file name for a new outline, and for one that is not
// synchronized (the handheld knows it by name otherwise) whose stored title
// differs.
bool TitleNamesFile(const CDocOutline& outline, const std::string& path, const std::string& title) {
    const kv_gen::COutlineDB* db = outline.GetDatabase();
    // A new outline, or one with no path, always takes its file name from the title. Callers have
    // checked that the database exists.
    if (outline.IsNew() || path.empty())
        return true;
    // Example: stored "Plans" and title "plans" keep the file name; title "Plans 2" renames,
    // unless the outline is synchronized.
    return !db->GetSynchronized() && !SameIgnoringCase(db->GetOutlineTitle().c_str(), title);
}

} // namespace

bool COutlineDoc::Save() {
    if (m_outline.GetDatabase() == nullptr)
        return false;
    // The Filing Cabinet never renames: it is saved under its own path through SaveModified.
    if (m_isFilingCabinet)
        return SaveModified();
    std::string newPath = m_path;
    if (TitleNamesFile(m_outline, m_path, m_title)) {
        std::optional<std::string> made = MakeFilePath(m_title, true);
        if (!made)
            return false;
        newPath = *made;
    }
    // Only a different path that already exists asks; any answer but Yes stops before anything is
    // written.
    if (newPath != m_path && FileExists(newPath) &&
        CMessages::ShowFormat(ProgramStringOrEmpty(kStrFileExistsOverwrite), {newPath},
                              EButtons::YesNo) != EAnswer::Yes)
        return false;
    bool added = false;
    // The category check comes before any write, so a refused category leaves the file untouched.
    if (!AdmitCategory(newPath, added))
        return false;
    // Taken before SaveAndRename changes m_path, so NotifySaved can report both the old and the
    // new file.
    const std::string oldPath = m_path;
    if (!SaveAndRename(newPath))
        return false;
    NotifySaved(oldPath, added);
    return true;
}

bool COutlineDoc::SaveAs() {
    if (m_outline.GetDatabase() == nullptr)
        return false;
    kv_ui::SFileRequest request;
    request.save = true;
    request.folder = Folder();
    request.fileName = kv_gen::Cp1252ToUtf8(m_title);
    request.filters = {{"Palm Outlines (*.kvo)", "kvo"}, {"Palm Templates (*.kvt)", "kvt"}};
    const std::optional<std::string> chosen = kv_ui::CDialogs::Get().ChooseFile(request);
    // An empty answer from the dialog counts as a cancel.
    if (!chosen || chosen->empty())
        return false;
    // Written afresh under the chosen name; a failure leaves the document as
    // it was.
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    const std::string oldTitle = m_title;
    const bool oldTemplate = m_isTemplate;
    const int oldIsNew = m_outline.IsNew();
    const std::string oldCategory = db->GetCategoryName().c_str();
    const bool oldModified = m_modified;
    const std::string oldPath = m_path;
    m_isTemplate = IsTemplatePath(*chosen);
    m_title = kv_gen::Utf8ToCp1252(kv_gen::GetFileTitle(chosen->c_str()).c_str());
    m_outline.SetIsNew(1);
    if (m_isTemplate) {
        db->SetCategoryName("");
    } else if (oldTemplate) {
        IDocWorkspace* workspace = m_owner.GetWorkspace();
        const std::string selected = workspace ? workspace->SelectedCategory() : std::string();
        db->SetCategoryName(selected.empty() ? kv_gen::CCategoryDB::getUnfiledCategoryName()
                                             : selected.c_str());
    }
    bool added = false;
    if (AdmitCategory(*chosen, added) && OnSaveDocument(*chosen)) {
        IDocWorkspace* workspace = m_owner.GetWorkspace();
        // Read-only is worked out again from the new path, since the chosen folder may be the
        // Conflicts section.
        m_readOnly = workspace != nullptr && workspace->SectionOf(m_path) == kConflicts;
        NotifySaved(oldPath, added);
        return true;
    }
    m_title = oldTitle;
    m_isTemplate = oldTemplate;
    m_outline.SetIsNew(oldIsNew);
    db->SetCategoryName(oldCategory.c_str());
    // The flag is never lowered here: it stays set when it was set before or became set during the
    // attempt.
    SetModifiedFlag(oldModified || m_modified);
    return false;
}

bool COutlineDoc::SaveSilently() {
    // An unmodified document needs no save and counts as saved.
    if (!m_modified)
        return true;
    if (m_isFilingCabinet)
        return SaveModified();
    if (m_outline.GetDatabase() == nullptr)
        return false;
    std::string newPath = m_path;
    if (TitleNamesFile(m_outline, m_path, m_title)) {
        std::optional<std::string> made =
            MakeFilePath(m_title.empty() ? "Untitled" : m_title, false);
        if (!made)
            return false;
        newPath = *made;
    }
    const std::string oldPath = m_path;
    if (!SaveAndRename(newPath))
        return false;
    // AdmitCategory is not called, so no category is reported as added, and the list's selection
    // is left alone.
    NotifySaved(oldPath, false, false);
    return true;
}

bool COutlineDoc::SaveHeadersOnly() {
    // A read-only outline's edits are on screen only, and this save would
    // write them: its file is left alone.
    if (m_isFilingCabinet || m_readOnly || m_path.empty() || m_outline.GetDatabase() == nullptr)
        return true;
    // The file's times say when its items last changed, which this save
    // does not; so they are put back.
    m_owner.CommitEdits(*this);
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    struct stat before {};
    // The times are read before the write; if stat fails, they are simply not put back.
    const bool known = fs.Stat(m_path.c_str(), &before) == 0;
    if (!m_outline.Save(m_path.c_str()))
        return false;
    if (known) {
        // Access time first, then modification time, both as they were before the save.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        fs.SetTimes(m_path.c_str(), times);
    }
    return true;
}

bool COutlineDoc::SaveModified() {
    if (m_isFilingCabinet)
        return !m_modified || (!m_path.empty() && OnSaveDocument(m_path));
    if (!m_modified) {
        // The result is ignored: a failed header save does not stop closing, since the items are
        // already in the file.
        SaveHeadersOnly();
        return true;
    }
    const std::string name = m_title.empty() ? "Untitled" : m_title;
    switch (CMessages::ShowFormat(ProgramStringOrEmpty(kStrSaveChanges),
                                  {kv_gen::Cp1252ToUtf8(name)}, EButtons::YesNoCancel,
                                  kv_ui::EIcon::Question)) {
    case EAnswer::Yes:
        return Save();
    case EAnswer::No:
        return true;
    // Cancel, or any other answer, keeps the document open.
    default:
        return false;
    }
}
