#pragma once

#include <string>
#include <vector>

// What one document operation changed for the outline list: the files whose
// entries must be read again (written, renamed away, renamed to), the file
// to select afterwards, and whether the category lists (the panel's and the
// title bars') must be filled again because a category was added.
struct SOutlineListChange {
    std::vector<std::string> files;
    std::string select;
    bool categoriesChanged = false;
};

// What the documents need of the program around them: the current user's
// sections and categories, the preferences they act on, and the outline
// list. The program installs one over its users (CUserDocWorkspace); without
// one, new outlines go to the template's default folder, no file lies in a
// section and no category is checked.
class IDocWorkspace {
public:
    virtual ~IDocWorkspace() = default;

    // Where a new outline is filed when no folder was given: the "Path"
    // preference without an active handheld user, else that user's handheld
    // folder (the "Path" preference when "Save folder" is 1). Empty: none.
    virtual std::string DefaultFolder() const = 0;
    // The section (ESectionId, 2..6) that lists `path`; 0 for none.
    virtual int SectionOf(const std::string& path) const = 0;
    // The folder of the section, empty when the current user has none.
    virtual std::string SectionFolder(int sectionId) const = 0;
    // A folder whose names a new file in `folder` must not take either (the
    // Backup folder beside Handheld Outlines); empty for none.
    virtual std::string ReservedFolder(const std::string& folder) const = 0;

    // Whether the category lists offer `category` (byte for byte): the
    // user's own categories and those of desktop outlines that the user's
    // list lacks. Without an active user every category counts as known.
    virtual bool IsKnownCategory(const std::string& category) const = 0;
    enum class EAdmit { Known, Added, Full };
    // Before a handheld outline is written its category must be one of the
    // user's: a missing one is added, unless the list is full.
    virtual EAdmit AdmitCategory(const std::string& category) = 0;
    // The category chosen in the outline list (empty: all).
    virtual std::string SelectedCategory() const = 0;

    // "Word export" is 0: an outline document, else a bulleted list.
    virtual bool WordExportAsOutline() const = 0;
    // "Word export notes" is 1.
    virtual bool WordExportNotes() const = 0;

    // Called after each operation that changed files or categories.
    virtual void OutlineListChanged(const SOutlineListChange& change) = 0;
};
