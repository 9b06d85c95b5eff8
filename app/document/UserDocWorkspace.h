#pragma once

#include "DocWorkspace.h"

#include <functional>
#include <string>

class CUserList;
class CUser;

// The preferences the documents act on, as the program's record holds them.
struct SDocPreferences {
    std::string path;        // "Path": the desktop outline folder
    int saveFolder = 0;      // "Save folder": 1 files new outlines on the desktop
    int wordExport = 0;      // "Word export": 0 outline document, 1 bullet list
    int wordExportNotes = 0; // "Word export notes"
};

// The documents' workspace over the program's users: the current user's
// folder model and category database, the preferences read at each call
// (the dialog may change them), and a listener standing for the outline list.
class CUserDocWorkspace final : public IDocWorkspace {
public:
    using PreferencesFn = std::function<SDocPreferences()>;
    using ListenerFn = std::function<void(const SOutlineListChange&)>;

    CUserDocWorkspace(CUserList& users, PreferencesFn preferences);
    // The outline list's entries are read again here (the folder model);
    // `listener` then tells the panel to show them.
    void SetListener(ListenerFn listener) { m_listener = std::move(listener); }

    std::string DefaultFolder() const override;
    int SectionOf(const std::string& path) const override;
    std::string SectionFolder(int sectionId) const override;
    std::string ReservedFolder(const std::string& folder) const override;
    bool IsKnownCategory(const std::string& category) const override;
    EAdmit AdmitCategory(const std::string& category) override;
    std::string SelectedCategory() const override;
    bool WordExportAsOutline() const override;
    bool WordExportNotes() const override;
    void OutlineListChanged(const SOutlineListChange& change) override;

private:
    // The current user when it is active (its folders scanned, its
    // categories open), else null.
    CUser* ActiveUser() const;

    CUserList& m_users;
    PreferencesFn m_preferences;
    ListenerFn m_listener;
};
