/*
 * A thin layer over POSIX and Linux calls that the file code reaches through
 * CFileSystem::Current(). Calls that a signal can interrupt are repeated through Retry, and
 * failures come back as -1 with errno set. Current() returns the instance installed by
 * SetForTesting, or the process-wide g_posix when none is installed. The pointer is atomic, so
 * swapping it is visible to other threads. ReadLink, ListDir, SyncDir and RealPath move C buffers
 * into std::string and keep errno intact across their cleanup.
 */
#include "kv_fileio/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace kv_gen {
namespace {
// The default instance, used whenever g_current is null.
CFileSystem g_posix;
// Null means that g_posix is in use.
std::atomic<CFileSystem*> g_current{nullptr};

// Retries calls that a signal interrupted.
template <typename Call> auto Retry(Call call) {
    // The result type follows the wrapped call: int for open, ssize_t for read and write.
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}
} // namespace

int CFileSystem::Open(const char* path, int flags, mode_t mode) {
    return Retry([&] { return ::open(path, flags, mode); });
}

int CFileSystem::Close(int fd) {
    // close is not retried, because Linux releases the descriptor even when it reports EINTR, and
    // a retry could close a descriptor another thread has just been given.
    return ::close(fd);
}

ssize_t CFileSystem::Read(int fd, void* buffer, size_t count) {
    return Retry([&] { return ::read(fd, buffer, count); });
}

ssize_t CFileSystem::Write(int fd, const void* buffer, size_t count) {
    return Retry([&] { return ::write(fd, buffer, count); });
}

off_t CFileSystem::Seek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}

int CFileSystem::Truncate(int fd, off_t length) {
    return Retry([&] { return ::ftruncate(fd, length); });
}

int CFileSystem::Sync(int fd) {
    return Retry([&] { return ::fsync(fd); });
}

int CFileSystem::Lock(int fd, int operation) {
    return Retry([&] { return ::flock(fd, operation); });
}

int CFileSystem::Stat(const char* path, struct stat* status) {
    return ::stat(path, status);
}

int CFileSystem::LStat(const char* path, struct stat* status) {
    return ::lstat(path, status);
}

int CFileSystem::FStat(int fd, struct stat* status) {
    return ::fstat(fd, status);
}

int CFileSystem::ReadLink(const char* path, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        // readlink neither terminates the text nor reports truncation, so a result that fills the
        // buffer might be cut off.
        ssize_t n = ::readlink(path, buffer.data(), buffer.size());
        if (n == -1)
            return -1;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return 0;
        }
        // The buffer doubles through 256, 512 and so on up to 65536; beyond that the call fails
        // with ENAMETOOLONG.
        if (buffer.size() >= 65536) { // no link text is that long
            errno = ENAMETOOLONG;
            return -1;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int CFileSystem::FChmod(int fd, mode_t mode) {
    return Retry([&] { return ::fchmod(fd, mode); });
}

int CFileSystem::FChown(int fd, uid_t owner, gid_t group) {
    return Retry([&] { return ::fchown(fd, owner, group); });
}

int CFileSystem::SetTimes(const char* path, const struct timespec times[2]) {
    // times[0] is the access time and times[1] the modification time; flag 0 follows a symbolic
    // link at path.
    return ::utimensat(AT_FDCWD, path, times, 0);
}

int CFileSystem::Rename(const char* from, const char* to) {
    // Replaces an existing target.
    return ::rename(from, to);
}

int CFileSystem::RenameNoReplace(const char* from, const char* to) {
    int result = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    // EINVAL means the file system does not support RENAME_NOREPLACE.
    if (result == -1 && errno == EINVAL) {
        // The file system cannot refuse atomically; a hard link can.
        if (::link(from, to) == -1)
            return -1;
        // link has already failed with EEXIST if the target existed, so the source name is removed
        // only after the new name is in place.
        return ::unlink(from);
    }
    return result;
}

int CFileSystem::Unlink(const char* path) {
    return ::unlink(path);
}

int CFileSystem::OpenUnnamed(const char* folder, mode_t mode) {
    // O_TMPFILE gives a file with no name in the folder; it disappears on close unless LinkUnnamed
    // gives it one.
    return Retry([&] { return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
}

int CFileSystem::LinkUnnamed(int fd, const char* path) {
    // Naming a descriptor directly needs CAP_DAC_READ_SEARCH; its /proc entry
    // does not.
    if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0)
        return 0;
    // Errors such as EEXIST are real and are returned; only these three try the /proc route.
    if (errno != ENOENT && errno != EPERM && errno != EINVAL)
        return -1;
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc entry to the open file instead of linking
    // the entry itself.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int CFileSystem::MakeDir(const char* path, mode_t mode) {
    return ::mkdir(path, mode);
}

int CFileSystem::RemoveDir(const char* path) {
    return ::rmdir(path);
}

int CFileSystem::SyncDir(const char* path) {
    int fd = Retry([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd == -1)
        return -1;
    int result = Retry([&] { return ::fsync(fd); });
    // close may overwrite errno, so the fsync error is saved and restored.
    int err = errno;
    ::close(fd);
    errno = err;
    return result;
}

int CFileSystem::ListDir(const char* path, std::vector<std::string>& names) {
    DIR* dir = ::opendir(path);
    if (dir == nullptr)
        return -1;
    // readdir returns null both at the end and on error, so errno is cleared first to tell the two
    // apart.
    errno = 0;
    // Names are appended without clearing the vector, and "." and ".." are included.
    while (dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    int err = errno;
    ::closedir(dir);
    errno = err;
    return err == 0 ? 0 : -1;
}

CFileSystem& CFileSystem::Current() {
    // Acquire pairs with the acq_rel exchange in SetForTesting, so the installed object is fully
    // visible before it is used.
    CFileSystem* fs = g_current.load(std::memory_order_acquire);
    return fs != nullptr ? *fs : g_posix;
}

CFileSystem* CFileSystem::SetForTesting(CFileSystem* fs) {
    CFileSystem* previous = g_current.exchange(fs, std::memory_order_acq_rel);
    // Returns the previously installed instance, or null when the default was in use; passing null
    // restores the default.
    return previous != nullptr ? previous : nullptr;
}

int CFileSystem::RealPath(const char* path, std::string& resolved) {
    // With a null buffer realpath allocates the result with malloc, so it is released with free.
    char* result = ::realpath(path, nullptr);
    if (result == nullptr)
        return -1;
    resolved = result;
    std::free(result);
    return 0;
}

} // namespace kv_gen
