#pragma once

#include "kv_fileio/FileStatus.h"
#include "kv_fileio/String.h"
#include "kv_fileio/Time.h"

#include <cstdint>
#include <vector>

namespace kv_gen {

// Directory search. The pattern's folder part becomes the root; its name
// part is a wildcard pattern ('*', '?') matched without regard to case, and
// "*.*" matches every name. "." and ".." are found like any entry, and the
// entries come in name order.
//
// FindFile() tells whether anything matched; each
// FindNextFileA() then moves to the next entry and tells whether another
// one follows, so the loop is `more = FindFile(p); while (more) { more =
// FindNextFileA(); use(); }`.
class KV_FILEIO_API CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() { Close(); }

    virtual _String GetFileName() const;
    // The root, a '/' unless the root already ends with one, then the name.
    virtual _String GetFilePath() const;
    // The name without its extension.
    virtual _String GetFileTitle() const;
    virtual _String GetRoot() const { return m_root; }
    virtual bool GetLastWriteTime(CTime& time) const;
    virtual bool GetLastAccessTime(CTime& time) const;
    virtual bool GetCreationTime(CTime& time) const;
    // True when the entry has any of the attribute bits in mask.
    virtual bool MatchesMask(uint32_t mask) const;
    virtual bool IsDots() const;
    // pattern null means every entry of the current folder.
    virtual bool FindFile(const char* pattern = nullptr, uint32_t unused = 0);
    virtual bool FindNextFileA();
    virtual void CloseContext() { Close(); }

    uint64_t GetLength() const { return Current() ? Current()->size : 0; }
    bool IsReadOnly() const { return MatchesMask(kAttrReadOnly); }
    bool IsDirectory() const { return MatchesMask(kAttrDirectory); }
    bool IsCompressed() const { return false; }
    bool IsSystem() const { return MatchesMask(kAttrSystem); }
    bool IsHidden() const { return MatchesMask(kAttrHidden); }
    bool IsTemporary() const { return false; }
    bool IsNormal() const { return MatchesMask(kAttrNormal); }
    bool IsArchived() const { return MatchesMask(kAttrArchive); }
    void Close();

private:
    struct Entry {
        _String name;
        uint64_t size = 0;
        uint8_t attributes = 0;
        CTime created, written, accessed;
    };
    const Entry* Current() const {
        return m_current > 0 && m_current <= m_entries.size() ? &m_entries[m_current - 1] : nullptr;
    }

    std::vector<Entry> m_entries;
    size_t m_current = 0; // 1-based; 0 before the first FindNextFileA()
    _String m_root;
    char m_separator = '/';
};

} // namespace kv_gen
