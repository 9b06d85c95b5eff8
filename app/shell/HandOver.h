#pragma once

#include "IHandOverHost.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class QLocalServer;
class QTimer;

// The program's side of the HotSync hand-over, and the program's window as
// other processes see it: it serves the socket kv_gen::kAppWindowName in the
// runtime folder and answers
//   UWM_ARE_YOU_ME     with its own number
//   kPopUpAppMessage   1, after IHandOverHost::PopUp
//   UWM_SAVE_DATA      1 when a hand-over starts, 0 when one is under way
//   UWM_CONDUIT_READY  0
//   UWM_CMD_LINE       1 for a well-formed command line (CWindowRequest),
//                      which is then opened; a malformed one gets no answer
// and anything else with 0. Answers go out at once; the work is done later
// from the event loop, and never while a nested loop runs (a modal dialog, a
// drag, an export): it waits until the host says the loop has ended.
//
// syncState: 0 idle, 1 hand-over requested, 3 HotSync running. While it is
// not 0 the user's input is held back (IsInputHeld, eventFilter,
// IsCommandAllowed) and second starts' command lines wait until it is 0.
class CHandOver : public QObject {
public:
    static constexpr int kSyncIdle = 0;
    static constexpr int kSyncRequested = 1;
    static constexpr int kSyncRunning = 3;
    // The Exit command, the one command a HotSync lets through.
    static constexpr int kExitCommand = 57665;
    // A connection that has not sent its whole request by then is dropped.
    static constexpr int kRequestTimeoutMs = 1000;
    // How often deferred work looks again whether the nested loop has ended.
    static constexpr int kNestedLoopPollMs = 50;

    explicit CHandOver(IHandOverHost& host, QObject* parent = nullptr);
    ~CHandOver() override;
    CHandOver(const CHandOver&) = delete;
    CHandOver& operator=(const CHandOver&) = delete;

    // Starts serving the window socket, first removing a stale one (the
    // caller holds the single-instance mutex, so nobody else serves it).
    // False when the socket cannot be made.
    bool Listen();

    // Answers one message as the window does (the socket calls this; tests
    // may too). `text` is UWM_CMD_LINE's command line.
    int32_t OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam,
                      const std::string& text = {});

    int GetSyncState() const { return m_syncState; }
    // Called with the new syncState whenever it changes, so that the
    // application's own copy (its input filter, its menus) follows.
    std::function<void(int)> onSyncStateChanged;
    bool IsInputHeld() const { return m_syncState != kSyncIdle; }
    // The command router's question: false for everything but Exit while
    // the input is held.
    bool IsCommandAllowed(int commandId) const;
    // The input events a HotSync holds back: keys, shortcuts, the wheel,
    // double clicks, context menus, drops. Painting, plain clicks, window
    // activation and closing pass.
    static bool IsHeldBackEvent(int eventType);
    // Install on the application: swallows held-back events while the input
    // is held.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The host may call this when a nested loop ends, so that deferred work
    // runs at once instead of at the next look.
    void OnNestedLoopEnded();
    // True while work waits for the event loop (or for a nested loop to end).
    bool HasPendingWork() const;

private:
    void OnNewConnection();
    int32_t OnSaveData();
    int32_t OnConduitReady();
    void SchedulePending(int delayMs);
    void RunPending();
    void DoHandOver();
    void DoConduitReady();
    void SetSyncState(int state);

    IHandOverHost& m_host;
    QLocalServer* m_server = nullptr;
    QTimer* m_pendingTimer = nullptr;
    int m_syncState = kSyncIdle;
    bool m_pendingHandOver = false;
    bool m_pendingReady = false;
    std::deque<std::string> m_pendingCommandLines;
};
