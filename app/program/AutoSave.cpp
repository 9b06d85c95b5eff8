#include "AutoSave.h"

// The period timer calls RunNow, which saves under the application lock. While the lock is held or
// the caller is busy, RunNow arms the retry timer instead, which stops itself and calls RunNow
// again.
CQtTimer::CQtTimer(bool singleShot) {
    m_timer.setSingleShot(singleShot);
    // The callback is looked up when the timer fires, so one set after construction is still used.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (onTimeout)
            onTimeout();
    });
}

CAutoSave::CAutoSave(std::unique_ptr<ITimer> period, std::unique_ptr<ITimer> retry, CAppLock& lock,
                     std::function<bool()> mayRun, std::function<void()> saveAll)
    : m_period(std::move(period)), m_retry(std::move(retry)), m_lock(lock),
      m_mayRun(std::move(mayRun)), m_saveAll(std::move(saveAll)) {
    m_period->onTimeout = [this] { RunNow(); };
    m_retry->onTimeout = [this] {
        m_retry->Stop();
        RunNow();
    };
}

void CAutoSave::Restart(int minutes) {
    Kill();
    if (minutes > 0)
        m_period->Start(minutes * kMinuteMs);
}

void CAutoSave::Kill() {
    m_period->Stop();
    m_retry->Stop();
}

void CAutoSave::RunNow() {
    if (m_lock.IsLocked() || (m_mayRun && !m_mayRun())) {
        // The retry is started only when idle, so repeated busy ticks do not keep pushing it back.
        if (!m_retry->IsActive())
            m_retry->Start(kRetryMs);
        return;
    }
    m_retry->Stop();
    CAppLockScope hold(m_lock);
    if (m_saveAll)
        m_saveAll();
}
