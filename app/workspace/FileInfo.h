#pragma once

#include "kv_fileio/Exception.h"
#include "kv_fileio/Time.h"

#include <cstdint>
#include <string>

// What the file system tells about one file.
class CFileInfo {
public:
    virtual ~CFileInfo() = default;

    // Reads the facts of `path` (links followed). False, the facts left
    // as they were, when nothing of that name exists or it is not a regular
    // file.
    bool LoadStatus(const std::string& path);
    bool IsReadOnly() const;

    std::string m_path;        // the file system's bytes
    uint32_t m_attributes = 0; // kv_gen::FileAttribute bits
    uint64_t m_size = 0;
    kv_gen::CTime m_creationTime; // the status-change time on POSIX
    kv_gen::CTime m_lastAccessTime;
    kv_gen::CTime m_lastWriteTime;
};

// A listed outline file: its facts and what its headers say.
class CTreeData : public CFileInfo {
public:
    // Reads the facts and the shared and private headers of `path` for
    // reading only, writers shut out meanwhile. Never writes: a file in the
    // older layout is read as it stands. False when no regular file of that
    // name exists. A file whose headers cannot be read is still loaded, with
    // the reason in m_problem, so that a list shows it instead of losing it.
    bool Load(const std::string& path);
    bool IsReadable() const { return m_problem.empty(); }

    std::string m_category; // Windows-1252, from the shared header
    std::string m_title;    // Windows-1252, from the private header
    std::string m_problem;  // empty when the headers were read
};

// The text of a caught library exception for a message ("Unknown exception"
// when it has none), with the system's sentence for a file error.
std::string DescribeException(const kv_gen::CException& e);
