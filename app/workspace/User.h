#pragma once

#include "RootList.h"

#include "kv_fileio/CategoryDB.h"

#include <cstdint>
#include <memory>
#include <string>

class CUserList;
// The program's outline document, as far as the users need it.
class CFilingCabinetDoc;

// What the program around the users does for them: messages, questions,
// quitting, and the open documents that the Filing Cabinet is one of.
class IUserHost {
public:
    virtual ~IUserHost() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // Asks the program to end once the current work returns.
    virtual void Quit() = 0;

    // The open document of that path, or null.
    virtual CFilingCabinetDoc* FindOpenDocument(const std::string& path) = 0;
    // Opens the file invisibly; null (or a thrown error) when it cannot be
    // read.
    virtual CFilingCabinetDoc* OpenHiddenDocument(const std::string& path) = 0;
    // A new untitled document, invisible; null when none can be made.
    virtual CFilingCabinetDoc* NewHiddenDocument() = 0;
    // Marks the document as the Filing Cabinet under `path` (not a recent
    // file, not modified, its frame hidden).
    virtual void MakeFilingCabinet(CFilingCabinetDoc* doc, const std::string& path) = 0;
    // Saves the document if modified and closes it.
    virtual void SaveAndClose(CFilingCabinetDoc* doc) = 0;
};

// The codes of the user-state notification.
enum EUserState : int {
    kUserActivated = 15,
    kUserDeactivated = 31,
};

// Messages of the users layer.
inline constexpr const char* kCategoryFileCorrupted =
    "The category file is corrupted. Should I rebuild it?\n";
inline constexpr const char* kCannotCreateCategoryFile =
    "The program can not create a category file.Quit.\n";
inline constexpr const char* kUnknownException = "Unknown exception";

// One user: a name, a folder and, while active, the folder model and the
// category database. Owned by the CUserList.
class CUser {
public:
    explicit CUser(CUserList& list) : m_list(list) {}
    virtual ~CUser();
    CUser(const CUser&) = delete;
    CUser& operator=(const CUser&) = delete;

    // Fills the user from entry `index` of the user library; throws
    // CUserError.
    virtual void Load(int index) = 0;
    virtual void Store() = 0;
    virtual void Remove() = 0;
    // Makes the folder, with every missing parent, unless it exists, and
    // keeps the path trimmed of white space at both ends. False (the cause in
    // GetLastMessage) when the folder cannot be made; the path is kept.
    virtual bool SetFolder(const std::string& path);

    // Scans the folders, opens (or builds) the category file and refiles
    // outlines of unknown categories, then notifies kUserActivated. False
    // when the category file can be neither read nor built: the user was
    // told and the program asked to quit.
    bool Activate();
    // Writes the category file back (beside it, then renamed over), closes
    // the Filing Cabinet, clears the folder model and notifies
    // kUserDeactivated.
    void Deactivate();
    bool IsActive() const { return m_categoryDb != nullptr; }

    // The Filing Cabinet, opened invisibly when no open document has its
    // path. An unreadable one is renamed aside (its new name carries the
    // time) and a new one takes its place. Null only when not even a new
    // document can be made (the program is then asked to quit).
    CFilingCabinetDoc* GetFilingCabinet();

    // In the user's folder in palm mode, else in the desktop folder.
    std::string GetCategoryFilePath() const;
    std::string GetFilingCabinetPath() const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetFolder() const { return m_folder; }
    uint32_t GetId() const { return m_id; }
    bool IsProfile() const { return m_isProfile; }
    const std::string& GetCategoryFilter() const { return m_categoryFilter; }
    void SetCategoryFilter(const std::string& filter) { m_categoryFilter = filter; }
    CRootList& GetRootList() { return m_rootList; }
    kv_gen::CCategoryDB* GetCategoryDb() const { return m_categoryDb.get(); }
    const std::string& GetLastMessage() const { return m_lastMessage; }

    // Same id and byte-equal names.
    bool operator==(const CUser& other) const {
        return m_id == other.m_id && m_name == other.m_name;
    }

protected:
    CUserList& m_list;
    std::string m_name;
    std::string m_folder;
    uint32_t m_id = 0;
    bool m_isProfile = false;
    std::string m_lastMessage;

private:
    bool OpenCategoryDb();
    bool RebuildCategoryDb();
    std::string CabinetFolder() const;

    std::string m_categoryFilter;
    CRootList m_rootList;
    std::unique_ptr<kv_gen::CCategoryDB> m_categoryDb;
    CFilingCabinetDoc* m_filingCabinet = nullptr;
};

// The one user of a machine without the handheld desktop.
class CDesktopUser : public CUser {
public:
    using CUser::CUser;
    void Load(int) override {}
    void Store() override {}
    void Remove() override {}
};

// A user of the handheld desktop, read from its user library.
class CPalmUser : public CUser {
public:
    using CUser::CUser;
    void Load(int index) override;
    void Store() override {}
    void Remove() override {}
    // Ignores `path`: the folder is the user's own, asked of the library
    // again while still unknown.
    bool SetFolder(const std::string& path) override;
};

// Makes `folder` and every missing parent; false with the cause in
// `message`.
bool MakeFolderPath(const std::string& folder, std::string& message);
