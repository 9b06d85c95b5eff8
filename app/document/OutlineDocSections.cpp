// The document's place among the user's sections and categories: the
// category check of saves, the category shown and re-validated, Save As
// Template and the Filing Cabinet.
#include "OutlineDoc.h"

#include "OutlineDocTemplate.h"
#include "ProgramStrings.h"
#include "RootList.h"

#include "Dialogs.h"
#include "Messages.h"

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/CodePage.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileName.h"
#include "kv_fileio/FileSystem.h"

#include <sys/stat.h>

using kv_ui::CMessages;
using kv_ui::EAnswer;
using kv_ui::EButtons;

namespace {

constexpr const char* kOverwriteOtherFile =
    "The file name %s already exists. Overwrite the other file?";
constexpr const char* kChooseCaption = "Please choose";
constexpr const char* kChooseTemplateSection = "Handheld or Desktop template";

std::string UnfiledName() {
    // A null name from the category database becomes an empty string, so a std::string can be
    // built from it.
    const char* name = kv_gen::CCategoryDB::getUnfiledCategoryName();
    return name != nullptr ? name : "";
}

} // namespace

bool COutlineDoc::AdmitCategory(const std::string& path, bool& added) {
    // Reset first, so a caller sees false after any early return.
    added = false;
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    // Templates, template paths and Desktop Outlines skip the check entirely; only handheld
    // outlines need their category in the user's list.
    if (workspace == nullptr || db == nullptr || m_isTemplate || IsTemplatePath(path) ||
        workspace->SectionOf(path) == kDesktopOutlines)
        return true;
    try {
        // Known and Added pass. Only Full falls through to the warning and the false result.
        switch (workspace->AdmitCategory(db->GetCategoryName().c_str())) {
        case IDocWorkspace::EAdmit::Known:
            return true;
        case IDocWorkspace::EAdmit::Added:
            added = true;
            return true;
        case IDocWorkspace::EAdmit::Full:
            break;
        }
        CMessages::Show(ProgramStringOrEmpty(kStrCategoriesFullForSave), EButtons::Ok,
                        kv_ui::EIcon::Warning);
    } catch (kv_gen::CException* e) {
        const char* text = e->GetDescription();
        CMessages::Show(text != nullptr && *text != 0 ? text : "Unknown exception");
        e->Delete();
    }
    return false;
}

void COutlineDoc::NotifySaved(const std::string& oldPath, bool categoryAdded, bool select) {
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    if (workspace == nullptr)
        return;
    SOutlineListChange change;
    // The old path is listed only when it differs, so a plain save reports one file.
    if (!oldPath.empty() && oldPath != m_path)
        change.files.push_back(oldPath);
    change.files.push_back(m_path);
    if (select)
        change.select = m_path;
    change.categoriesChanged = categoryAdded;
    if (categoryAdded)
        m_owner.RefreshCategory(m_outline.GetCategoryName().c_str());
    workspace->OutlineListChanged(change);
}

std::string COutlineDoc::GetShownCategory() const {
    const kv_gen::COutlineDB* db = m_outline.GetDatabase();
    if (db == nullptr)
        return {};
    const std::string category = db->GetCategoryName().c_str();
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    // Without a workspace, the stored category is shown as it is.
    return workspace == nullptr || workspace->IsKnownCategory(category) ? category : UnfiledName();
}

void COutlineDoc::RefreshCategory(const std::string& name, const std::string& replacement) {
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    // Read-only documents are never refiled.
    if (db == nullptr || workspace == nullptr || m_readOnly)
        return;
    // A document in another unknown category keeps it: the title bar shows
    // it as unfiled, and a save files it properly.
    const std::string category = db->GetCategoryName().c_str();
    if (category != name || workspace->IsKnownCategory(category))
        return;
    // Example: after "Work" is renamed "Job", a document in "Work" moves to "Job" when the list
    // holds it; after "Work" is deleted, it moves to the unfiled category.
    const std::string now = !replacement.empty() && workspace->IsKnownCategory(replacement)
                                ? replacement
                                : UnfiledName();
    // Captured before the change, because SetModifiedFlag below raises the flag.
    const bool wasModified = m_modified;
    db->SetCategoryName(now.c_str());
    db->SetOutlineChanged(true);
    SetModifiedFlag(true);
    // An already modified document keeps the change until its next save. An unmodified one with a
    // file is written at once, so the file matches.
    if (!wasModified && !m_path.empty() && OnSaveDocument(m_path))
        NotifySaved(m_path, false, false);
}

void COutlineDoc::MakeFilingCabinet(const std::string& path) {
    m_isFilingCabinet = true;
    m_path = path;
    m_title = ProgramStringOrEmpty(kStrFilingCabinet);
    m_readOnly = false;
    SetModifiedFlag(false);
}

bool COutlineDoc::SaveAsTemplate() {
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    if (db == nullptr || m_isTemplate || m_isFilingCabinet)
        return false;
    IDocWorkspace* workspace = m_owner.GetWorkspace();
    // Without a workspace or a path, the branch below is decided by those checks alone, whatever
    // this value is.
    const int section = workspace != nullptr && !m_path.empty() ? workspace->SectionOf(m_path) : 0;
    const bool oldModified = m_modified;
    const int oldIsNew = m_outline.IsNew();
    // Set before the path is made, so MakeFilePath gives the .kvt extension; fail undoes it.
    m_isTemplate = true;
    // Puts back the template flag, the new mark and the modified flag, and always answers false.
    auto fail = [&] {
        m_isTemplate = false;
        m_outline.SetIsNew(oldIsNew);
        SetModifiedFlag(oldModified);
        return false;
    };

    std::string path;
    if (workspace != nullptr && !m_path.empty() && section != kDesktopOutlines &&
        section != kHandheldOutlines) {
        // Outside the outline sections the user says where the template
        // goes; without handheld sections only the desktop one is left.
        std::string folder = workspace->SectionFolder(kDesktopTemplates);
        const std::string handheld = workspace->SectionFolder(kHandheldTemplates);
        if (!handheld.empty()) {
            const int choice = kv_ui::CDialogs::Get().Choose(
                {kChooseCaption, kChooseTemplateSection, {"Handheld", "Desktop", "Cancel"}});
            // Any choice but Handheld or Desktop, Cancel included, leaves the document as it was.
            if (choice != 0 && choice != 1)
                return fail();
            folder = choice == 0 ? handheld : folder;
        }
        kv_gen::_String clean(m_title.c_str());
        // This path is not numbered around existing names; an existing file meets the overwrite
        // question below.
        kv_gen::ValidateFileTitle(clean);
        if (folder.empty())
            return fail();
        path = kv_gen::CreateFilePath(folder.c_str(), kv_gen::Cp1252ToUtf8(clean.c_str()).c_str(),
                                      ".kvt")
                   .c_str();
    } else {
        std::optional<std::string> made =
            MakeFilePath(m_title.empty() ? "Untitled" : m_title, true);
        if (!made)
            return fail();
        path = *made;
    }

    struct stat status {};
    // LStat also counts a dangling link at the path as an existing file.
    if (kv_gen::CFileSystem::Current().LStat(path.c_str(), &status) == 0 &&
        CMessages::ShowFormat(kOverwriteOtherFile, {path}, EButtons::YesNo) != EAnswer::Yes)
        return fail();
    // Written afresh: the template is a new file, the outline's own file
    // stays as it was.
    m_outline.SetIsNew(1);
    if (!OnSaveDocument(path))
        return fail();
    // No old path is reported: the outline's own file is unchanged, and only the new template is
    // listed and selected.
    NotifySaved({}, false);
    return true;
}
