// The document's Word exchange: exporting the outline to a Word document and
// filling a new outline from one. The engine runs behind IWordTaskRunner, so
// the progress dialog stays out of the document.
#include "OutlineDoc.h"

#include "OutlineDocTemplate.h"
#include "ProgramStrings.h"

#include "Dialogs.h"
#include "Messages.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileName.h"

using kv_ui::CMessages;

namespace {

constexpr const char* kNoWordRunner = "The Word exchange is not available.";

// A failure while the outline is prepared for the engine: the storage
// error's text, any other failure string 192.
void ShowPreparationFailure() {
    try {
        throw;
    } catch (kv_gen::CException* e) {
        const char* text = e->GetDescription();
        CMessages::Show(text != nullptr && *text != 0 ? text : "Unknown exception");
        e->Delete();
    } catch (...) {
        CMessages::Show(ProgramStringOrEmpty(kStrUnknownDatabaseError));
    }
}

} // namespace

bool COutlineDoc::ExportToWord() {
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    IWordTaskRunner* runner = m_owner.GetWordRunner();
    if (db == nullptr)
        return false;
    if (runner == nullptr) {
        CMessages::Show(kNoWordRunner);
        return false;
    }
    m_owner.CommitEdits(*this);
    wordgate::TExportTask task;
    try {
        m_outline.FlattenToRecords();
        // The title as the title bar has it; the header takes it at the next
        // save.
        task.title = m_title.c_str();
    } catch (...) {
        ShowPreparationFailure();
        return false;
    }
    kv_ui::SFileRequest request;
    request.save = true;
    request.folder = Folder();
    kv_gen::_String name(m_title.empty() ? "Untitled" : m_title.c_str());
    kv_gen::ValidateFileTitle(name);
    request.fileName = kv_gen::Cp1252ToUtf8(name.c_str()) + ".docx";
    request.filters = {{"Word documents (*.docx)", "docx"}};
    const std::optional<std::string> chosen = kv_ui::CDialogs::Get().ChooseFile(request);
    if (!chosen || chosen->empty())
        return false;

    IDocWorkspace* workspace = m_owner.GetWorkspace();
    task.outlineMode = workspace == nullptr || workspace->WordExportAsOutline() ? 1 : 0;
    task.exportNotes = workspace != nullptr && workspace->WordExportNotes() ? 1 : 0;
    task.database = db;
    task.fileName = *chosen;
    // The file dialog asked before an existing file is replaced.
    task.replaceExisting = true;
    kv_ui::CQuietScope quiet;
    return runner->RunExport(task);
}

bool COutlineDoc::OnNewImportDocument(const std::string& wordPath,
                                      const std::string& targetFolder) {
    IWordTaskRunner* runner = m_owner.GetWordRunner();
    if (runner == nullptr) {
        CMessages::Show(kNoWordRunner);
        return false;
    }
    m_outline.Close();
    m_outline.Create(false);
    m_title.clear();
    m_path.clear();
    m_targetFolder = targetFolder;
    m_isTemplate = false;
    m_readOnly = false;
    kv_gen::COutlineDB* db = m_outline.GetDatabase();
    if (db == nullptr)
        return false;
    wordgate::TImportTask task;
    task.database = db;
    task.fileName = wordPath;
    if (!runner->RunImport(task) || !m_outline.BuildTree()) {
        m_outline.Close();
        return false;
    }
    m_title = kv_gen::Utf8ToCp1252(kv_gen::GetFileTitle(wordPath.c_str()).c_str());
    db->SetOutlineTitle(m_title.c_str());
    if (IDocWorkspace* workspace = m_owner.GetWorkspace()) {
        const std::string category = workspace->SelectedCategory();
        if (!category.empty())
            db->SetCategoryName(category.c_str());
    }
    // Nothing of it is in a file yet.
    SetModifiedFlag(true);
    return true;
}
