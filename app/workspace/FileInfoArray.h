#pragma once

#include "FileInfo.h"

#include <memory>
#include <string>
#include <vector>

// The comparisons a list can be sorted by; the one last chosen holds for
// every list of the program (Resort applies it again).
enum class ESortOrder { kTitle, kFileName, kCategory };

// The outline files of one folder with given extensions.
class CFileInfoArray {
public:
    CFileInfoArray();
    virtual ~CFileInfoArray();
    CFileInfoArray(const CFileInfoArray&) = delete;
    CFileInfoArray& operator=(const CFileInfoArray&) = delete;

    // Appends and returns the new index.
    virtual size_t Add(std::unique_ptr<CTreeData> entry);

    // Lists the folder: every regular file that is not hidden, whose
    // extension is one of the list (ignoring case) and that is not the
    // skipped file, loaded without writing (an unreadable one marked, not
    // dropped). Sets the scanned flag; returns the number of entries added.
    size_t Scan();
    void Clear();
    // Loads `path` again (it is in this folder): its entry is replaced, or
    // removed when the file is gone. Sets the scanned flag.
    void Refresh(const std::string& path);

    // Stable sorts, ascending, each comparison ignoring case: by title, by
    // full path, by category. Sorting by category leaves a list that does not
    // take it (the template sections) in its order. Each becomes the order
    // Resort applies.
    void SortByTitle();
    void SortByFileName();
    void SortByCategory();
    void Resort();
    static ESortOrder GetSortOrder();
    static void SetSortOrder(ESortOrder order);

    // The folder, always ending in '/'; its canonical form is kept for
    // comparisons.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetCanonicalFolder() const { return m_canonicalFolder; }
    void SetExtensions(std::vector<std::string> extensions) {
        m_extensions = std::move(extensions);
    }
    const std::vector<std::string>& GetExtensions() const { return m_extensions; }
    bool HasExtension(const std::string& extension) const;
    // A file never listed, by canonical path (the Filing Cabinet).
    void SetSkippedPath(const std::string& canonicalPath) { m_skipped = canonicalPath; }
    void SetSortableByCategory(bool on) { m_sortableByCategory = on; }

    bool IsScanned() const { return m_scanned; }
    size_t GetSize() const { return m_entries.size(); }
    const CTreeData& GetAt(size_t i) const { return *m_entries[i]; }
    CTreeData& GetAt(size_t i) { return *m_entries[i]; }
    // The entry of this path (byte for byte), or null.
    const CTreeData* Find(const std::string& path) const;

protected:
    // Whether the file named `name` in this folder is listed at all.
    bool Takes(const std::string& name) const;

    std::vector<std::unique_ptr<CTreeData>> m_entries;
    std::string m_folder;
    std::string m_canonicalFolder;
    std::vector<std::string> m_extensions;
    std::string m_skipped;
    bool m_scanned = false;
    bool m_sortableByCategory = true;
};

// A section: a list with a title and an id.
class CFileTreeRoot : public CFileInfoArray {
public:
    std::string m_title;
    int m_sectionId = 1;
};
