#pragma once

#include <QTimer>

#include <functional>
#include <memory>

// A timer the auto-save can be given, so that tests tick it by hand.
class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Called on each tick.
    std::function<void()> onTimeout;
};

// ITimer over a QTimer (repeating unless `singleShot`).
class CQtTimer final : public ITimer {
public:
    explicit CQtTimer(bool singleShot = false);
    void Start(int ms) override { m_timer.start(ms); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// The application's lock: taken while a drop is processed and while the
// auto-save saves, so that the two never run into each other.
class CAppLock {
public:
    bool IsLocked() const { return m_count > 0; }
    void Lock() { ++m_count; }
    void Unlock() {
        if (m_count > 0)
            --m_count;
    }

private:
    int m_count = 0;
};

class CAppLockScope {
public:
    explicit CAppLockScope(CAppLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CAppLockScope() { m_lock.Unlock(); }
    CAppLockScope(const CAppLockScope&) = delete;
    CAppLockScope& operator=(const CAppLockScope&) = delete;

private:
    CAppLock& m_lock;
};

// Saves every open outline every "Auto-save" minutes (timer 1005). A tick
// that finds the application locked, or the caller busy, tries again from
// the retry timer, never by spinning.
class CAutoSave {
public:
    static constexpr int kTimerId = 1005;
    static constexpr int kMinuteMs = 60000;
    static constexpr int kRetryMs = 500;

    // `mayRun` false means busy now (a drop, the outline list): retry later.
    // `saveAll` runs with the lock held.
    CAutoSave(std::unique_ptr<ITimer> period, std::unique_ptr<ITimer> retry, CAppLock& lock,
              std::function<bool()> mayRun, std::function<void()> saveAll);

    // Stops the timer, then starts it when `minutes` is not 0.
    void Restart(int minutes);
    void Kill();
    bool IsRunning() const { return m_period->IsActive(); }
    // One tick: save now, or retry later while locked or busy.
    void RunNow();

    ITimer& PeriodTimer() { return *m_period; }
    ITimer& RetryTimer() { return *m_retry; }

private:
    std::unique_ptr<ITimer> m_period;
    std::unique_ptr<ITimer> m_retry;
    CAppLock& m_lock;
    std::function<bool()> m_mayRun;
    std::function<void()> m_saveAll;
};
