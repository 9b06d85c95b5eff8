#pragma once

#include "kv_fileio/String.h"

namespace kv_gen {

// A manual-reset event shared between processes by name: the file
// <runtime folder>/<name>.event, signalled while it holds a byte and reset
// while it is empty. The creator removes it when closing; a process killed
// before that leaves a file that the next Create resets.
class KV_FILEIO_API CNamedEvent {
public:
    CNamedEvent() = default;
    ~CNamedEvent() { Close(); }
    CNamedEvent(const CNamedEvent&) = delete;
    CNamedEvent& operator=(const CNamedEvent&) = delete;

    // Creates the event, or opens it when it exists (its state kept). False
    // when the runtime folder cannot be used.
    bool Create(const char* name);
    // Opens an existing event; false when there is none.
    bool Open(const char* name);
    bool Set();
    bool Reset();
    bool IsSet() const;
    // Waits until the event is set, checking every `pollMs`, for at most
    // `timeoutMs`; true when it was set in time.
    bool Wait(unsigned timeoutMs, unsigned pollMs = 10) const;
    // Closes; the creator also removes the event.
    void Close();
    bool IsOpen() const { return m_fd != -1; }

private:
    int m_fd = -1;
    bool m_created = false;
    _String m_path;
};

} // namespace kv_gen
