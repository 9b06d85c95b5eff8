/*
 * Keeps the recent-file list newest first, with each path at most once and no more than kSize
 * entries. Load and Store use one settings section, with the values numbered from File1. Add moves
 * a path already in the list to the front instead of repeating it. Load skips missing or empty
 * values, so gaps close up. Store deletes the slots past the list's end, so older entries do not
 * come back on the next Load.
 */
#include "RecentFiles.h"

#include "kv_fileio/AppRegistry.h"

#include <algorithm>

// An empty path is ignored, so it never takes a slot.
void CRecentFiles::Add(const std::string& path) {
    if (path.empty())
        return;
    // Removing the path first turns a repeat into a move to the front. Only after that is the list
    // cut back to kSize.
    Remove(path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > static_cast<size_t>(kSize))
        m_files.resize(kSize);
}

void CRecentFiles::Remove(const std::string& path) {
    std::erase(m_files, path);
}

void CRecentFiles::Load(kv_gen::CAppRegistry& registry) {
    m_files.clear();
    if (registry.OpenSection(kSection) == 0)
        return;
    for (int i = 1; i <= kSize; ++i) {
        kv_gen::_String path;
        // Numbers with no value, or an empty one, are skipped. The list stays packed, so File2 can
        // load into the first place.
        if (registry.ReadString(("File" + std::to_string(i)).c_str(), path) != 0 && !path.empty())
            m_files.emplace_back(path.c_str());
    }
    registry.CloseSection();
}

void CRecentFiles::Store(kv_gen::CAppRegistry& registry) const {
    if (registry.OpenSection(kSection) == 0)
        return;
    for (int i = 1; i <= kSize; ++i) {
        const std::string name = "File" + std::to_string(i);
        // Slots past the list's end are deleted, so a shorter list does not leave its old entries
        // behind.
        if (static_cast<size_t>(i) <= m_files.size())
            registry.WriteString(name.c_str(), m_files[i - 1].c_str());
        else
            registry.DeleteValue(name.c_str());
    }
    registry.CloseSection();
}
