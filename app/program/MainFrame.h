#pragma once

#include "AutoSave.h"
#include "CommandRouter.h"
#include "CommandTarget.h"

#include "kv_fileio/WindowMessage.h"

#include <QMainWindow>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class CChildFrame;
class COutlineDoc;
class CVorlathApp;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// The program's main window: the document windows in a QMdiArea, the menus,
// toolbars and status bar, the commands that act on whole outlines, window
// layout kept between runs, dropped files, auto-save, and the receiving end
// of the registered messages (a second start's command line, the hand-over).
class CMainFrame : public QMainWindow, public ICommandTarget {
    Q_OBJECT
public:
    // The layouts kept in the settings: the normal one, and the one taken at
    // each hand-over.
    static constexpr const char* kBarState = "BarState";
    static constexpr const char* kSafeBarState = "SafeBarState";
    static constexpr const char* kMainWindowValue = "MainWindow";
    static constexpr const char* kMaxStateValue = "Max State";
    // A stored layout larger than this is damaged, not read.
    static constexpr uint32_t kMaxBarStateSize = 256 * 1024;
    // How soon a drop that found the application locked is tried again.
    static constexpr int kDropRetryMs = 200;

    CMainFrame(CVorlathApp& app, std::unique_ptr<ITimer> autoSaveTimer = nullptr,
               std::unique_ptr<ITimer> autoSaveRetry = nullptr);
    ~CMainFrame() override;

    CCommandRouter& Router() { return m_router; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QToolBar* ToolBar(const QString& objectName) const;

    // The document's window, made when it has none, and brought to the front.
    CChildFrame* ShowDocument(COutlineDoc* doc);
    CChildFrame* FrameOf(const COutlineDoc* doc) const;
    CChildFrame* ActiveFrame() const;
    // Windows for the documents that lack one (the Filing Cabinet stays
    // hidden), the front document's last so that it is active.
    void SyncWindows();
    void UpdateCaptions();
    // "Kelvora - " and the active outline's caption.
    void UpdateTitle();
    // Closes every document window. With `ask`, each modified outline is
    // asked about first, and a Cancel stops everything (false). The "Open
    // Files" list is written before the windows go.
    bool CloseAllDocuments(bool ask);
    // Saves every modified outline without asking (Save All, auto-save, the
    // hand-over); false when any could not be saved.
    bool SaveAllModified();

    // The placement ("MainWindow") and the bar layout under `barState`.
    void SaveLayout(const char* barState);
    // The bar layout stored under `barState`; a missing one changes
    // nothing, a damaged one gives the default layout (false).
    bool RestoreBarState(const char* barState);
    // The stored placement; without one, or one off every screen, the
    // window opens maximized.
    void ApplyPlacement();
    void EnableBars(bool enable);

    CAutoSave& AutoSave() { return *m_autoSave; }
    // Restarts the timer from the "Auto-save" preference.
    void RestartAutoSave();
    CAppLock& Lock() { return m_lock; }

    // A dropped file list: only the first file counts, and only an outline
    // or template. While the application is locked the drop waits and is
    // tried again from a timer.
    void DropFiles(const QStringList& paths);

    // One request that reached the main window's socket; the number is the
    // answer. Long work is queued, never done here.
    int32_t OnWindowMessage(const kv_gen::TMessageRequest& request);
    // Where the hand-over engine plugs in: it answers UWM_SAVE_DATA and
    // UWM_CONDUIT_READY. Without one both are answered 0.
    using HandOverHandler = std::function<int32_t(const kv_gen::TMessageRequest&)>;
    void SetHandOverHandler(HandOverHandler handler) { m_handOver = std::move(handler); }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;

    // The start-up benchmark: print the seconds since `startNs` (steady
    // clock) when a document window is first painted, then quit.
    void QuitAfterFirstPaint(qint64 startNs);

signals:
    void firstDocumentPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();
    void ProcessPendingCommandLines();
    void ProcessPendingDrop();
    void UpdateWindowMenu(QMenu* menu);
    void OnSubWindowActivated(QMdiSubWindow* window);
    bool CloseDocumentWindow(CChildFrame& frame);
    void SetBarVisible(const QString& objectName, bool visible);

    CVorlathApp& m_app;
    CCommandRouter m_router;
    QMdiArea* m_mdi;
    QLabel* m_statusInfo = nullptr;
    QMenu* m_windowMenu = nullptr;
    QByteArray m_defaultState;
    CAppLock m_lock;
    std::unique_ptr<CAutoSave> m_autoSave;
    HandOverHandler m_handOver;
    std::deque<std::string> m_pendingCommandLines;
    QTimer m_commandLineTimer;
    QStringList m_pendingDrop;
    QTimer m_dropTimer;
    qint64 m_quitAfterPaintStart = -1;
};
