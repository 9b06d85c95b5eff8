/*
 * Carries window-style messages over Unix stream sockets. A window is the path of a socket file in
 * the per-user runtime folder, and EnumWindows visits those files in name order.
 * SendMessageTimeout and SendMessageWithData connect to one of these files and send a
 * little-endian request of message, wParam and lParam, plus optional data. They then read a
 * fixed-size reply whose first four bytes are the result. ParseMessageRequest checks the same
 * format on the receiving side. Every wait inside one exchange uses a single deadline computed
 * from the caller's timeout.
 */
#include "kv_fileio/WindowMessage.h"

#include "kv_fileio/ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace kv_gen {
namespace {
using Clock = std::chrono::steady_clock;

bool MakeFolder(const std::string& path) {
    // An EEXIST result counts only if the existing path is a directory; a plain file of that name
    // makes this fail.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

// Milliseconds left until `deadline`, at least 0.
int Left(Clock::time_point deadline) {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// Waits for `events` on `fd` until the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // Once the deadline has passed, Left gives 0, so poll only checks and does not wait. An
        // EINTR retries with whatever time is still left.
        int r = ::poll(&p, 1, Left(deadline));
        if (r > 0)
            return true; // ready, or closed: the next call tells which
        if (r == 0 || errno != EINTR)
            return false;
    }
}

class Socket {
public:
    // The socket is non-blocking, so connect, send and recv return at once, and every wait goes
    // through WaitFor with the shared deadline.
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (m_fd != -1)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};
} // namespace

_String GetRuntimeFolder() {
    // The folder is chosen in this order: KELVORA_RUNTIME_DIR if it is set and non-empty; else
    // XDG_RUNTIME_DIR plus /kelvora; else /tmp/kelvora- followed by the user id, such as
    // /tmp/kelvora-1000.
    const char* own = std::getenv("KELVORA_RUNTIME_DIR");
    std::string folder;
    if (own != nullptr && *own != 0) {
        folder = own;
    } else {
        const char* xdg = std::getenv("XDG_RUNTIME_DIR");
        if (xdg != nullptr && *xdg != 0)
            folder = std::string(xdg) + "/kelvora";
        else
            folder = "/tmp/kelvora-" + std::to_string(::getuid());
    }
    // Trailing slashes are dropped so that joined paths get a single separator; a lone / is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // An empty result means there is no usable folder, and each caller here treats that as
    // failure.
    return MakeFolder(folder) ? _String(folder) : _String();
}

_String RuntimeObjectPath(const char* name, const char* suffix) {
    _String folder = GetRuntimeFolder();
    if (folder.empty())
        return folder;
    // A null name or a null suffix adds nothing to the path.
    return _String(std::string(folder) + "/" + (name != nullptr ? name : "") +
                   (suffix != nullptr ? suffix : ""));
}

void EnumWindows(const std::function<bool(const HWND&)>& visit) {
    _String folder = GetRuntimeFolder();
    if (folder.empty())
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> names;
    const std::string suffix = kWindowSuffix;
    // Only names longer than the suffix that also end with it count, so an entry named just the
    // suffix is skipped.
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    ::closedir(dir);
    // Sorting makes the visit order independent of the directory's order. Visiting stops as soon
    // as visit returns false.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (!visit(_String(std::string(folder) + "/" + name)))
            return;
}

namespace {
// Sends the request and `size` bytes of `data` after it, then reads the reply.
bool Exchange(const HWND& window, uint32_t message, uint32_t wParam, uint32_t lParam,
              const void* data, uint32_t size, unsigned timeoutMs, int32_t* result) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs a terminating zero inside sun_path, hence the >= test. The address was
    // zero-filled, so the memcpy leaves it terminated.
    if (window.size() >= sizeof address.sun_path)
        return false; // a path the socket layer cannot hold
    std::memcpy(address.sun_path, window.data(), window.size());
    Socket s;
    if (s.fd() == -1)
        return false;
    // A non-blocking connect may report EINPROGRESS or EAGAIN. In that case the real outcome is
    // read from SO_ERROR once the socket becomes writable.
    if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == -1) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return false; // nobody serves it: a window that is gone
        if (!WaitFor(s.fd(), POLLOUT, deadline))
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == -1 || error != 0)
            return false;
    }
    // Layout: message, wParam and lParam at offsets 0, 4 and 8, followed by the data bytes.
    std::vector<unsigned char> request(kMessageRequestSize);
    StoreLE(request.data(), message);
    StoreLE(request.data() + 4, wParam);
    StoreLE(request.data() + 8, lParam);
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size != 0)
        request.insert(request.end(), bytes, bytes + size);
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL makes a peer that has closed produce an error return instead of SIGPIPE.
        ssize_t n =
            ::send(s.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n == -1 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(s.fd(), POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    unsigned char reply[kMessageReplySize];
    size_t got = 0;
    while (got < sizeof reply) {
        ssize_t n = ::recv(s.fd(), reply + got, sizeof reply - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == -1 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(s.fd(), POLLIN, deadline))
                return false;
        } else {
            return false; // closed without a full reply
        }
    }
    if (result != nullptr)
        *result = LoadLE<int32_t>(reply);
    return true;
}
} // namespace

bool SendMessageTimeout(const HWND& window, uint32_t message, uint32_t wParam, uint32_t lParam,
                        unsigned timeoutMs, int32_t* result) {
    return Exchange(window, message, wParam, lParam, nullptr, 0, timeoutMs, result);
}

bool SendMessageWithData(const HWND& window, uint32_t message, uint32_t wParam,
                         const void* data, uint32_t size, unsigned timeoutMs, int32_t* result) {
    if (size > kMaxMessageData || (size != 0 && data == nullptr))
        return false;
    // The data size travels as lParam, and ParseMessageRequest reads lParam as the data length for
    // messages that carry data.
    return Exchange(window, message, wParam, size, data, size, timeoutMs, result);
}

EMessageParse ParseMessageRequest(const unsigned char* bytes, size_t size,
                                  bool (*carriesData)(uint32_t message),
                                  TMessageRequest& request) {
    if (size < kMessageRequestSize)
        return EMessageParse::NeedMore;
    const uint32_t message = LoadLE<uint32_t>(bytes);
    const uint32_t lParam = LoadLE<uint32_t>(bytes + 8);
    // The callback decides whether lParam is a data length for this message; with no callback, no
    // message carries data.
    const bool withData = carriesData != nullptr && carriesData(message);
    const uint32_t dataSize = withData ? lParam : 0;
    if (dataSize > kMaxMessageData)
        return EMessageParse::Invalid;
    // The sum cannot wrap because dataSize is capped above. With lParam 5, exactly
    // kMessageRequestSize + 5 bytes complete the request.
    const size_t whole = size_t{kMessageRequestSize} + dataSize;
    if (size < whole)
        return EMessageParse::NeedMore;
    if (size > whole)
        return EMessageParse::Invalid; // one request per connection
    request.message = message;
    request.wParam = LoadLE<uint32_t>(bytes + 4);
    request.lParam = lParam;
    request.data.assign(reinterpret_cast<const char*>(bytes + kMessageRequestSize), dataSize);
    return EMessageParse::Complete;
}

} // namespace kv_gen
