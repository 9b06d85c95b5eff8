// The file operations of the root list: move, copy, duplicate, rename,
// delete and archive, and moves between sections.
#include "RootList.h"

#include "OutlineFileOps.h"
#include "WorkspacePath.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileName.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <cerrno>
#include <new>
#include <stdexcept>

// Clears the message first, so each operation reports only its own failure. A kv_gen exception is
// handed to an ExceptionPtr so it is released when the handler exits. A file exception gets its
// file name prefixed: a file /d/a.kvo gives "/d/a.kvo: " before the description. bad_alloc is
// caught ahead of std::exception so it gets its own text.
template <typename Body> bool CRootList::Guard(Body&& body) {
    m_lastMessage.clear();
    try {
        body();
        return true;
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        m_lastMessage = DescribeException(*e);
        if (auto* file = dynamic_cast<kv_gen::CFileException*>(e); file && file->GetFileName())
            m_lastMessage = std::string(file->GetFileName()) + ": " + m_lastMessage;
    } catch (const std::bad_alloc&) {
        m_lastMessage = "Out of memory";
    } catch (const std::exception& e) {
        m_lastMessage = e.what();
    }
    return false;
}

// The refreshes run after Guard whether it succeeded or not, so both entries match the disk.
bool CRootList::MoveOutline(const std::string& src, const std::string& dst, const char* category) {
    THeaderEdit edit;
    edit.category = category;
    const bool done = Guard([&] { MoveOutlineFile(src, dst, &edit); });
    RefreshFile(src);
    RefreshFile(dst);
    return done;
}

bool CRootList::CopyOutline(const std::string& src, const std::string& dst, const char* category) {
    THeaderEdit edit;
    edit.category = category;
    const bool done = Guard([&] { WriteEditedCopy(src, dst, edit); });
    RefreshFile(src);
    RefreshFile(dst);
    return done;
}

// Copy and duplicate share WriteEditedCopy and differ only in the header field the edit carries.
bool CRootList::DuplicateOutline(const std::string& src, const std::string& dst,
                                 const char* title) {
    THeaderEdit edit;
    edit.title = title;
    const bool done = Guard([&] { WriteEditedCopy(src, dst, edit); });
    RefreshFile(src);
    RefreshFile(dst);
    return done;
}

bool CRootList::RenameOutline(const std::string& path, const std::string& newTitle,
                              std::string& newPath) {
    // Preset so that a failure or an unchanged title hands back the original path.
    newPath = path;
    const bool done = Guard([&] {
        const CFileTreeRoot* section = SectionOf(path);
        if (section == nullptr)
            throw std::runtime_error(path + ": not in any section");
        std::string title = newTitle;
        if (!ValidateTitle(title))
            throw std::runtime_error("Please enter a valid file name");
        bool synchronized = false;
        {
            // The header is read and the database closed before the file is edited or moved.
            kv_gen::COutlineDB db;
            db.OpenForInspection(path.c_str());
            db.ReadSharedHeader();
            db.ReadPrivateHeader();
            synchronized = db.GetSynchronized();
            const std::string oldTitle = db.GetOutlineTitle();
            db.Close();
            // For an unchanged title the lambda returns early; Guard reports success and nothing
            // is written.
            if (oldTitle == title)
                return;
        }
        // The title is Windows-1252; the name it gives is the file system's
        // UTF-8.
        const std::string name = kv_gen::Cp1252ToUtf8(title);
        std::string target = path;
        // A synchronized file keeps its path, and only the title in its header changes.
        if (!synchronized) {
            // Passing `path` as the excepted path lets a rename that yields the same name keep it
            // instead of being numbered.
            target = MakeTargetPath(section->GetFolder(), name, section->m_sectionId, path);
            if (target.empty())
                throw std::runtime_error(path + ": this section's files cannot be renamed");
        }
        THeaderEdit edit;
        edit.title = title.c_str();
        edit.unsynchronize = false;
        // Target equal to the path means only the header is edited in place; otherwise the file
        // moves with the edited header.
        if (target == path)
            EditHeaders(path, edit);
        else
            MoveOutlineFile(path, target, &edit);
        newPath = target;
    });
    // newPath differs from path only after a successful move, so only then is the target
    // refreshed.
    RefreshFile(path);
    if (newPath != path)
        RefreshFile(newPath);
    return done;
}

bool CRootList::DeleteOutline(const std::string& path, bool archive, std::string& archivedPath) {
    archivedPath.clear();
    const bool done = Guard([&] {
        // A plain delete unlinks and then syncs the folder; an unlink failure becomes a thrown
        // errno error that Guard reports.
        if (!archive) {
            if (kv_gen::CFileSystem::Current().Unlink(path.c_str()) != 0)
                kv_gen::ThrowErrno(errno, path.c_str());
            kv_gen::CFileSystem::Current().SyncDir(FolderOf(path).c_str());
            return;
        }
        // The Archive folder is made when needed, and a name already taken there is numbered.
        MakeFolder(m_archiveFolder);
        const std::string extension = ExtensionOf(path);
        std::string target = kv_gen::CreateFilePath(m_archiveFolder.c_str(), TitleOf(path).c_str(),
                                                    ("." + extension).c_str());
        if (PathExists(target))
            target = kv_gen::GetNextValidNumberedName(target.c_str(), nullptr);
        MoveOutlineFile(path, target, nullptr);
        archivedPath = target;
    });
    // Only the source is refreshed, since no section is made for the archive folder.
    RefreshFile(path);
    return done;
}

bool CRootList::TransferToSection(const std::string& src, int targetId, bool copy,
                                  const char* category, std::string& dstPath) {
    dstPath.clear();
    const CFileTreeRoot* target = FindSection(targetId);
    // Conflicts is refused even though it exists in palm mode. These early returns skip Guard, so
    // the message is set directly.
    if (target == nullptr || targetId == kConflicts) {
        m_lastMessage = "outlines cannot be put into that section";
        return false;
    }
    // With no excepted path a taken name is always numbered, even when `src` already sits in the
    // target section.
    std::string path = MakeTargetPath(target->GetFolder(), TitleOf(src), targetId);
    if (path.empty()) {
        m_lastMessage = "outlines cannot be put into that section";
        return false;
    }
    const bool done = copy ? CopyOutline(src, path, category) : MoveOutline(src, path, category);
    if (done)
        dstPath = path;
    return done;
}
