/*
 * Manages one user's workspace: making folders, activating and deactivating the root list, and
 * holding the category database and the Filing Cabinet document. Activate must come first. It
 * makes sure the folders exist, builds and scans the root list, gathers desktop category names,
 * opens or rebuilds the category file, and refiles handheld outlines with unknown categories.
 * Deactivate writes the database back, closes the cabinet if the host still has it open, and
 * clears the list. CPalmUser takes its facts from the library and asks the library for a missing
 * folder before the base folder setup runs.
 */
#include "User.h"

#include "OutlineFileOps.h"
#include "UserList.h"
#include "WorkspacePath.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Empty or all-whitespace input gives an empty string; "  /a \n" gives "/a".
std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The text of a caught storage error, deleting it.
std::string TextOf(kv_gen::CException* e) {
    std::string text = e->GetDescription();
    e->Delete();
    return text;
}

} // namespace

// Works like a recursive mkdir. Starting find at 1 means a leading '/' never yields an empty
// prefix; "/a/b" visits "/a", then "/a/b" and returns true. EEXIST is accepted so that a folder
// made in the meantime is not an error. An existing non-directory stops the walk with a message.
bool MakeFolderPath(const std::string& folder, std::string& message) {
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    // Every prefix that ends before a '/', then the whole path.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat st {};
        if (!part.empty() && fs.Stat(part.c_str(), &st) != 0) {
            if (fs.MakeDir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                message = "The folder " + part + " cannot be made: " + std::strerror(errno);
                return false;
            }
        } else if (!part.empty() && !S_ISDIR(st.st_mode)) {
            message = "The folder " + part + " cannot be made: a file has that name";
            return false;
        }
        if (end == std::string::npos)
            return true;
    }
}

CUser::~CUser() = default;

bool CUser::SetFolder(const std::string& path) {
    // An empty trimmed path is accepted without touching the disk; otherwise the whole path is
    // made and any failure text goes into m_lastMessage.
    m_folder = Trim(path);
    return m_folder.empty() || MakeFolderPath(m_folder, m_lastMessage);
}

std::string CUser::CabinetFolder() const {
    // In palm mode the category file and the cabinet live in the user's folder, and in desktop
    // mode in the desktop folder.
    return WithSlash(m_list.IsPalmMode() ? m_folder : m_list.GetDesktopFolder());
}

std::string CUser::GetCategoryFilePath() const {
    return CabinetFolder() + kCategoryFileName;
}

std::string CUser::GetFilingCabinetPath() const {
    return CabinetFolder() + kFilingCabinetName;
}

bool CUser::Activate() {
    IUserHost& host = m_list.GetHost();
    const bool palm = m_list.IsPalmMode();
    // A fresh account may lack the whole path, not only its last folder.
    std::string message;
    if (!MakeFolderPath(m_list.GetDesktopFolder(), message) ||
        (palm && !SetFolder(m_folder))) {
        host.ShowMessage(message.empty() ? m_lastMessage : message);
        host.ShowMessage(kCannotCreateCategoryFile);
        host.Quit();
        return false;
    }
    TRootFolders folders;
    folders.desktop = m_list.GetDesktopFolder();
    if (palm)
        folders.user = m_folder;
    m_rootList.Init(folders);
    m_rootList.Rescan();

    // Names start from the desktop outlines. Names the database holds are removed, first with any
    // database still held and again after opening.
    CCategoryList& names = m_list.GetCategoryNames();
    names.Clear();
    m_rootList.CollectDesktopCategories(names);
    names.Sort();
    if (m_categoryDb)
        names.RemoveNamesIn(*m_categoryDb);
    // The database opens after the scan because a palm-mode rebuild reads categories from the
    // scanned sections.
    if (!OpenCategoryDb()) {
        host.ShowMessage(kCannotCreateCategoryFile);
        host.Quit();
        return false;
    }
    // A filter that names a category the database lacks is dropped.
    if (!m_categoryFilter.empty() && m_categoryDb->FindCategory(m_categoryFilter.c_str()) == nullptr)
        m_categoryFilter.clear();
    names.RemoveNamesIn(*m_categoryDb);
    // Runs after the database is final, so refiled outlines match it.
    m_rootList.FixUnknownCategories(*m_categoryDb);
    m_list.NotifyUserState(kUserActivated, this);
    return true;
}

bool CUser::OpenCategoryDb() {
    const std::string path = GetCategoryFilePath();
    // A missing file is rebuilt without asking.
    if (!PathExists(path))
        return RebuildCategoryDb();
    m_categoryDb = std::make_unique<kv_gen::CCategoryDB>();
    bool valid = false;
    try {
        m_categoryDb->Open(path.c_str(), kv_gen::CFile::kModeRead | kv_gen::CFile::kShareDenyWrite);
        m_categoryDb->ReadRows();
        m_categoryDb->Close();
        // A file that cannot be read, or one with no rows, counts as corrupt.
        valid = m_categoryDb->RowCount() > 0;
    } catch (kv_gen::CException* e) {
        e->Delete();
    }
    if (valid)
        return true;
    m_categoryDb.reset();
    // If the user declines, no database is held and false makes Activate quit.
    return m_list.GetHost().AskYesNo(kCategoryFileCorrupted) && RebuildCategoryDb();
}

bool CUser::RebuildCategoryDb() {
    // Built whole in memory and saved beside the old file, which stays until
    // the new one replaces it.
    auto db = std::make_unique<kv_gen::CCategoryDB>();
    db->InitNewDatabase();
    // Palm mode rebuilds from the handheld sections; desktop mode rebuilds from the category names
    // gathered during Activate.
    if (m_list.IsPalmMode()) {
        CCategoryList handheld;
        m_rootList.CollectHandheldCategories(handheld);
        handheld.WriteTo(*db);
    } else {
        m_list.GetCategoryNames().WriteTo(*db);
    }
    const std::string path = GetCategoryFilePath();
    try {
        db->Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
        db->WriteAllHeaders();
        db->WriteRows();
        db->Close();
        // The written file is read back into a fresh database so m_categoryDb holds what is on
        // disk.
        m_categoryDb = std::make_unique<kv_gen::CCategoryDB>();
        m_categoryDb->Open(path.c_str(), kv_gen::CFile::kModeRead | kv_gen::CFile::kShareDenyWrite);
        m_categoryDb->ReadRows();
        m_categoryDb->Close();
        return true;
    } catch (kv_gen::CException* e) {
        // Any failure leaves no database, which Activate treats as fatal.
        m_categoryDb.reset();
        m_list.GetHost().ShowMessage(TextOf(e));
        return false;
    }
}

void CUser::Deactivate() {
    IUserHost& host = m_list.GetHost();
    if (m_categoryDb) {
        // Written in create mode, replacing the file. A write error is shown, but deactivation
        // still goes on.
        try {
            m_categoryDb->Open(GetCategoryFilePath().c_str(),
                               kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
            m_categoryDb->WriteAllHeaders();
            m_categoryDb->WriteRows();
            m_categoryDb->Close();
        } catch (kv_gen::CException* e) {
            host.ShowMessage(TextOf(e));
        }
        m_categoryDb.reset();
        // The cabinet is saved only if the host's open document for that path is still this one.
        if (m_filingCabinet != nullptr &&
            host.FindOpenDocument(GetFilingCabinetPath()) == m_filingCabinet)
            host.SaveAndClose(m_filingCabinet);
        m_filingCabinet = nullptr;
    }
    m_rootList.Clear();
    m_list.NotifyUserState(kUserDeactivated, this);
}

CFilingCabinetDoc* CUser::GetFilingCabinet() {
    IUserHost& host = m_list.GetHost();
    const std::string path = GetFilingCabinetPath();
    // The cached document is reused only while the host still has it open at the current path.
    if (m_filingCabinet != nullptr && host.FindOpenDocument(path) == m_filingCabinet)
        return m_filingCabinet;
    CFilingCabinetDoc* doc = nullptr;
    if (PathExists(path)) {
        std::string why;
        try {
            doc = host.OpenHiddenDocument(path);
        } catch (kv_gen::CException* e) {
            why = TextOf(e);
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (doc == nullptr) {
            // Kept aside, never overwritten: the user may want its outlines.
            char stamp[32];
            const std::time_t now = std::time(nullptr);
            struct tm local {};
            localtime_r(&now, &local);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
            const std::string aside = FolderOf(path) + "Folder unreadable " + stamp + ".kvo";
            if (kv_gen::CFileSystem::Current().RenameNoReplace(path.c_str(), aside.c_str()) != 0) {
                host.ShowMessage("The Filing Cabinet " + path + " cannot be read" +
                                 (why.empty() ? "" : " (" + why + ")") +
                                 " and cannot be moved aside: " + std::strerror(errno) +
                                 ". A new, empty Filing Cabinet is used until the program ends.");
            } else {
                host.ShowMessage("The Filing Cabinet could not be read" +
                                 (why.empty() ? "" : " (" + why + ")") + ". It was kept as " +
                                 aside + "; a new, empty Filing Cabinet takes its place.");
            }
        }
    }
    // A missing file and a failed read both end here; if no new document can be made the program
    // quits and null is returned.
    if (doc == nullptr)
        doc = host.NewHiddenDocument();
    if (doc == nullptr) {
        host.Quit();
        return nullptr;
    }
    host.MakeFilingCabinet(doc, path);
    m_filingCabinet = doc;
    return doc;
}

// Throws CUserError when no library is loaded; otherwise copies the facts of the user at `index`,
// folder included.
void CPalmUser::Load(int index) {
    const CPalmLibrary* library = m_list.GetLibrary();
    if (library == nullptr)
        throw CUserError("No user library is loaded.");
    CPalmLibrary::TUserFacts facts = library->GetUser(index);
    m_name = facts.name;
    m_id = facts.id;
    m_folder = facts.folder;
    m_isProfile = facts.isProfile;
}

// The argument is ignored. An empty folder is fetched from the library by name and id; a library
// error sets the message and returns false.
bool CPalmUser::SetFolder(const std::string&) {
    if (m_folder.empty() && m_list.GetLibrary() != nullptr) {
        try {
            m_folder = m_list.GetLibrary()->GetUserFolder(m_name, m_id);
        } catch (const CUserError& e) {
            m_lastMessage = e.what();
            return false;
        }
    }
    // The copy keeps the argument apart from m_folder, which the base call assigns.
    const std::string own = m_folder;
    return CUser::SetFolder(own);
}
