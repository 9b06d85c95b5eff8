/*
 * Emulates a named event with a file in the runtime folder: a non-empty file means signalled. Set
 * writes one byte, Reset truncates the file to zero bytes, and IsSet reads the file size through
 * fstat. Create makes the file, and the object that created it removes it again in Close. Open
 * only attaches to a file that already exists. Wait polls IsSet until it is set or the deadline
 * passes.
 */
#include "kv_fileio/NamedEvent.h"

#include "kv_fileio/WindowMessage.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kv_gen {

bool CNamedEvent::Create(const char* name) {
    // Closing first makes a reused object release its earlier file, and unlink that file if this
    // object created it.
    Close();
    _String path = RuntimeObjectPath(name, kEventSuffix);
    if (path.empty())
        return false;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd == -1)
        return false;
    m_path = path;
    m_created = true;
    return true;
}

bool CNamedEvent::Open(const char* name) {
    Close();
    _String path = RuntimeObjectPath(name, kEventSuffix);
    if (path.empty())
        return false;
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd == -1)
        return false;
    m_path = path;
    return true;
}

bool CNamedEvent::Set() {
    static const char kSignalled = 1;
    // Writing at offset 0 keeps the file at one byte no matter how often Set runs.
    return m_fd != -1 && ::pwrite(m_fd, &kSignalled, 1, 0) == 1;
}

bool CNamedEvent::Reset() {
    return m_fd != -1 && ::ftruncate(m_fd, 0) == 0;
}

bool CNamedEvent::IsSet() const {
    struct stat st {};
    return m_fd != -1 && ::fstat(m_fd, &st) == 0 && st.st_size > 0;
}

bool CNamedEvent::Wait(unsigned timeoutMs, unsigned pollMs) const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A poll interval of 0 is raised to 1 ms so the loop never spins. The last sleep is cut to the
    // time left: a timeout of 25 with a poll of 10 sleeps about 10, 10, then 5.
    const auto step = std::chrono::milliseconds(std::max(1u, pollMs));
    for (;;) {
        if (IsSet())
            return true;
        Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(step, deadline - now));
    }
}

void CNamedEvent::Close() {
    if (m_fd == -1)
        return;
    ::close(m_fd);
    m_fd = -1;
    // Only the creator unlinks, so a process that merely opened the event leaves the file for the
    // others.
    if (m_created)
        ::unlink(m_path.c_str());
    m_created = false;
    m_path.clear();
}

} // namespace kv_gen
