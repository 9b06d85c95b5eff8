/*
 * Collects a snapshot of the directory entries that match a pattern, then lets the caller step
 * through them one at a time and query each. FindFile splits the pattern into folder and name.
 * When the name has wildcards it lists the folder and filters the names case-insensitively with
 * fnmatch. It then stats every remaining name and stores its size, attributes and times in
 * m_entries, sorted by name. m_current starts on the first entry, FindNextFileA moves it forward,
 * and the getters read the entry that Current() yields, returning empty values or false when there
 * is none. Each FindFile or Close discards the previous results.
 */
#include "kv_fileio/FileFind.h"

#include "kv_fileio/FileSystem.h"
#include "StatAttributes.h"

#include <algorithm>
#include <fnmatch.h>

namespace kv_gen {
namespace {
// Any of '*', '?' or '[' makes the name an fnmatch pattern; otherwise it names one entry that is
// looked up directly.
bool HasWildcards(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }
} // namespace

void CFileFind::Close() {
    m_entries.clear();
    m_current = 0;
    m_root.clear();
}

bool CFileFind::FindFile(const char* pattern, uint32_t) {
    Close();
    // A null or empty pattern lists everything in the current directory.
    std::string full = pattern != nullptr && *pattern != 0 ? pattern : "*.*";
    size_t slash = full.find_last_of('/');
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    // A pattern whose only slash is the first character keeps "/" as its root: "/a*" gives root
    // "/" and name "a*", while "/tmp/a*" gives root "/tmp".
    m_root = slash == std::string::npos ? _String() : _String(full.substr(0, slash == 0 ? 1 : slash));
    std::string folder = m_root.empty() ? "." : std::string(m_root);
    // fnmatch treats the dot literally, so "*.*" would skip names without a dot; "*" keeps them.
    if (name == "*.*")
        name = "*";

    CFileSystem& fs = CFileSystem::Current();
    std::vector<std::string> names;
    if (!HasWildcards(name)) {
        names.push_back(name); // a plain name asks whether that one entry exists
    } else if (fs.ListDir(folder.c_str(), names) == -1) {
        return false;
    }
    // Sorting makes the order independent of the order readdir happens to return.
    std::sort(names.begin(), names.end());
    for (const std::string& candidate : names) {
        // Without FNM_PERIOD, "*" also matches "." and "..", which ListDir returns; IsDots lets
        // callers skip them.
        if (HasWildcards(name) && fnmatch(name.c_str(), candidate.c_str(), FNM_CASEFOLD) != 0)
            continue;
        struct stat st {};
        std::string path = folder + "/" + candidate;
        // Entries that vanish between listing and stat are skipped, and so is a plain name that
        // does not exist, which makes FindFile return false.
        if (fs.Stat(path.c_str(), &st) == -1)
            continue;
        Entry entry;
        entry.name = candidate;
        entry.size = static_cast<uint64_t>(st.st_size);
        entry.attributes = AttributesOf(st, candidate);
        // The status-change time fills the creation time.
        entry.created = CTime(static_cast<int32_t>(st.st_ctime));
        entry.written = CTime(static_cast<int32_t>(st.st_mtime));
        entry.accessed = CTime(static_cast<int32_t>(st.st_atime));
        m_entries.push_back(std::move(entry));
    }
    return !m_entries.empty();
}

// The index stops at the size, so further calls keep returning false without moving past the end.
bool CFileFind::FindNextFileA() {
    if (m_current < m_entries.size())
        ++m_current;
    return m_current < m_entries.size();
}

_String CFileFind::GetFileName() const { return Current() ? Current()->name : _String(); }

_String CFileFind::GetFilePath() const {
    if (!Current())
        return _String();
    if (m_root.empty())
        return Current()->name;
    // This avoids a doubled separator: root "/" and name "a" give "/a", while root "/tmp" gives
    // "/tmp" + separator + "a".
    if (m_root.back() == m_separator)
        return m_root + Current()->name;
    return m_root + m_separator + Current()->name;
}

_String CFileFind::GetFileTitle() const {
    _String name = GetFileName();
    size_t dot = name.find_last_of('.');
    // dot > 0 keeps names like ".profile" whole; "a.tar.gz" becomes "a.tar".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

bool CFileFind::GetLastWriteTime(CTime& time) const {
    if (!Current())
        return false;
    time = Current()->written;
    return true;
}

bool CFileFind::GetLastAccessTime(CTime& time) const {
    if (!Current())
        return false;
    time = Current()->accessed;
    return true;
}

bool CFileFind::GetCreationTime(CTime& time) const {
    if (!Current())
        return false;
    time = Current()->created;
    return true;
}

bool CFileFind::MatchesMask(uint32_t mask) const {
    // True when any bit of the mask is set in the entry's attributes.
    return Current() != nullptr && (Current()->attributes & mask) != 0;
}

bool CFileFind::IsDots() const {
    return Current() != nullptr && IsDirectory() &&
           (Current()->name == "." || Current()->name == "..");
}

} // namespace kv_gen
