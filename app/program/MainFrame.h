#pragma once

#include "AutoSave.h"
#include "CommandRouter.h"
#include "CommandTarget.h"
#include "IHandOverHost.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class CChildFrame;
class COutlineDoc;
class CVorlathApp;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QDialog;
class QToolBar;

// The program's main window: the document windows in a QMdiArea, the menus,
// toolbars and status bar, the commands that act on whole outlines, window
// layout kept between runs, dropped files, auto-save, and the receiving end
// of the hand-over (IHandOverHost: the engine serves the window socket and
// asks this window to save, close, release and take back).
class CMainFrame : public QMainWindow, public ICommandTarget, public IHandOverHost {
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
    CAppLock& Lock() { return m_lock; }

    // A dropped file list: only the first file counts, and only an outline
    // or template. While the application is locked the drop waits and is
    // tried again from a timer.
    void DropFiles(const QStringList& paths);

    // IHandOverHost
    bool IsInNestedLoop() const override;
    void PrepareForHandOver() override;
    bool SaveAllModifiedSilently() override;
    void CloseAllDocuments() override;
    void ReleaseUser() override;
    bool ActivateUser(std::string& error) override;
    void RestoreOpenFiles() override;
    void RestartAutoSave() override;
    void SetBarsEnabled(bool enabled) override;
    void ShowSyncDialog(bool show) override;
    void PopUp() override;
    void OpenCommandLine(const std::string& text) override;
    QDialog* SyncDialog() const { return m_syncDialog; }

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
    void ProcessPendingDrop();
    void UpdateWindowMenu(QMenu* menu);
    // The "Ln %d, Col %d" and "OVR" panes from the command chain.
    void UpdateStatusPanes();
    void OnSubWindowActivated(QMdiSubWindow* window);
    bool CloseDocumentWindow(CChildFrame& frame);
    void SetBarVisible(const QString& objectName, bool visible);

    CVorlathApp& m_app;
    CCommandRouter m_router;
    QMdiArea* m_mdi;
    QLabel* m_statusInfo = nullptr;
    QLabel* m_statusPosition = nullptr;
    QLabel* m_statusOverwrite = nullptr;
    QMenu* m_windowMenu = nullptr;
    QByteArray m_defaultState;
    CAppLock m_lock;
    std::unique_ptr<CAutoSave> m_autoSave;
    QDialog* m_syncDialog = nullptr;
    QStringList m_pendingDrop;
    QTimer m_dropTimer;
    qint64 m_quitAfterPaintStart = -1;
};
