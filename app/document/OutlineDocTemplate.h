#pragma once

#include "DocWorkspace.h"
#include "OutlineDoc.h"
#include "WordTaskRunner.h"

#include "kv_fileio/AppRegistry.h"

#include <functional>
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

    // The workspace's default folder when one is installed, else the one
    // given here.
    std::string GetDefaultFolder() const;
    void SetDefaultFolder(std::string folder) { m_defaultFolder = std::move(folder); }

    // The users' sections, categories and preferences, and the outline list
    // (null: none; the caller keeps ownership).
    void SetWorkspace(IDocWorkspace* workspace) { m_workspace = workspace; }
    IDocWorkspace* GetWorkspace() const { return m_workspace; }
    // Runs Word exports and imports (null: they fail with a message).
    void SetWordRunner(IWordTaskRunner* runner) { m_wordRunner = runner; }
    IWordTaskRunner* GetWordRunner() const { return m_wordRunner; }
    // Called before a document is written: its view commits the edit in
    // progress into the outline.
    void SetCommitEdits(std::function<void(COutlineDoc&)> commit) {
        m_commitEdits = std::move(commit);
    }
    void CommitEdits(COutlineDoc& doc) const {
        if (m_commitEdits)
            m_commitEdits(doc);
    }

    // A new outline in front; null when it cannot be made.
    COutlineDoc* NewDocument(const std::string& targetFolder = {});
    // A new outline filled from a Word document (COutlineDoc::
    // OnNewImportDocument), in front; null when the import fails.
    COutlineDoc* NewImportDocument(const std::string& wordPath, const std::string& targetFolder);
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
    // Behind every other document (the Filing Cabinet, which has no window
    // of its own until it is shown).
    void SendToBack(COutlineDoc* doc);

    // COutlineDoc::RefreshCategory for every open document that is neither
    // the Filing Cabinet nor a template.
    void RefreshCategory(const std::string& name, const std::string& replacement = {});
    // Asks about every modified document as closing does (SaveModified);
    // false when one was cancelled or failed to save.
    bool SaveAllModified();
    // Saves every modified document without questions (hand-over, Save
    // All); false when any could not be saved: it stays modified.
    bool SaveAllSilently();
    // Writes the open files to "Open Files" (SaveOpenFiles) and closes every
    // document without asking; the caller saved what was to be kept.
    void CloseAllDocuments(kv_gen::CAppRegistry& settings);
    // The Close All command: SaveAllModified, then CloseAllDocuments. False,
    // with every document still open, when a save was cancelled or failed.
    bool CloseAll(kv_gen::CAppRegistry& settings);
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
    IDocWorkspace* m_workspace = nullptr;
    IWordTaskRunner* m_wordRunner = nullptr;
    std::function<void(COutlineDoc&)> m_commitEdits;
    std::vector<std::unique_ptr<COutlineDoc>> m_docs;
};
