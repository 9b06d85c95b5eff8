/*
 * Fills a file's facts from stat and, for an outline, its category and title from the two outline
 * headers. CTreeData::Load runs LoadStatus first and returns false only when that fails. After
 * that, missing headers, library exceptions and allocation failure all end up as text in
 * m_problem, partly through DescribeException, and Load still returns true.
 */
#include "FileInfo.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStatus.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OsError.h"
#include "kv_fileio/OutlineDB.h"

#include <new>
#include <sys/stat.h>

bool CFileInfo::LoadStatus(const std::string& path) {
    struct stat st {};
    // Stat follows links, so a link to a regular file counts; a folder, device or missing name
    // returns false before any member changes.
    if (kv_gen::CFileSystem::Current().Stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    m_path = path;
    // Every loaded file gets the archive bit; only the read-only bit depends on the mode.
    m_attributes = kv_gen::kAttrArchive;
    // Read-only as a Win32 program would see it: no owner write bit.
    if ((st.st_mode & S_IWUSR) == 0)
        m_attributes |= kv_gen::kAttrReadOnly;
    m_size = static_cast<uint64_t>(st.st_size);
    // Each time is narrowed to 32 bits for CTime.
    m_creationTime = kv_gen::CTime(static_cast<int32_t>(st.st_ctime));
    m_lastAccessTime = kv_gen::CTime(static_cast<int32_t>(st.st_atime));
    m_lastWriteTime = kv_gen::CTime(static_cast<int32_t>(st.st_mtime));
    return true;
}

bool CFileInfo::IsReadOnly() const {
    return (m_attributes & kv_gen::kAttrReadOnly) != 0;
}

bool CTreeData::Load(const std::string& path) {
    if (!LoadStatus(path))
        return false;
    m_category.clear();
    m_title.clear();
    m_problem.clear();
    try {
        kv_gen::COutlineDB db;
        db.OpenForInspection(path.c_str());
        const bool shared = db.ReadSharedHeader();
        const bool priv = db.ReadPrivateHeader();
        if (!shared || !priv) {
            m_problem = "not an outline: it has no outline headers";
        } else {
            m_category = db.GetCategoryName();
            m_title = db.GetOutlineTitle();
        }
        db.Close();
    } catch (kv_gen::CException* e) {
        // The library throws by pointer; owner takes the object over so that it is released when
        // the handler ends.
        kv_gen::ExceptionPtr owner(e);
        m_problem = DescribeException(*e);
    } catch (const std::bad_alloc&) {
        m_problem = "Out of memory";
    }
    return true;
}

std::string DescribeException(const kv_gen::CException& e) {
    std::string text = e.GetDescription();
    if (text.empty())
        text = "Unknown exception";
    if (auto* file = dynamic_cast<const kv_gen::CFileException*>(&e)) {
        // The system's sentence is appended only when there is one and it differs from the
        // description, so the same text never appears twice.
        if (const char* sentence = kv_gen::Win32MessageText(file->GetOsError());
            sentence != nullptr && text != sentence)
            text += std::string(" (") + sentence + ")";
    }
    return text;
}
