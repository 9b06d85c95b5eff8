#pragma once

#include "CategoryList.h"
#include "FileInfoArray.h"

#include "kv_fileio/CategoryDB.h"

#include <memory>
#include <string>
#include <vector>

// Section ids. 1 is a section not yet given one.
enum ESectionId : int {
    kSectionUnset = 1,
    kDesktopOutlines = 2,
    kDesktopTemplates = 3,
    kHandheldOutlines = 4,
    kHandheldTemplates = 5,
    kConflicts = 6,
};

// The folders of one user, as the user list (or a test, or the tool) gives
// them. An empty user folder means desktop mode: only the desktop sections.
struct TRootFolders {
    std::string desktop;   // "My Documents Directory": sections 2 and 3
    std::string user;      // the user's handheld folder: sections 4 and 5
    std::string conflicts; // empty: user folder + "Conflicts"
    std::string archive;   // empty: user folder + "Archive", or in desktop
                           // mode desktop folder + "Archive" (made on first use)
};

// The sections of one user's outline files and the file operations between
// them. Each operation ends by refreshing the entries of the paths it
// touched, whatever happened.
class CRootList {
public:
    CRootList() = default;
    ~CRootList() = default;
    CRootList(const CRootList&) = delete;
    CRootList& operator=(const CRootList&) = delete;

    // Clear, then the sections (palm mode 4, 5, 2, 3, 6; else 2, 3) and the
    // paths. With `createFolders`, a section folder and in palm mode the
    // Backup and Archive folders are made (one level) when nothing of that
    // name exists; a listing passes false and changes nothing on disk.
    void Init(const TRootFolders& folders, bool createFolders = true);
    void Rescan();
    void Clear();

    bool IsPalmMode() const { return m_palmMode; }
    const std::vector<std::unique_ptr<CFileTreeRoot>>& GetSections() const { return m_sections; }
    CFileTreeRoot* FindSection(int id) const;
    // The section that lists `path` (its folder compared canonically, its
    // extension ignoring case), or null.
    CFileTreeRoot* SectionOf(const std::string& path) const;
    bool IsInDesktopOutlines(const std::string& path) const;
    bool IsInHandheldOutlines(const std::string& path) const; // palm mode only
    bool IsInConflicts(const std::string& path) const;        // palm mode only
    void RefreshFile(const std::string& path);

    const std::string& GetDesktopFolder() const { return m_desktopFolder; }
    const std::string& GetUserFolder() const { return m_userFolder; } // empty in desktop mode
    const std::string& GetFilingCabinetPath() const { return m_filingCabinet; }
    const std::string& GetConflictsFolder() const { return m_conflictsFolder; }
    const std::string& GetBackupFolder() const { return m_backupFolder; }
    const std::string& GetArchiveFolder() const { return m_archiveFolder; }

    // A free name for `name` in `folder` with the extension of section
    // `sectionId` (kvo for 2 and 4, kvt for 3 and 5; empty for others): the
    // title cut and numbered so that nothing of that name exists there, nor
    // in the Backup folder for Handheld Outlines; `exceptPath` (empty: none)
    // does not count as taken.
    std::string MakeTargetPath(const std::string& folder, const std::string& name, int sectionId,
                               const std::string& exceptPath = std::string()) const;

    // The file operations. Each returns success; a failure leaves the source
    // as it was and no target, and its text is GetLastMessage(). Move, copy
    // and duplicate set the outline-changed flag and clear the synchronized
    // flag of the result; a category (Windows-1252) is written when given.
    bool MoveOutline(const std::string& src, const std::string& dst, const char* category);
    bool CopyOutline(const std::string& src, const std::string& dst, const char* category);
    bool DuplicateOutline(const std::string& src, const std::string& dst, const char* title);
    // Gives the outline a new title (Windows-1252) and the file the name that
    // follows it; a synchronized file keeps its name, which the handheld
    // knows it by. `newPath` gets the path the outline has afterwards.
    bool RenameOutline(const std::string& path, const std::string& newTitle, std::string& newPath);
    // Deletes the file, or with `archive` moves it into the Archive folder
    // (under the next numbered name when its own is taken); `archivedPath`
    // gets where it went.
    bool DeleteOutline(const std::string& path, bool archive, std::string& archivedPath);
    // Moves or copies `src` into section `targetId` under its own name (cut
    // and numbered as needed), as the list's commands and drags do; `dstPath`
    // gets the new path. A category is written when given.
    bool TransferToSection(const std::string& src, int targetId, bool copy, const char* category,
                           std::string& dstPath);
    const std::string& GetLastMessage() const { return m_lastMessage; }

    // Renames the category in every outline of the desktop folder and, when
    // it is another, of the user folder (templates and Conflicts untouched),
    // then rescans. Returns the files that could not be changed.
    std::vector<std::string> UpdateCategoryInFiles(const char* oldName, const char* newName);
    // Palm mode: outlines of Handheld Outlines and Conflicts whose category
    // `db` lacks are refiled as unfiled.
    void FixUnknownCategories(const kv_gen::CCategoryDB& db);
    // Adds the category of every readable entry of the section (templates
    // left out with `skipTemplates`) that `list` does not hold yet.
    void CollectCategories(int sectionId, CCategoryList& list, bool skipTemplates) const;
    // Before one outline moves into Handheld Outlines its category (not
    // empty) must be one of the user's: a missing one is added to `db` and
    // taken out of `nameList` (when given). False, with the message, when
    // `db` is full and lacks it; the move must not happen then.
    bool AdmitHandheldCategory(kv_gen::CCategoryDB& db, const std::string& category,
                               CCategoryList* nameList);
    void CollectDesktopCategories(CCategoryList& list) const;
    void CollectHandheldCategories(CCategoryList& list) const; // palm mode only

private:
    CFileTreeRoot& AddSection(int id, const char* title, const std::string& folder,
                              std::vector<std::string> extensions, bool createFolders);
    // Runs an operation's body; a thrown error becomes the message and false.
    template <typename Body> bool Guard(Body&& body);

    std::vector<std::unique_ptr<CFileTreeRoot>> m_sections;
    bool m_palmMode = false;
    std::string m_desktopFolder;
    std::string m_userFolder;
    std::string m_filingCabinet;
    std::string m_conflictsFolder;
    std::string m_backupFolder;
    std::string m_archiveFolder;
    std::string m_lastMessage;
};

// The extensions of outlines and templates.
inline constexpr const char* kOutlineExtension = "kvo";
inline constexpr const char* kTemplateExtension = "kvt";
// The Filing Cabinet's file name.
inline constexpr const char* kFilingCabinetName = "Folder.kvo";

// Shown when a full category list keeps an outline from the handheld.
inline constexpr const char* kCategoriesFullForMove =
    "Maximum count of categories is reached! Please change the outline category before to move "
    "it to the handheld outlnes!";
// The user's category file in the user (palm mode) or desktop folder.
inline constexpr const char* kCategoryFileName = "categories.dat";

// The title of a section id, or null.
const char* SectionTitle(int id);
// Cleans a title as file titles are cleaned; false when nothing valid is left.
bool ValidateTitle(std::string& title);
