#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace scriptnest {

// Interrupts the engine's running script once `limit` has passed, from a
// thread of its own (QJSEngine::setInterrupted may be called from any
// thread). A zero limit watches nothing. Stop before the engine runs again.
class CWatchdog {
public:
    CWatchdog(QJSEngine& engine, std::chrono::milliseconds limit);
    ~CWatchdog();
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

    // Ends the watch; true when the limit had passed and the script was
    // interrupted. The engine runs scripts again afterwards.
    bool Stop();

private:
    QJSEngine& m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace scriptnest
