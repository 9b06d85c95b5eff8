#pragma once

#include "OutlineDoc.h"

#include "kv_fileio/AppRegistry.h"

#include <memory>
#include <string>
#include <vector>

// Makes the outline documents and keeps them in window order, front first.
class COutlineDocTemplate {
public:
    // `defaultFolder`: where new outlines are filed when no folder is given
    // (the desktop folder, or the active user's handheld folder).
    explicit COutlineDocTemplate(std::string defaultFolder);
    COutlineDocTemplate(const COutlineDocTemplate&) = delete;
    COutlineDocTemplate& operator=(const COutlineDocTemplate&) = delete;

    const std::string& GetDefaultFolder() const { return m_defaultFolder; }
    void SetDefaultFolder(std::string folder) { m_defaultFolder = std::move(folder); }

    // A new outline in front; null when it cannot be made.
    COutlineDoc* NewDocument(const std::string& targetFolder = {});
    // The document of `path` brought to the front: the one already open, or
    // a new one read from the file; null when the file cannot be read.
    COutlineDoc* OpenDocumentFile(const std::string& path);
    // Closes the document (asking as COutlineDoc::SaveModified does); false
    // and the document stays open when it is not saved and not given up.
    bool CloseDocument(COutlineDoc* doc);
    // Closes the document without asking: the caller has saved it or the
    // user gave it up. Nothing when it is not one of these documents.
    void RemoveDocument(COutlineDoc* doc);
    void BringToFront(COutlineDoc* doc);

    // The open documents, front first.
    const std::vector<std::unique_ptr<COutlineDoc>>& GetDocuments() const { return m_docs; }
    COutlineDoc* FindByPath(const std::string& path) const;
    // The paths of the open documents that have one, front first; never the
    // Filing Cabinet.
    std::vector<std::string> GetOpenFiles() const;

    // Writes GetOpenFiles() to the settings section "Open Files" ("Amount",
    // then "File0", "File1", ...), replacing the list there. False when the
    // settings cannot be written.
    bool SaveOpenFiles(kv_gen::CAppRegistry& settings) const;
    // Opens the files of that list that still exist, the first in front.
    // True when the list named any file.
    bool RestoreOpenFiles(kv_gen::CAppRegistry& settings);

private:
    std::string m_defaultFolder;
    std::vector<std::unique_ptr<COutlineDoc>> m_docs;
};
