/*
 * Builds one user's list of file-tree sections from a set of root folders and answers questions
 * about them. Init works out every folder path first, with a non-empty user folder switching to
 * palm mode, then adds the sections in a fixed order and gives each the Filing Cabinet path to
 * skip. Rescan must follow before any section lists entries. Lookups by id or by path walk the
 * section vector in order, so the first match wins. The category helpers walk section entries to
 * gather names, rename a category inside files, or refile handheld outlines whose category the
 * database lacks.
 */
#include "RootList.h"

#include "OutlineFileOps.h"
#include "WorkspacePath.h"

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/FileName.h"
#include "kv_fileio/UnfiledCategory.h"

// Gives the display text of a section id; kSectionUnset and any unknown id give null, so callers
// must check before using it.
const char* SectionTitle(int id) {
    switch (id) {
    case kDesktopOutlines:
        return "Desktop Outlines";
    case kDesktopTemplates:
        return "Desktop Templates";
    case kHandheldOutlines:
        return "Handheld Outlines";
    case kHandheldTemplates:
        return "Handheld Templates";
    case kConflicts:
        return "Conflicts";
    default:
        return nullptr;
    }
}

// Passes the text through kv_gen's file-title cleaning and writes the cleaned form back into
// `title` even when the result is invalid; a title that cleans down to nothing returns false
// whatever ValidateFileTitle said.
bool ValidateTitle(std::string& title) {
    kv_gen::_String text = title;
    const bool valid = kv_gen::ValidateFileTitle(text);
    title = text;
    return valid && !title.empty();
}

// The returned reference stays valid across later appends because the vector holds unique_ptrs, so
// growth never moves a section.
CFileTreeRoot& CRootList::AddSection(int id, const char* title, const std::string& folder,
                                     std::vector<std::string> extensions, bool createFolders) {
    auto section = std::make_unique<CFileTreeRoot>();
    section->m_sectionId = id;
    section->m_title = title;
    if (createFolders) {
        try {
            MakeFolder(folder);
        } catch (kv_gen::CException* e) {
            // A folder that cannot be made lists empty; the user still gets the rest.
            e->Delete();
        }
    }
    section->SetFolder(folder);
    section->SetExtensions(std::move(extensions));
    // Only the two template sections are unsortable by category; Conflicts, which also lists
    // templates, stays sortable.
    section->SetSortableByCategory(id != kDesktopTemplates && id != kHandheldTemplates);
    m_sections.push_back(std::move(section));
    return *m_sections.back();
}

void CRootList::Init(const TRootFolders& folders, bool createFolders) {
    Clear();
    // A non-empty user folder is the only switch into palm mode; every later branch and the
    // palm-only queries depend on this flag.
    m_palmMode = !folders.user.empty();
    m_desktopFolder = WithSlash(folders.desktop);
    m_userFolder = m_palmMode ? WithSlash(folders.user) : std::string();
    // The Filing Cabinet sits in the user folder in palm mode and in the desktop folder otherwise,
    // followed directly by kFilingCabinetName.
    m_filingCabinet = (m_palmMode ? m_userFolder : m_desktopFolder) + kFilingCabinetName;
    // Cleared so that a re-Init into desktop mode drops the previous user's palm-only folders; the
    // archive folder is set in both branches below.
    m_conflictsFolder.clear();
    m_backupFolder.clear();
    if (m_palmMode) {
        // An empty conflicts entry falls back to a Conflicts folder inside the user folder.
        m_conflictsFolder =
            WithSlash(folders.conflicts.empty() ? m_userFolder + "Conflicts" : folders.conflicts);
        m_backupFolder = m_userFolder + "Backup/";
        m_archiveFolder =
            WithSlash(folders.archive.empty() ? m_userFolder + "Archive" : folders.archive);
    } else {
        // Desktop mode has no Archive folder of the user's: archived desktop
        // outlines go below the desktop folder, made when first needed.
        m_archiveFolder =
            WithSlash(folders.archive.empty() ? m_desktopFolder + "Archive" : folders.archive);
    }
    const std::vector<std::string> outlines{kOutlineExtension};
    const std::vector<std::string> templates{kTemplateExtension};
    // Sections go in the order 4, 5, 2, 3, 6. Because SectionOf returns the first match, when the
    // user and desktop folders are the same the handheld sections claim those files.
    if (m_palmMode) {
        AddSection(kHandheldOutlines, "Handheld Outlines", m_userFolder, outlines, createFolders);
        AddSection(kHandheldTemplates, "Handheld Templates", m_userFolder, templates,
                   createFolders);
    }
    AddSection(kDesktopOutlines, "Desktop Outlines", m_desktopFolder, outlines, createFolders);
    AddSection(kDesktopTemplates, "Desktop Templates", m_desktopFolder, templates, createFolders);
    if (m_palmMode) {
        // Conflicts is the only section given both extensions, so SectionOf can place templates
        // there too.
        AddSection(kConflicts, "Conflicts", m_conflictsFolder,
                   {kOutlineExtension, kTemplateExtension}, createFolders);
        if (createFolders) {
            // Backup and Archive are made here as well; a failure is dropped, as it is for the
            // section folders.
            for (const std::string& folder : {m_backupFolder, m_archiveFolder}) {
                try {
                    MakeFolder(folder);
                } catch (kv_gen::CException* e) {
                    e->Delete();
                }
            }
        }
    }
    // The Filing Cabinet is opened as a hidden document, never listed.
    const std::string cabinet = CanonicalFilePath(m_filingCabinet);
    for (const auto& section : m_sections)
        section->SetSkippedPath(cabinet);
}

// Each section is cleared before its scan so entries of vanished files do not linger. Init itself
// never scans, so this must run after it.
void CRootList::Rescan() {
    for (const auto& section : m_sections) {
        section->Clear();
        section->Scan();
    }
}

void CRootList::Clear() {
    m_sections.clear();
}

// Returns the first section with the id, or null when it was never added, as for the handheld ids
// in desktop mode.
CFileTreeRoot* CRootList::FindSection(int id) const {
    for (const auto& section : m_sections)
        if (section->m_sectionId == id)
            return section.get();
    return nullptr;
}

// Matches folder and extension together, so a .kvt in the user folder lands in Handheld Templates
// rather than Handheld Outlines; order of addition breaks ties.
CFileTreeRoot* CRootList::SectionOf(const std::string& path) const {
    const std::string folder = CanonicalFolder(FolderOf(path));
    const std::string extension = ExtensionOf(path);
    for (const auto& section : m_sections)
        if (section->GetCanonicalFolder() == folder && section->HasExtension(extension))
            return section.get();
    return nullptr;
}

namespace {
// Compares folders only and ignores the extension, so a template in the desktop folder also counts
// as in Desktop Outlines.
bool InFolderOf(const CFileTreeRoot* section, const std::string& path) {
    return section != nullptr && section->GetCanonicalFolder() == CanonicalFolder(FolderOf(path));
}
} // namespace

bool CRootList::IsInDesktopOutlines(const std::string& path) const {
    return InFolderOf(FindSection(kDesktopOutlines), path);
}

bool CRootList::IsInHandheldOutlines(const std::string& path) const {
    return m_palmMode && InFolderOf(FindSection(kHandheldOutlines), path);
}

bool CRootList::IsInConflicts(const std::string& path) const {
    return m_palmMode && InFolderOf(FindSection(kConflicts), path);
}

// Paths outside every section, such as archived or backup files, are ignored.
void CRootList::RefreshFile(const std::string& path) {
    if (CFileTreeRoot* section = SectionOf(path))
        section->Refresh(path);
}

// Ids other than the four outline and template sections give an empty string, which callers treat
// as refusal.
std::string CRootList::MakeTargetPath(const std::string& folder, const std::string& name,
                                      int sectionId, const std::string& exceptPath) const {
    const char* extension = nullptr;
    if (sectionId == kDesktopOutlines || sectionId == kHandheldOutlines)
        extension = kOutlineExtension;
    else if (sectionId == kDesktopTemplates || sectionId == kHandheldTemplates)
        extension = kTemplateExtension;
    else
        return std::string();
    // The raw candidate is folder, name, a dot and the extension; GetValidFileName then cuts and
    // numbers it.
    const std::string candidate = WithSlash(folder) + name + "." + extension;
    // A file keeps its own name when that is the one asked for.
    if (!exceptPath.empty() && candidate == exceptPath)
        return candidate;
    // Handed on as the path allowed to keep its name; null when there is none.
    const char* own = exceptPath.empty() ? nullptr : exceptPath.c_str();
    std::string result;
    // Only a candidate that falls in Handheld Outlines is also checked against the Backup folder.
    if (m_palmMode && IsInHandheldOutlines(candidate))
        result = kv_gen::GetValidFileName(candidate.c_str(), m_backupFolder.c_str(), own);
    else
        result = kv_gen::GetValidFileName(candidate.c_str(), nullptr, own);
    // With no excepted path an existing result is numbered once more; with one, the result stays
    // as GetValidFileName gave it so the file can keep its own name.
    if (own == nullptr && PathExists(result))
        result = kv_gen::GetNextValidNumberedName(result.c_str(), nullptr);
    return result;
}

std::vector<std::string> CRootList::UpdateCategoryInFiles(const char* oldName,
                                                          const char* newName) {
    std::vector<std::string> skipped;
    // Gathers the paths updateCategory reports for each folder it is run on.
    auto update = [&](const std::string& folder) {
        for (const kv_gen::_String& path :
             kv_gen::updateCategory(folder.c_str(), kOutlineExtension, oldName, newName))
            skipped.push_back(path);
    };
    update(m_desktopFolder);
    // Skipped when both folders are canonically the same, so no file is changed twice.
    if (m_palmMode && CanonicalFolder(m_userFolder) != CanonicalFolder(m_desktopFolder))
        update(m_userFolder);
    // Rescans last so the entries show the new category.
    Rescan();
    return skipped;
}

void CRootList::FixUnknownCategories(const kv_gen::CCategoryDB& db) {
    if (!m_palmMode)
        return;
    const std::string unfiled = kv_gen::getUnfiledCategoryName();
    // Only Handheld Outlines and Conflicts are checked; in desktop mode the early return skips
    // everything.
    for (int id : {kHandheldOutlines, kConflicts}) {
        CFileTreeRoot* section = FindSection(id);
        if (section == nullptr)
            continue;
        for (size_t i = 0; i < section->GetSize(); ++i) {
            CTreeData& entry = section->GetAt(i);
            if (!entry.IsReadable() || db.FindCategory(entry.m_category.c_str()) != nullptr)
                continue;
            // The in-memory category changes only when the file update reported success, so list
            // and disk stay in step.
            if (kv_gen::updateFileCategory(entry.m_path.c_str(), true, entry.m_category.c_str(),
                                           unfiled.c_str()))
                entry.m_category = unfiled;
        }
    }
}

// A missing section adds nothing. Names already in the list are dropped through Find, so the list
// keeps first-seen order and callers sort it if they need to.
void CRootList::CollectCategories(int sectionId, CCategoryList& list, bool skipTemplates) const {
    const CFileTreeRoot* section = FindSection(sectionId);
    if (section == nullptr)
        return;
    for (size_t i = 0; i < section->GetSize(); ++i) {
        const CTreeData& entry = section->GetAt(i);
        if (!entry.IsReadable())
            continue;
        // Templates are told apart by extension, since Conflicts holds both kinds.
        if (skipTemplates && SameExtension(ExtensionOf(entry.m_path), kTemplateExtension))
            continue;
        if (list.Find(entry.m_category.c_str()) == nullptr)
            list.Add(entry.m_category.c_str());
    }
}

bool CRootList::AdmitHandheldCategory(kv_gen::CCategoryDB& db, const std::string& category,
                                      CCategoryList* nameList) {
    // Cleared first, so a true return never leaves an earlier message behind.
    m_lastMessage.clear();
    if (category.empty() || db.FindCategory(category.c_str()) != nullptr)
        return true;
    if (db.isFull()) {
        m_lastMessage = kCategoriesFullForMove;
        return false;
    }
    // Only a category new to `db` gets here; afterwards the names `db` now holds are removed from
    // `nameList`.
    db.AddNewCategory(category.c_str(), nullptr);
    if (nameList != nullptr)
        nameList->RemoveNamesIn(db);
    return true;
}

void CRootList::CollectDesktopCategories(CCategoryList& list) const {
    CollectCategories(kDesktopOutlines, list, false);
}

// Conflicts templates are left out, and Handheld Templates is never consulted.
void CRootList::CollectHandheldCategories(CCategoryList& list) const {
    if (!m_palmMode)
        return;
    CollectCategories(kHandheldOutlines, list, false);
    CollectCategories(kConflicts, list, true);
}
