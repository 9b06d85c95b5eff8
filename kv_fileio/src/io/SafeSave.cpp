#include "kv_fileio/SafeSave.h"

#include "kv_fileio/OsError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kv_gen {
namespace {
std::atomic<unsigned> g_tempCounter{0};
// Attempts at a free temporary name before giving up.
constexpr int kMaxTempAttempts = 100;
// Symbolic links followed before a name counts as a loop (as the kernel's).
constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTempPrefix = ".kv";
constexpr std::string_view kTempSuffix = ".tmp";

// Eight hex digits of the host name: a folder shared over the network may
// hold temporaries of another host's processes, which are never ours to judge.
std::string HostTag() {
    static const std::string tag = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        uint32_t hash = 2166136261u; // FNV-1a
        for (const char* c = name; *c != 0; ++c)
            hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", hash);
        return std::string(text);
    }();
    return tag;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process id in a temporary name of this host's making; 0 for any other name.
pid_t TempOwner(std::string_view name) {
    const std::string host = HostTag();
    if (name.size() <= kTempPrefix.size() + host.size() + kTempSuffix.size() ||
        name.substr(0, kTempPrefix.size()) != kTempPrefix ||
        name.substr(kTempPrefix.size(), host.size()) != host ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return 0;
    std::string_view rest = name.substr(kTempPrefix.size() + host.size());
    rest = rest.substr(0, rest.size() - kTempSuffix.size());
    // "-<pid>-<n>"
    if (rest.empty() || rest[0] != '-')
        return 0;
    rest.remove_prefix(1);
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) ||
        !AllDigits(rest.substr(dash + 1)))
        return 0;
    long long pid = std::stoll(std::string(rest.substr(0, dash)));
    return pid > 0 && pid < (1LL << 31) ? static_cast<pid_t>(pid) : 0;
}

// A fresh temporary name in `folder`: short and of fixed form whatever the
// target's name, so that a target whose name is near the longest allowed can
// still be saved.
std::string NewTempName(const std::string& folder) {
    return folder + "/" + std::string(kTempPrefix) + HostTag() + "-" + std::to_string(::getpid()) +
           "-" + std::to_string(g_tempCounter.fetch_add(1)) + std::string(kTempSuffix);
}

[[noreturn]] void ThrowFolderNotWritable(const std::string& folder, const char* target) {
    std::string text = "The folder \"" + folder +
                       "\" is not writable, so the file cannot be saved there; save it in "
                       "another folder.";
    throw new CFileException(kCauseAccessDenied, kErrorAccessDenied, target, text.c_str());
}

[[noreturn]] void ThrowAlreadyExists(const char* target) {
    _ThrowFileException(CFileException::OsErrorToException(kErrorAlreadyExists),
                        kErrorAlreadyExists, target);
}

// The unnamed temporary is not supported by this file system or kernel.
bool NoUnnamedFiles(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}
} // namespace

CSafeSave::CSafeSave(CFileSystem& fs) : m_fs(fs), m_file(fs) {}

CSafeSave::~CSafeSave() {
    Abandon();
}

void CSafeSave::CheckRegular(const struct stat& st, const char* name) {
    if (S_ISREG(st.st_mode))
        return;
    const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                       : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "not a regular file";
    std::string text = std::string("\"") + name + "\" is " + kind +
                       ", not a regular file: nothing is saved over it.";
    throw new CFileException(kCauseInvalidFile, kErrorAccessDenied, name, text.c_str());
}

std::string CSafeSave::ResolveLinks(CFileSystem& fs, const char* path) {
    std::string current(path);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (fs.LStat(current.c_str(), &st) == -1 || !S_ISLNK(st.st_mode))
            return current; // a missing name is created as it stands
        std::string link;
        if (fs.ReadLink(current.c_str(), link) == -1)
            ThrowErrno(errno, path);
        if (link.empty() || link[0] != '/') {
            size_t slash = current.find_last_of('/');
            if (slash != std::string::npos)
                link = current.substr(0, slash + 1) + link;
        }
        current = link;
    }
    ThrowErrno(ELOOP, path);
}

void CSafeSave::RemoveStaleTemporaries() {
    std::vector<std::string> names;
    if (m_fs.ListDir(m_folder.c_str(), names) == -1)
        return; // only housekeeping: the save itself reports what matters
    for (const std::string& name : names) {
        pid_t owner = TempOwner(name);
        if (owner == 0 || owner == ::getpid())
            continue;
        // Only a writer that is gone: a live one is still saving.
        if (::kill(owner, 0) == -1 && errno == ESRCH)
            m_fs.Unlink((m_folder + "/" + name).c_str());
    }
}

int CSafeSave::CreateNamedTemporary(mode_t mode) {
    for (int attempt = 0;; ++attempt) {
        std::string temp = NewTempName(m_folder);
        int fd = m_fs.Open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd != -1) {
            m_temp = temp.c_str();
            return fd;
        }
        if (errno != EEXIST || attempt >= kMaxTempAttempts)
            return -1;
    }
}

void CSafeSave::Begin(const char* target, mode_t mode, bool noReplace) {
    Abandon();
    m_committed = TFileIdentity();
    std::string resolved = ResolveLinks(m_fs, target);
    struct stat st {};
    bool exists = m_fs.Stat(resolved.c_str(), &st) == 0;
    if (exists)
        CheckRegular(st, target); // before anything is written
    if (exists && noReplace)
        ThrowAlreadyExists(target);
    m_folder = FolderOf(resolved);
    m_resolved = resolved;
    m_noReplace = noReplace;
    m_temp = "";

    RemoveStaleTemporaries();
    // Without /proc only a privileged process could name an unnamed file.
    struct stat proc {};
    int fd = -1;
    errno = EOPNOTSUPP;
    if (m_fs.Stat("/proc/self/fd", &proc) == 0)
        fd = m_fs.OpenUnnamed(m_folder.c_str(), mode);
    m_unnamed = fd != -1;
    if (fd == -1 && NoUnnamedFiles(errno))
        fd = CreateNamedTemporary(mode);
    if (fd == -1) {
        int err = errno;
        if (err == EACCES || err == EPERM)
            ThrowFolderNotWritable(m_folder, target);
        ThrowErrno(err, target);
    }
    if (exists) {
        // A root user's save keeps the owner; anyone else's simply cannot
        // give the file away, which is no reason to fail.
        (void)m_fs.FChown(fd, st.st_uid, st.st_gid);
        if (m_fs.FChmod(fd, st.st_mode & 0777) == -1) {
            int err = errno;
            m_fs.Close(fd);
            if (!m_unnamed)
                m_fs.Unlink(m_temp.c_str());
            ThrowErrno(err, target);
        }
    }
    m_file.Attach(fd);
    m_file.SetFilePath(target);
    m_target = target;
    m_active = true;
}

void CSafeSave::Commit() {
    if (!m_active)
        return;
    try {
        m_file.Flush();
    } catch (...) {
        Abandon();
        throw;
    }
    struct stat st {};
    if (m_fs.FStat(m_file.GetFileHandle(), &st) == 0)
        m_committed = TFileIdentity::Of(st);
    const char* target = m_resolved.c_str();
    if (m_unnamed) {
        int fd = m_file.GetFileHandle();
        if (m_noReplace) {
            // The link is the last step, and it never replaces a file.
            if (m_fs.LinkUnnamed(fd, target) == -1) {
                int err = errno;
                Abandon();
                if (err == EEXIST)
                    ThrowAlreadyExists(m_target.c_str());
                ThrowErrno(err, m_target.c_str());
            }
            m_file.Close();
            m_active = false;
            if (m_fs.SyncDir(m_folder.c_str()) == -1)
                ThrowErrno(errno, m_target.c_str());
            return;
        }
        // A link cannot replace a file: the temporary gets a name for the rename.
        int err = 0;
        for (int attempt = 0;; ++attempt) {
            std::string temp = NewTempName(m_folder);
            if (m_fs.LinkUnnamed(fd, temp.c_str()) == 0) {
                m_temp = temp.c_str();
                m_unnamed = false;
                break;
            }
            err = errno;
            if (err != EEXIST || attempt >= kMaxTempAttempts) {
                Abandon();
                ThrowErrno(err, m_target.c_str());
            }
        }
    }
    m_file.Close();
    int renamed = m_noReplace ? m_fs.RenameNoReplace(m_temp.c_str(), target)
                              : m_fs.Rename(m_temp.c_str(), target);
    if (renamed == -1) {
        int err = errno;
        Abandon();
        if (err == EEXIST && m_noReplace)
            ThrowAlreadyExists(m_target.c_str());
        ThrowErrno(err, m_target.c_str());
    }
    m_active = false;
    if (m_fs.SyncDir(m_folder.c_str()) == -1)
        ThrowErrno(errno, m_target.c_str());
}

void CSafeSave::Abandon() noexcept {
    if (!m_active)
        return;
    m_file.Close();
    if (!m_unnamed)
        m_fs.Unlink(m_temp.c_str());
    m_active = false;
}

} // namespace kv_gen
