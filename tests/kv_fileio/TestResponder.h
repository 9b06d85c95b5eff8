/*
 * Stands in for the desktop program's message window over a Unix socket, so code that sends window
 * messages can be tested. The constructor binds at the runtime path for the window name and starts
 * a thread. Serve accepts one connection at a time and decodes the request's message and wParam
 * with ReadRequest. It records the message under m_mutex, lets Handle answer or stay silent
 * according to the Save mode, then closes the connection. The destructor raises m_stop, which
 * Serve notices within one 5 ms poll, joins the thread, then closes and unlinks the socket.
 */
#pragma once

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/NamedEvent.h"
#include "kv_fileio/WindowMessage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kv_test {

// Binds an AF_UNIX socket at `path` and listens; -1 on failure.
inline int ListenAt(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for the terminating NUL, which the zeroed address supplies, so a
    // path of exactly sizeof sun_path bytes is refused.
    if (fd == -1 || path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == -1 ||
        ::listen(fd, 16) == -1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads one request; false when the peer closed first.
inline bool ReadRequest(int fd, uint32_t& message, uint32_t& wParam) {
    unsigned char request[kv_gen::kMessageRequestSize];
    size_t got = 0;
    // recv may return fewer bytes than asked, so this loops until the fixed-size request is
    // complete. A return of 0 means the peer closed and a negative value means an error; both are
    // reported as false.
    while (got < sizeof request) {
        ssize_t n = ::recv(fd, request + got, sizeof request - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    // Only the first eight bytes are decoded: the message at offset 0 and wParam at offset 4, both
    // little-endian. The rest of the request is read and dropped.
    message = kv_gen::LoadLE<uint32_t>(request);
    wParam = kv_gen::LoadLE<uint32_t>(request + 4);
    return true;
}

inline void Reply(int fd, int32_t result) {
    unsigned char reply[kv_gen::kMessageReplySize];
    // The result is stored little-endian. MSG_NOSIGNAL turns a send to a peer that already hung up
    // into an EPIPE error, not a SIGPIPE that would end the test process. The send's result is
    // ignored.
    kv_gen::StoreLE(reply, result);
    (void)::send(fd, reply, sizeof reply, MSG_NOSIGNAL);
}

// A stand-in for the desktop program's window: serves the message socket on
// a thread and does what the test asks with each message.
class TestResponder {
public:
    // SetEvent answers a save request and then sets the conduit's named event. AnswerOnly only
    // answers, and Hang closes the connection without a reply.
    enum class Save { SetEvent, AnswerOnly, Hang };

    TestResponder(const std::string& windowName, Save save, bool answersReady = true)
        : m_save(save), m_answersReady(answersReady) {
        m_path = kv_gen::RuntimeObjectPath(windowName.c_str(), kv_gen::kWindowSuffix);
        m_listen = ListenAt(m_path);
        // Throwing here leaves no thread running, because the thread is started only after the
        // socket listens.
        if (m_listen == -1)
            throw std::runtime_error("cannot listen at " + m_path);
        m_thread = std::thread([this] { Serve(); });
    }
    ~TestResponder() {
        // The flag must be set before join, or Serve would never leave its loop.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
        ::unlink(m_path.c_str());
    }
    TestResponder(const TestResponder&) = delete;
    TestResponder& operator=(const TestResponder&) = delete;

    const std::string& Path() const { return m_path; }
    // The messages received, in order.
    std::vector<uint32_t> Messages() {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    // Counts over a snapshot taken under the lock, so it can be called while the server thread is
    // still recording.
    size_t Count(uint32_t message) {
        std::vector<uint32_t> all = Messages();
        return static_cast<size_t>(std::count(all.begin(), all.end(), message));
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The short timeout bounds how long shutdown waits. A timeout or an error simply
            // re-checks m_stop.
            if (::poll(&p, 1, 5) <= 0)
                continue;
            int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client == -1)
                continue;
            uint32_t message = 0, wParam = 0;
            // A connection that closes before sending a whole request is neither recorded nor
            // answered.
            if (ReadRequest(client, message, wParam)) {
                {
                    std::lock_guard lock(m_mutex);
                    // Recorded before Handle runs, so a message counts even when the mode sends no
                    // reply.
                    m_messages.push_back(message);
                }
                Handle(client, message);
            }
            ::close(client);
        }
    }

    void Handle(int client, uint32_t message) {
        using namespace kv_gen;
        if (message == UWM_ARE_YOU_ME) {
            // The answer is the message id itself.
            Reply(client, static_cast<int32_t>(UWM_ARE_YOU_ME));
        } else if (message == UWM_SAVE_DATA) {
            if (m_save == Save::Hang)
                return; // never answers: the sender times out
            Reply(client, 0);
            // The reply goes out before the event is set. When Open fails because no process has
            // created the event, nothing is set.
            if (m_save == Save::SetEvent) {
                CNamedEvent event;
                if (event.Open(kConduitEventName))
                    event.Set();
            }
        } else if (message == UWM_CONDUIT_READY) {
            // With m_answersReady false, the connection is closed without a reply.
            if (m_answersReady)
                Reply(client, 0);
        } else {
            Reply(client, 0);
        }
    }

    Save m_save;
    bool m_answersReady;
    std::string m_path;
    int m_listen = -1;
    // Atomic because the destructor writes it on the test thread while Serve reads it.
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    // Guarded by m_mutex and read only through Messages, which copies it.
    std::vector<uint32_t> m_messages;
    std::thread m_thread;
};

} // namespace kv_test
