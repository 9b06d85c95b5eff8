/*
 * A waiter thread sleeps until Stop or the limit; on timeout it sets m_fired and interrupts the
 * engine, and Stop joins it and clears the interrupt again.
 */
#include "Watchdog.h"

#include <QJSEngine>

namespace scriptnest {

CWatchdog::CWatchdog(QJSEngine& engine, std::chrono::milliseconds limit) : m_engine(engine) {
    if (limit.count() <= 0)
        return;
    m_thread = std::thread([this, limit] {
        std::unique_lock lock(m_mutex);
        // The predicate skips spurious wakeups and catches a Stop made before the wait began.
        if (m_wake.wait_for(lock, limit, [this] { return m_stopped; }))
            return;
        m_fired = true;
        m_engine.setInterrupted(true);
    });
}

CWatchdog::~CWatchdog() {
    Stop();
}

bool CWatchdog::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_engine.setInterrupted(false);
    return m_fired;
}

} // namespace scriptnest
