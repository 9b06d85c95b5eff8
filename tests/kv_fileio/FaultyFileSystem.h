// A file system for the tests that makes chosen calls fail, installed for
// the life of the object.
#pragma once

#include "kv_fileio/FileSystem.h"

#include <cerrno>
#include <string>

namespace kv_test {

class CFaultyFileSystem : public kv_gen::CFileSystem {
public:
    CFaultyFileSystem() { m_previous = SetForTesting(this); }
    ~CFaultyFileSystem() override { SetForTesting(m_previous); }

    // The n-th Write call (1-based) fails with writeErrno; 0 = never. With
    // shortWrite it accepts half the bytes instead (and fails the next call).
    int failWriteAt = 0;
    int writeErrno = ENOSPC;
    bool shortWrite = false;
    bool failSync = false;
    bool failRename = false;
    bool failSyncDir = false;
    // Open of a path that contains this text fails with EACCES.
    std::string failOpenContaining;

    int writes = 0;

    int Open(const char* path, int flags, mode_t mode) override {
        if (!failOpenContaining.empty() &&
            std::string(path).find(failOpenContaining) != std::string::npos) {
            errno = EACCES;
            return -1;
        }
        return CFileSystem::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        ++writes;
        if (failWriteAt != 0 && writes == failWriteAt) {
            if (shortWrite && count > 1) {
                failWriteAt = writes + 1;
                return CFileSystem::Write(fd, buffer, count / 2);
            }
            errno = writeErrno;
            return -1;
        }
        return CFileSystem::Write(fd, buffer, count);
    }
    int Sync(int fd) override {
        if (failSync) {
            errno = EIO;
            return -1;
        }
        return CFileSystem::Sync(fd);
    }
    int Rename(const char* from, const char* to) override {
        if (failRename) {
            errno = EACCES;
            return -1;
        }
        return CFileSystem::Rename(from, to);
    }
    int SyncDir(const char* path) override {
        if (failSyncDir) {
            errno = EIO;
            return -1;
        }
        return CFileSystem::SyncDir(path);
    }

private:
    kv_gen::CFileSystem* m_previous = nullptr;
};

} // namespace kv_test
