/*
 * Imports a .docx into an in-memory outline database by running the Word engine's worker thread
 * behind a modal progress dialog, then clamps the item levels into a valid tree. The database is
 * then written to a file in a temporary folder, and the document's outline manager opens that file
 * and marks it new before the file is unlinked. Each failure sets `error` and returns false.
 */
#include "WordImport.h"

#include "OutlineDoc.h"
#include "WordProgressBarDlg.h"

#include "kv_fileio/FileName.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/OutlineRecord.h"

#include <QTemporaryDir>

bool ImportWordDocument(COutlineDoc& doc, const std::string& docxPath, QWidget* parent,
                        std::string& error) {
    kv_gen::COutlineDB db;
    db.InitNewOutline();
    wordgate::TImportTask task;
    task.database = &db;
    task.fileName = docxPath;
    wordgate::CWordGate engine;
    engine.StartWorkingThread();
    {
        CWordProgressBarDlg dialog(engine, parent);
        dialog.SetImport(&task);
        // Any result other than Accepted counts as failure, and the engine's last error is
        // preferred over the generic cancellation text.
        if (dialog.exec() != QDialog::Accepted) {
            error = engine.GetLastErr().c_str();
            if (error.empty())
                error = "The import was cancelled.";
            return false;
        }
    }
    // Each item at most one level below the one before it, as the tree needs.
    int previous = -1;
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
        kv_gen::COutlineRecord* record = db.getOutlineRecord(i);
        // The first item always gets level 0 because previous starts at -1. For example, indents
        // 0,3,3,1 become 0,1,2,1, and no level goes above 9.
        const int level = std::min<int>({record->GetIndent(), previous + 1, 9});
        record->SetIndent(static_cast<uint8_t>(level));
        previous = level;
    }
    // The document's manager reads the outline from a private file that
    // goes again at once; the document itself stays new and unsaved.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        error = "No temporary folder for the import.";
        return false;
    }
    const std::string path = folder.path().toStdString() + "/import.kvo";
    try {
        db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite |
                                  kv_gen::CFile::kModeNoReplace);
        db.SetSynchronized(false);
        db.SetOutlineChanged(true);
        db.WriteAllHeaders();
        for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
            // Every record is flagged new, so WriteRows writes all of them as fresh rows.
            db.getRecord(i)->SetNew(true);
            db.getRecord(i)->SetSortChanged(false);
        }
        db.WriteRows();
        db.Close();
    } catch (kv_gen::CException* e) {
        // ExceptionPtr takes ownership of the thrown pointer, so it is freed on this return.
        kv_gen::ExceptionPtr owned(e);
        error = owned->GetDescription() != nullptr ? owned->GetDescription() : "Unknown exception";
        return false;
    }
    COutlineMan& outline = doc.GetOutline();
    outline.Close();
    if (!outline.Open(path.c_str())) {
        error = "The imported outline cannot be read.";
        return false;
    }
    outline.SetIsNew(1);
    // QTemporaryDir removes the folder itself when `folder` goes out of scope.
    kv_gen::CFileSystem::Current().Unlink(path.c_str());
    doc.SetOutlineTitle(kv_gen::GetFileTitle(docxPath.c_str()).c_str());
    doc.SetModifiedFlag(true);
    return true;
}
