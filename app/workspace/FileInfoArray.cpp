/*
 * Lists the outline files of one folder. Scan reads the folder in byte order, Takes filters each
 * name by hidden flag, extension and skipped path, and each accepted file is loaded as a CTreeData
 * and appended. Refresh reloads one path in place of its old entry. Entry paths are m_folder plus
 * the name, so SetFolder comes before Scan or Refresh. The three sorts record their order in one
 * file-wide variable shared by every list, and Resort reapplies it.
 */
#include "FileInfoArray.h"

#include "WorkspacePath.h"

#include "kv_fileio/FileSystem.h"

#include <algorithm>

namespace {
// One order for every list in the program, which is why GetSortOrder and SetSortOrder are static.
ESortOrder g_sortOrder = ESortOrder::kTitle;
} // namespace

CFileInfoArray::CFileInfoArray() {
    // Reserves room for 100 entries; more still fit, with the vector regrowing.
    m_entries.reserve(100);
}

CFileInfoArray::~CFileInfoArray() = default;

size_t CFileInfoArray::Add(std::unique_ptr<CTreeData> entry) {
    m_entries.push_back(std::move(entry));
    return m_entries.size() - 1;
}

void CFileInfoArray::SetFolder(const std::string& folder) {
    m_folder = WithSlash(folder);
    m_canonicalFolder = CanonicalFolder(m_folder);
}

bool CFileInfoArray::HasExtension(const std::string& extension) const {
    return std::any_of(m_extensions.begin(), m_extensions.end(),
                       [&](const std::string& e) { return SameExtension(e, extension); });
}

bool CFileInfoArray::Takes(const std::string& name) const {
    if (IsHiddenName(name) || !HasExtension(ExtensionOf(name)))
        return false;
    // The skipped path is canonical, so it is matched against the canonical folder plus the name;
    // an empty skipped path skips nothing.
    return m_skipped.empty() || m_canonicalFolder + name != m_skipped;
}

size_t CFileInfoArray::Scan() {
    // Names come in byte order, so that equal sort keys list the same way on
    // every run.
    std::vector<std::string> names;
    size_t added = 0;
    if (kv_gen::CFileSystem::Current().ListDir(m_folder.c_str(), names) == 0) {
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (!Takes(name))
                continue;
            auto entry = std::make_unique<CTreeData>();
            if (!entry->Load(m_folder + name))
                continue; // a folder, a device, or gone meanwhile
            Add(std::move(entry));
            ++added;
        }
    }
    m_scanned = true;
    return added;
}

void CFileInfoArray::Clear() {
    m_entries.clear();
    m_scanned = false;
}

void CFileInfoArray::Refresh(const std::string& path) {
    const std::string name = NameOf(path);
    const std::string listed = m_folder + name;
    // Any entry of this path goes first, even when the file is gone or no longer taken; a reloaded
    // one is added back at the end of the list, and nothing re-sorts it.
    std::erase_if(m_entries, [&](const auto& entry) { return entry->m_path == listed; });
    if (Takes(name)) {
        auto entry = std::make_unique<CTreeData>();
        if (entry->Load(listed))
            Add(std::move(entry));
    }
    m_scanned = true;
}

const CTreeData* CFileInfoArray::Find(const std::string& path) const {
    for (const auto& entry : m_entries)
        if (entry->m_path == path)
            return entry.get();
    return nullptr;
}

void CFileInfoArray::SortByTitle() {
    g_sortOrder = ESortOrder::kTitle;
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return CompareNoCase(a->m_title, b->m_title) < 0;
    });
}

void CFileInfoArray::SortByFileName() {
    g_sortOrder = ESortOrder::kFileName;
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        // All entries share one folder, so comparing full paths orders them by file name.
        return CompareNoCase(a->m_path, b->m_path) < 0;
    });
}

void CFileInfoArray::SortByCategory() {
    g_sortOrder = ESortOrder::kCategory;
    // The order is recorded even when this list keeps its own order, so that Resort on other lists
    // still sorts them by category.
    if (!m_sortableByCategory)
        return;
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return CompareNoCase(a->m_category, b->m_category) < 0;
    });
}

void CFileInfoArray::Resort() {
    // Each case calls the matching sort, which stores the same order again.
    switch (g_sortOrder) {
    case ESortOrder::kTitle:
        SortByTitle();
        break;
    case ESortOrder::kFileName:
        SortByFileName();
        break;
    case ESortOrder::kCategory:
        SortByCategory();
        break;
    }
}

ESortOrder CFileInfoArray::GetSortOrder() {
    return g_sortOrder;
}

void CFileInfoArray::SetSortOrder(ESortOrder order) {
    g_sortOrder = order;
}
