/*
 * POSIX file access routed through a CFileSystem, either the file's own or the current one. Open
 * maps the mode flags to open flags, takes a non-blocking flock for the sharing mode, and only
 * then truncates. Read and Write loop until the whole count has moved, or throw. Seek, length and
 * status wrap the matching system calls. Static helpers stat, remove, rename without replacing,
 * and copy files; rename falls back to copy and remove across file systems.
 */
#include "kv_fileio/File.h"

#include "StatAttributes.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/OsError.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <vector>

namespace kv_gen {
namespace {

// The access mode is in the low two bits and the sharing mode in bits 4 to 6.
constexpr unsigned kAccessMask = 0x03;
constexpr unsigned kShareMask = 0x70;

// flock operation for the sharing bits; 0 means no lock.
int LockFor(unsigned flags) {
    // Deny-write takes a shared lock so that other readers may coexist; any other sharing value
    // takes an exclusive lock.
    switch (flags & kShareMask) {
    case CFile::kShareDenyNone:
        return 0;
    case CFile::kShareDenyWrite:
        return LOCK_SH;
    default:
        return LOCK_EX;
    }
}

// The full name of a path: absolute, with "." and ".." resolved where the
// folders exist, the name as given otherwise.
_String FullName(const char* name) {
    char resolved[PATH_MAX];
    // realpath fails for a path that does not resolve, and the name is then used as given.
    if (::realpath(name, resolved) != nullptr)
        return _String(resolved);
    return _String(name);
}

void FillStatus(const struct stat& st, const char* name, CFileStatus& status) {
    // Times are narrowed to 32 bits.
    status.m_ctime = CTime(static_cast<int32_t>(st.st_ctime));
    status.m_mtime = CTime(static_cast<int32_t>(st.st_mtime));
    status.m_atime = CTime(static_cast<int32_t>(st.st_atime));
    status.m_size = static_cast<uint64_t>(st.st_size);
    std::string_view path(name);
    size_t slash = path.find_last_of('/');
    // Attributes are taken from the stat data and the last path component, the text after the
    // final '/'.
    status.m_attribute =
        AttributesOf(st, slash == std::string_view::npos ? path : path.substr(slash + 1));
    status.m_szFullName = FullName(name);
}

} // namespace

CFile::~CFile() {
    Close();
}

CFileSystem& CFile::Fs() const {
    return m_fs != nullptr ? *m_fs : CFileSystem::Current();
}

int CFile::Open(const char* name, unsigned flags) {
    Close();
    // The binary flag has no meaning for these files.
    flags &= ~kTypeBinary;
    CFileSystem& fs = Fs();

    int oflags = O_CLOEXEC; // a child process must never keep our locks
    switch (flags & kAccessMask) {
    case kModeWrite:
        oflags |= O_WRONLY;
        break;
    case kModeReadWrite:
        oflags |= O_RDWR;
        break;
    // Any other access value opens the file read-only.
    default:
        oflags |= O_RDONLY;
        break;
    }
    bool create = (flags & kModeCreate) != 0;
    // Creating truncates unless kModeNoTruncate is set. kModeNoReplace adds O_EXCL, so an existing
    // file fails the open.
    bool truncate = create && (flags & kModeNoTruncate) == 0;
    if (create)
        oflags |= O_CREAT;
    if (create && (flags & kModeNoReplace) != 0)
        oflags |= O_EXCL;

    int fd = fs.Open(name, oflags, 0666);
    if (fd == -1)
        ThrowErrno(errno, name);

    // With LOCK_NB, a conflicting lock fails at once instead of waiting. errno is saved before
    // closing can change it.
    if (int lock = LockFor(flags); lock != 0 && fs.Lock(fd, lock | LOCK_NB) == -1) {
        int err = errno;
        fs.Close(fd);
        ThrowErrno(err, name);
    }
    // Truncate only now: an open refused for sharing must leave the file intact.
    if (truncate && fs.Truncate(fd, 0) == -1) {
        int err = errno;
        fs.Close(fd);
        ThrowErrno(err, name);
    }
    m_handle = fd;
    SetFilePath(name);
    return 1;
}

void CFile::Close() {
    if (m_handle != kInvalidHandle)
        Fs().Close(m_handle); // releases the lock too
    m_handle = kInvalidHandle;
}

void CFile::SetFilePath(const char* name) {
    m_path = name;
}

// Partial writes are retried from where they stopped, so a return always equals count.
unsigned CFile::Write(const void* buffer, unsigned count) {
    CFileSystem& fs = Fs();
    auto* bytes = static_cast<const unsigned char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = fs.Write(m_handle, bytes + done, count - done);
        if (n < 0)
            ThrowErrno(errno, m_path.c_str());
        if (n == 0) // nothing accepted and no error: the device is full
            ThrowErrno(ENOSPC, m_path.c_str());
        done += static_cast<unsigned>(n);
    }
    return count;
}

// Reaching end of file before count bytes is a read error, just like a failure; short reads are
// never returned.
unsigned CFile::Read(void* buffer, unsigned count) {
    CFileSystem& fs = Fs();
    auto* bytes = static_cast<unsigned char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = fs.Read(m_handle, bytes + done, count - done);
        if (n <= 0)
            ThrowReadError();
        done += static_cast<unsigned>(n);
    }
    return count;
}

int64_t CFile::Seek(int64_t offset, unsigned origin) {
    int whence = origin == begin ? SEEK_SET : origin == current ? SEEK_CUR : SEEK_END;
    // An origin past end is rejected, even though it was mapped to SEEK_END above.
    if (origin > end)
        ThrowFileIOError();
    off_t position = Fs().Seek(m_handle, offset, whence);
    if (position < 0)
        ThrowFileIOError();
    return position;
}

uint64_t CFile::GetPosition() {
    off_t position = Fs().Seek(m_handle, 0, SEEK_CUR);
    if (position < 0)
        ThrowFileIOError();
    return static_cast<uint64_t>(position);
}

void CFile::Flush() {
    // Flushing syncs the data to storage; a closed file does nothing.
    if (m_handle != kInvalidHandle && Fs().Sync(m_handle) == -1)
        ThrowWriteError();
}

void CFile::SetLength(uint64_t n) {
    // The position is moved to n before truncating, so it ends at the new end of the file.
    Seek(static_cast<int64_t>(n), begin);
    if (Fs().Truncate(m_handle, static_cast<off_t>(n)) == -1)
        ThrowErrno(errno, nullptr);
}

uint64_t CFile::GetLength() {
    struct stat st {};
    if (Fs().FStat(m_handle, &st) == -1)
        ThrowFileIOError();
    return static_cast<uint64_t>(st.st_size);
}

void CFile::Attach(int handle) {
    m_handle = handle;
    // An attached handle always starts at position 0.
    Seek(0, begin);
}

int CFile::Detach() {
    // The handle is handed back open and becomes the caller's to close.
    int handle = m_handle;
    m_handle = kInvalidHandle;
    return handle;
}

bool CFile::GetStatus(CFileStatus& status) {
    struct stat st {};
    if (m_handle == kInvalidHandle || Fs().FStat(m_handle, &st) == -1)
        return false;
    FillStatus(st, m_path.c_str(), status);
    return true;
}

bool CFile::GetStatus(const char* name, CFileStatus& status) {
    struct stat st {};
    if (name == nullptr || CFileSystem::Current().Stat(name, &st) == -1)
        return false;
    FillStatus(st, name, status);
    return true;
}

void CFile::Remove(const char* name) {
    if (CFileSystem::Current().Unlink(name) == -1)
        ThrowErrno(errno, nullptr);
}

void CFile::Rename(const char* from, const char* to) {
    CFileSystem& fs = CFileSystem::Current();
    // Renaming never replaces: an existing target raises already-exists. Across file systems
    // (EXDEV) the file is copied and the source removed; if that removal throws, both files
    // remain.
    if (fs.RenameNoReplace(from, to) == 0)
        return;
    int err = errno;
    if (err == EEXIST)
        _ThrowFileException(CFileException::OsErrorToException(kErrorAlreadyExists),
                            kErrorAlreadyExists, nullptr);
    if (err != EXDEV)
        ThrowErrno(err, nullptr);
    Copy(from, to);
    Remove(from);
}

void CFile::Copy(const char* from, const char* to) {
    CFileSystem& fs = CFileSystem::Current();
    int in = fs.Open(from, O_RDONLY | O_CLOEXEC, 0);
    if (in == -1)
        ThrowErrno(errno, nullptr);
    struct stat st {};
    fs.FStat(in, &st);
    // The target is created exclusively with the source's permission bits, so an existing target
    // fails the copy.
    int out = fs.Open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out == -1) {
        int err = errno;
        fs.Close(in);
        ThrowErrno(err, nullptr);
    }
    std::vector<unsigned char> buffer(1 << 16);
    int err = 0;
    for (;;) {
        ssize_t n = fs.Read(in, buffer.data(), buffer.size());
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = fs.Write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w <= 0) {
                // A write that accepts nothing is treated as a full device, as in Write.
                err = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (err != 0)
            break;
    }
    // The copy is synced only when everything else succeeded, and both descriptors are closed
    // either way.
    if (err == 0 && fs.Sync(out) == -1)
        err = errno;
    fs.Close(in);
    fs.Close(out);
    if (err != 0) {
        fs.Unlink(to); // no half copy left behind
        ThrowErrno(err, nullptr);
    }
}

} // namespace kv_gen
