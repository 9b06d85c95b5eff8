#pragma once

#include "kv_fileio/FileSystem.h"

#include <cerrno>
#include <string>

namespace kv_test {

// A file system that makes chosen calls fail the way the OS would (return -1
// and set errno), so that tests reach the error paths that a healthy disk, or
// a root user who ignores permission bits, never shows. Every field left at
// its default passes the call on to POSIX.
class FaultyFileSystem : public kv_gen::CFileSystem {
public:
    // Open: fails with openErrno, for every path or only for openFailPath.
    int openErrno = 0;
    std::string openFailPath;
    // Write: the writeFailAt-th call (1-based) fails with writeErrno, or
    // returns 0 when writeReturnsZero; maxWrite > 0 makes every call short.
    int writeFailAt = 0;
    int writeErrno = ENOSPC;
    bool writeReturnsZero = false;
    size_t maxWrite = 0;
    int readErrno = 0;
    int syncErrno = 0;
    int truncateErrno = 0;
    // Both Rename and RenameNoReplace.
    int renameErrno = 0;

    int writes = 0; // write calls seen

    int Open(const char* path, int flags, mode_t mode) override {
        if (openErrno != 0 && (openFailPath.empty() || openFailPath == path))
            return Fail(openErrno);
        return CFileSystem::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        ++writes;
        if (writeFailAt != 0 && writes == writeFailAt)
            return writeReturnsZero ? 0 : Fail(writeErrno);
        if (maxWrite != 0 && count > maxWrite)
            count = maxWrite;
        return CFileSystem::Write(fd, buffer, count);
    }
    ssize_t Read(int fd, void* buffer, size_t count) override {
        return readErrno != 0 ? Fail(readErrno) : CFileSystem::Read(fd, buffer, count);
    }
    int Sync(int fd) override { return syncErrno != 0 ? Fail(syncErrno) : CFileSystem::Sync(fd); }
    int Truncate(int fd, off_t length) override {
        return truncateErrno != 0 ? Fail(truncateErrno) : CFileSystem::Truncate(fd, length);
    }
    int Rename(const char* from, const char* to) override {
        return renameErrno != 0 ? Fail(renameErrno) : CFileSystem::Rename(from, to);
    }
    int RenameNoReplace(const char* from, const char* to) override {
        return renameErrno != 0 ? Fail(renameErrno) : CFileSystem::RenameNoReplace(from, to);
    }

private:
    static int Fail(int err) {
        errno = err;
        return -1;
    }
};

// Installs a file system for the life of the object, then puts back the one
// that was in force.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(kv_gen::CFileSystem& fs)
        : m_previous(kv_gen::CFileSystem::SetForTesting(&fs)) {}
    ~ScopedFileSystem() { kv_gen::CFileSystem::SetForTesting(m_previous); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    kv_gen::CFileSystem* m_previous;
};

} // namespace kv_test
