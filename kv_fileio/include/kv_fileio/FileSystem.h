#pragma once

#include "kv_fileio/Export.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace kv_gen {

// The one seam through which every file operation of the library passes.
// The base class calls POSIX directly; a test installs a subclass that makes
// chosen calls fail (no room, no permission, a short write). Each call
// returns what its POSIX counterpart returns and sets errno the same way.
class KV_FILEIO_API CFileSystem {
public:
    virtual ~CFileSystem() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Close(int fd);
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t Write(int fd, const void* buffer, size_t count);
    virtual off_t Seek(int fd, off_t offset, int whence);
    virtual int Truncate(int fd, off_t length);
    virtual int Sync(int fd);
    // flock(2).
    virtual int Lock(int fd, int operation);
    virtual int Stat(const char* path, struct stat* status);
    // Does not follow a symbolic link.
    virtual int LStat(const char* path, struct stat* status);
    virtual int FStat(int fd, struct stat* status);
    // The text of the symbolic link at `path`.
    virtual int ReadLink(const char* path, std::string& target);
    virtual int FChmod(int fd, mode_t mode);
    virtual int FChown(int fd, uid_t owner, gid_t group);
    // Sets the access and modification times, as utimensat(2) relative to
    // the working folder: times[0] access, times[1] modification.
    virtual int SetTimes(const char* path, const struct timespec times[2]);
    // Replaces `to` when it exists (the last step of a safe save).
    virtual int Rename(const char* from, const char* to);
    // Fails with EEXIST when `to` exists.
    virtual int RenameNoReplace(const char* from, const char* to);
    virtual int Unlink(const char* path);
    // An unnamed file in `folder`, open for reading and writing (O_TMPFILE):
    // nothing is left behind when the process dies before LinkUnnamed. Fails
    // with EOPNOTSUPP (or EISDIR, EINVAL) where the file system cannot.
    virtual int OpenUnnamed(const char* folder, mode_t mode);
    // Gives the unnamed file `fd` the name `path`; fails with EEXIST when the
    // name exists, never replacing it.
    virtual int LinkUnnamed(int fd, const char* path);
    virtual int MakeDir(const char* path, mode_t mode);
    virtual int RemoveDir(const char* path);
    // Flushes a folder's entries, so that a rename in it survives a crash.
    virtual int SyncDir(const char* path);
    // The names in a folder, "." and ".." included, in no particular order.
    virtual int ListDir(const char* path, std::vector<std::string>& names);
    // The absolute path with every symbolic link, "." and ".." resolved, as
    // realpath(3); the path must exist.
    virtual int RealPath(const char* path, std::string& resolved);

    // The file system in force: the POSIX one unless a test replaced it.
    static CFileSystem& Current();
    // Installs `fs` (null restores POSIX) and returns the one it replaces.
    // The caller keeps ownership of `fs`.
    static CFileSystem* SetForTesting(CFileSystem* fs);
};

} // namespace kv_gen
