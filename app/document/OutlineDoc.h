#pragma once

#include "OutlineMan.h"

#include <optional>
#include <string>
#include <vector>

class COutlineDoc;
class COutlineDocTemplate;

// The outline manager of a document: every change marks the document.
class CDocOutline final : public COutlineMan {
public:
    explicit CDocOutline(COutlineDoc& doc) : m_doc(doc) {}
    void SetModified(int modified) override;

private:
    COutlineDoc& m_doc;
};

// One outline or template file: its manager, its outline title and the file
// name that follows the title. No widgets: questions and file dialogs go
// through CMessages and CDialogs, so tests answer them with the recorder.
//
// Whatever fails, a save never deletes or truncates a file: the manager's
// save replaces the file whole or not at all, and on failure the document
// keeps its path, its words and its modified flag.
class COutlineDoc {
public:
    explicit COutlineDoc(COutlineDocTemplate& owner);
    COutlineDoc(const COutlineDoc&) = delete;
    COutlineDoc& operator=(const COutlineDoc&) = delete;

    // A new outline with one empty item, no title and no path; its file is
    // made in `targetFolder` (empty: the template's default folder). It is
    // filed in the category chosen in the outline list, when one is.
    bool OnNewDocument(const std::string& targetFolder = {});
    // A new outline filled from the Word document `wordPath` through the
    // template's Word runner, titled after the document's file name and
    // marked modified. False (nothing kept) when the import fails or is
    // cancelled.
    bool OnNewImportDocument(const std::string& wordPath, const std::string& targetFolder);
    // Loads the file; false (after the manager's message) when it cannot.
    // A file in the current user's Conflicts folder opens read-only. The
    // file's category is left as it is, even when the user's category list
    // lacks it (GetShownCategory shows it as unfiled): it is added when the
    // outline is saved as a handheld outline.
    bool OnOpenDocument(const std::string& path);
    // Writes the outline with its title to `path`. On success the document
    // is not modified, no longer new, and `path` becomes its path.
    bool OnSaveDocument(const std::string& path);

    // The Save command. The file name follows the title: a new outline, or
    // an unsynchronized one whose stored title differs from the title
    // (ignoring case), gets a path made from the title; the file is then
    // saved under its old path and renamed, after asking before replacing
    // another file. False when anything fails or the user says no.
    bool Save();
    // The Save As command: the file dialog chooses the path; the title
    // becomes the chosen name. A template gets no category; a template saved
    // as an outline gets the category chosen in the outline list, or the
    // unfiled one. False when cancelled or failed.
    bool SaveAs();
    // The Save As Template command: the outline is written afresh as a
    // template (.kvt) named after its title, beside its file when that lies
    // in Desktop or Handheld Outlines, else in the templates section the
    // user chooses ("Please choose": Handheld, Desktop, Cancel). A file of
    // that name is replaced only when the user agrees. On success the
    // document is the template; on failure it is as it was.
    bool SaveAsTemplate();
    // The Export to MS Word command: the outline, under its title, goes to a
    // Word document the file dialog names, as an outline document or a
    // bulleted list and with or without notes as the preferences say.
    // False when cancelled or failed (the reason was shown).
    bool ExportToWord();
    // Saving without any question (hand-over, Save All). True when the
    // document is saved or was not modified. A document whose file name
    // cannot be made from its title is not saved and stays modified (false),
    // so that the caller does not close it.
    bool SaveSilently();
    // Keeps settings that live only in the headers (the numbering divider, the
    // view's) when an unmodified document closes: the outline is saved
    // whole through the safe save, keeping the file's times since no item
    // changed. A failure is reported and answers false. Nothing to do (true)
    // for the Filing Cabinet, a read-only document or one without a file.
    bool SaveHeadersOnly();
    // Closing: an unmodified document keeps its header settings
    // (SaveHeadersOnly; a failure there is reported, and the document still
    // closes: its items are in the file); a modified one asks
    // "Save changes to %1?" (Yes saves, No drops the edits, Cancel keeps it
    // open: false).
    bool SaveModified();

    // The path for a file named after `title` (cleaned, cut to 27
    // characters, numbered while the name is taken by another file) in the
    // document's folder, with the template or outline extension. Nothing when
    // the title cannot name a file (message 173 when `showMessage`) or there
    // is no folder.
    std::optional<std::string> MakeFilePath(const std::string& title, bool showMessage) const;

    // The category the title bar shows: the file's own when the user's
    // category list holds it, else the unfiled one.
    std::string GetShownCategory() const;
    // After the categories changed: a document filed in `name`, which the
    // user's list no longer holds, is refiled in `replacement` when the list
    // holds that (a rename), else in the unfiled category; it is marked
    // modified and changed for the handheld, and saved at once when it was
    // not modified and has a file.
    void RefreshCategory(const std::string& name, const std::string& replacement = {});

    // The outline title, as the title bar edits it; a change marks the
    // document modified and renames the file at the next save. The Filing
    // Cabinet keeps its title.
    void SetOutlineTitle(const std::string& title);
    const std::string& GetOutlineTitle() const { return m_title; }
    const std::string& GetPathName() const { return m_path; }
    bool IsModified() const { return m_modified; }
    // Ignored while the document is read-only.
    void SetModifiedFlag(bool modified);
    // An outline in the Conflicts folder can be edited on screen but is
    // never marked modified, so closing it asks nothing and writes nothing.
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool IsTemplate() const { return m_isTemplate; }
    // The Filing Cabinet is an outline kept in a hidden file; it is never
    // listed among the open files, and it is saved under its own path
    // without any question, whatever its title.
    bool IsFilingCabinet() const { return m_isFilingCabinet; }
    void SetFilingCabinet(bool filingCabinet) { m_isFilingCabinet = filingCabinet; }
    // Makes this the user's Filing Cabinet kept in `path`: titled "Filing
    // Cabinet", not modified.
    void MakeFilingCabinet(const std::string& path);
    CDocOutline& GetOutline() { return m_outline; }

    // True when the file name's extension is "kvt", ignoring case.
    static bool IsTemplatePath(const std::string& path);

private:
    // Saves under the current path, then renames to `newPath` when it
    // differs; the caller has already agreed to replace a file there.
    bool SaveAndRename(const std::string& newPath);
    std::string Folder() const;
    // The category check of a save to `path` as a handheld outline (not a
    // template, not in Desktop Outlines): message 177 and false when the
    // user's full category list lacks the category; `added` when it was
    // added.
    bool AdmitCategory(const std::string& path, bool& added);
    // Tells the outline list that the old and the new file changed, and
    // selects this one;
    // after an added category every open document is re-validated.
    void NotifySaved(const std::string& oldPath, bool categoryAdded, bool select = true);

    COutlineDocTemplate& m_owner;
    CDocOutline m_outline;
    std::string m_title;
    std::string m_path;
    std::string m_targetFolder;
    bool m_modified = false;
    bool m_isTemplate = false;
    bool m_isFilingCabinet = false;
    bool m_readOnly = false;
};
