#include "kv_fileio/OneAppInstance.h"

#include "kv_fileio/NamedEvent.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace kv_gen {
namespace {
// The results of creating the mutex that the algorithms tell apart.
constexpr long kMutexCreated = 0;
constexpr long kErrorAlreadyExists = 183;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorOther = 2;

std::mutex g_timeoutsMutex;
COneAppInstance::TTimeouts g_timeouts;

COneAppInstance::TTimeouts Timeouts() {
    std::lock_guard lock(g_timeoutsMutex);
    return g_timeouts;
}

// The locks the first desktop program holds for the rest of its life (one
// per runtime folder it was started with; tests use several).
std::mutex g_heldMutex;
std::vector<int> g_heldLocks;

// Creates the named mutex: tries to take the lock file. Free means no
// program holds it (kMutexCreated); `keep` then holds it for the process's
// life, otherwise it is released at once, as closing the only handle would.
long CreateAppMutex(bool keep) {
    _String path = RuntimeObjectPath(kAppMutexName, kLockSuffix);
    if (path.empty())
        return kErrorOther;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd == -1)
        return errno == EACCES || errno == EPERM ? kErrorAccessDenied : kErrorOther;
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r == -1 && errno == EINTR);
    if (r == -1) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? kErrorAlreadyExists : kErrorOther;
    }
    if (keep) {
        std::lock_guard lock(g_heldMutex);
        g_heldLocks.push_back(fd);
    } else {
        ::close(fd);
    }
    return kMutexCreated;
}

bool ProgramRuns(long created) {
    return created == kErrorAlreadyExists || created == kErrorAccessDenied;
}
} // namespace

void COneAppInstance::SetTimeoutsForTesting(const TTimeouts* timeouts) {
    std::lock_guard lock(g_timeoutsMutex);
    g_timeouts = timeouts != nullptr ? *timeouts : TTimeouts();
}

bool COneAppInstance::Searcher(const HWND& window, void* context) {
    int32_t answer = 0;
    if (!SendMessageTimeout(window, UWM_ARE_YOU_ME, 0, 0, Timeouts().searchMs, &answer) ||
        static_cast<uint32_t>(answer) != UWM_ARE_YOU_ME)
        return true; // not the program: go on with the next window
    *static_cast<HWND*>(context) = window;
    return false;
}

bool COneAppInstance::FindAppWindow(HWND& window) {
    HWND found;
    EnumWindows([&](const HWND& candidate) { return Searcher(candidate, &found); });
    if (found.empty())
        return false;
    window = found;
    return true;
}

void COneAppInstance::PopUpApp(const HWND& window) {
    SendMessageTimeout(window, kPopUpAppMessage, kShowRestore, 0, Timeouts().popUpMs, nullptr);
}

int COneAppInstance::InitInstance(HWND* window) {
    if (!ProgramRuns(CreateAppMutex(true)))
        return 1;
    HWND found;
    if (!FindAppWindow(found))
        return 0;
    if (window != nullptr)
        *window = found;
    PopUpApp(found);
    return 0;
}

int COneAppInstance::InitConduitInstance() {
    if (!ProgramRuns(CreateAppMutex(false)))
        return 1;
    HWND window;
    if (!FindAppWindow(window))
        return 0;
    const TTimeouts t = Timeouts();
    CNamedEvent event;
    if (!event.Create(kConduitEventName))
        return 0;
    event.Reset(); // a leftover of a killed conduit must not count
    bool sent = false;
    for (unsigned i = 0; i < t.saveSendTries && !sent; ++i)
        sent = SendMessageTimeout(window, UWM_SAVE_DATA, 0, 0, t.saveSendMs, nullptr);
    int result = sent && event.Wait(t.eventWaitMs, t.eventPollMs) ? 1 : 0;
    event.Close();
    return result;
}

void COneAppInstance::ExitConduitInstance() {
    if (!ProgramRuns(CreateAppMutex(false)))
        return;
    HWND window;
    if (!FindAppWindow(window))
        return;
    PopUpApp(window);
    const TTimeouts t = Timeouts();
    for (unsigned i = 0; i < t.readySendTries; ++i)
        if (SendMessageTimeout(window, UWM_CONDUIT_READY, 0, 0, t.readySendMs, nullptr))
            return;
}

} // namespace kv_gen
