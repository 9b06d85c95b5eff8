#include "kv_fileio/SafeSave.h"

#include "kv_fileio/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kv_gen {
namespace {
std::atomic<unsigned> g_tempCounter{0};
// Attempts at a free temporary name before giving up.
constexpr int kMaxTempAttempts = 100;
} // namespace

CSafeSave::~CSafeSave() {
    Abandon();
}

void CSafeSave::Begin(const char* target, mode_t mode) {
    Abandon();
    std::string path(target);
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);

    CFileSystem& fs = CFileSystem::Current();
    for (int attempt = 0;; ++attempt) {
        // Hidden and ending in ".tmp": folder listings of outlines never show it.
        std::string temp = prefix + "." + base + "." + std::to_string(::getpid()) + "." +
                           std::to_string(g_tempCounter.fetch_add(1)) + ".tmp";
        int fd = fs.Open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd == -1) {
            if (errno == EEXIST && attempt < kMaxTempAttempts)
                continue;
            ThrowErrno(errno, target);
        }
        m_file.Attach(fd);
        m_file.SetFilePath(target);
        m_target = target;
        m_temp = temp;
        m_folder = folder;
        m_active = true;
        return;
    }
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
    m_file.Close();
    CFileSystem& fs = CFileSystem::Current();
    if (fs.Rename(m_temp.c_str(), m_target.c_str()) == -1) {
        int err = errno;
        Abandon();
        ThrowErrno(err, m_target.c_str());
    }
    m_active = false;
    if (fs.SyncDir(m_folder.c_str()) == -1)
        ThrowErrno(errno, m_target.c_str());
}

void CSafeSave::Abandon() noexcept {
    if (!m_active)
        return;
    m_file.Close();
    CFileSystem::Current().Unlink(m_temp.c_str());
    m_active = false;
}

} // namespace kv_gen
