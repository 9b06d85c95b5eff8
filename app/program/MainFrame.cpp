/*
 * Runs the main window: one MDI sub-window per open outline except the Filing Cabinet, plus the
 * menus and bars, auto-save, the window layout in the registry, dropped files and the hand-over
 * calls. Documents belong to the application's template, and frames only show them. Each close
 * path therefore saves view state, asks or saves, detaches the frame, and only then removes the
 * document. Commands flow through m_router along a chain rebuilt from the active frame, and
 * registry sections are closed after every successful open.
 */
#include "MainFrame.h"

#include "ChildFrame.h"
#include "CommandGuard.h"
#include "CommandIds.h"
#include "CommandLine.h"
#include "DocTitleBar.h"
#include "OutlineDoc.h"
#include "OutlineDocTemplate.h"
#include "OutlineEditView.h"
#include "TextConvert.h"
#include "UserList.h"
#include "VorlathApp.h"
#include "WindowPlacement.h"

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/CategoryIterator.h"
#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

CMainFrame::CMainFrame(CVorlathApp& app, std::unique_ptr<ITimer> autoSaveTimer,
                       std::unique_ptr<ITimer> autoSaveRetry)
    : m_app(app), m_mdi(new QMdiArea(this)) {
    setObjectName("mainFrame");
    setWindowTitle("Kelvora");
    setWindowIcon(QIcon(":/kelvora/kelvora.png"));
    setAcceptDrops(true);
    m_mdi->setObjectName("mdiArea");
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    // Callers may pass their own timers; null ones are replaced by Qt timers.
    if (!autoSaveTimer)
        autoSaveTimer = std::make_unique<CQtTimer>(false);
    if (!autoSaveRetry)
        autoSaveRetry = std::make_unique<CQtTimer>(true);
    // Auto-save runs only while the application is not busy and its sync state is 0. When it runs,
    // it saves every modified outline without asking.
    m_autoSave = std::make_unique<CAutoSave>(
        std::move(autoSaveTimer), std::move(autoSaveRetry), m_lock,
        [this] { return !m_app.IsBusy() && m_app.GetSyncState() == 0; },
        [this] { SaveAllModified(); });

    m_dropTimer.setSingleShot(true);
    connect(&m_dropTimer, &QTimer::timeout, this, &CMainFrame::ProcessPendingDrop);

    // The chain is rebuilt at each use, so it follows the active window. The order is its view
    // (when that is a command target), its document link, the frame itself, then this window, with
    // the application last.
    m_router.SetChain([this] {
        std::vector<ICommandTarget*> chain;
        if (CChildFrame* frame = ActiveFrame()) {
            if (auto* view = dynamic_cast<ICommandTarget*>(frame->View()))
                chain.push_back(view);
            chain.push_back(frame->DocumentTarget());
            chain.push_back(frame);
        }
        chain.push_back(this);
        chain.push_back(&m_app);
        return chain;
    });
    // Each command id is offered to the chain only where the application allows it.
    m_router.SetFilter([this](int id) { return m_app.IsCommandAllowed(id); });

    BuildMenus();
    BuildToolBars();
    BuildStatusBar();
    // Whatever a stored layout holds, this is the one to fall back to.
    m_defaultState = saveState();
    // Asks for a first pass of command states now that the menus and bars exist.
    m_router.ScheduleUpdate();
}

CMainFrame::~CMainFrame() {
    // Stopped first, so no auto-save fires while the windows are torn down.
    m_autoSave->Kill();
    // The windows go while this object's members still live: their
    // activation signals reach the router.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        // The views refer to documents the application owns: they go
        // first, without questions.
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            frame->DetachDocument();
        delete window;
    }
}

QToolBar* CMainFrame::ToolBar(const QString& objectName) const {
    return findChild<QToolBar*>(objectName, Qt::FindDirectChildrenOnly);
}

// A linear search over the sub-windows; the result is null when the document has no window.
CChildFrame* CMainFrame::FrameOf(const COutlineDoc* doc) const {
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window); frame && frame->Document() == doc)
            return frame;
    return nullptr;
}

CChildFrame* CMainFrame::ActiveFrame() const {
    return qobject_cast<CChildFrame*>(m_mdi->activeSubWindow());
}

namespace {
// The Unfiled name comes first. Category names that are empty or already listed are skipped, so
// Unfiled appears once. Without a user or category database, the list holds Unfiled alone.
QStringList CategoryNames(CVorlathApp& app) {
    QStringList names;
    names << FromCp1252(kv_gen::getUnfiledCategoryName());
    CUserList* users = app.Users();
    CUser* user = users != nullptr ? users->GetCurrentUser() : nullptr;
    kv_gen::CCategoryDB* db = user != nullptr ? user->GetCategoryDb() : nullptr;
    if (db == nullptr)
        return names;
    for (kv_gen::CCategoryIterator it = db->GetIterator(); it != db->End(); ++it) {
        kv_gen::_String name;
        db->GetCategoryName(*it, name);
        const QString shown = FromCp1252(name.c_str());
        if (!shown.isEmpty() && !names.contains(shown))
            names << shown;
    }
    return names;
}
} // namespace

CChildFrame* CMainFrame::ShowDocument(COutlineDoc* doc) {
    // The Filing Cabinet never gets a window, and asking for it gives null.
    if (doc == nullptr || doc->IsFilingCabinet())
        return nullptr;
    CChildFrame* frame = FrameOf(doc);
    // A document that already has a window reuses it; that window is only brought to the front.
    if (frame == nullptr) {
        // The close request goes back to CloseDocumentWindow, which decides whether the document
        // may go.
        frame = new CChildFrame(*doc, [this](CChildFrame& f) { return CloseDocumentWindow(f); });
        m_mdi->addSubWindow(frame);
        frame->ConfigureTitleBar(CategoryNames(m_app),
                                 FromCp1252(kv_gen::getUnfiledCategoryName()));
        connect(frame, &CChildFrame::documentModified, this, &CMainFrame::UpdateTitle);
        connect(frame, &CChildFrame::documentModified, &m_router, &CCommandRouter::ScheduleUpdate);
        connect(frame, &CChildFrame::documentSaved, this, [this](const std::string& path) {
            m_app.RecentFiles().Add(path);
            UpdateTitle();
        });
        // The view is watched so that eventFilter can catch its first paint.
        if (frame->View() != nullptr)
            frame->View()->installEventFilter(this);
        if (auto* view = dynamic_cast<COutlineEditView*>(frame->View())) {
            connect(view, &COutlineEditView::editStateChanged, this, &CMainFrame::UpdateStatusPanes);
            connect(view, &COutlineEditView::editStateChanged, &m_router,
                    &CCommandRouter::ScheduleUpdate);
        }
        if (m_app.GetMaxState()) {
            frame->showMaximized();
        } else {
            // Two thirds of the work area, cascaded by the area.
            const QSize area = m_mdi->viewport()->size();
            // For example, a 900 by 600 area gives 600 by 400. A 450 by 300 area gives the 400 by
            // 300 minimum.
            frame->resize(std::max(400, area.width() * 2 / 3),
                          std::max(300, area.height() * 2 / 3));
            frame->show();
        }
    }
    m_mdi->setActiveSubWindow(frame);
    if (frame->View() != nullptr)
        frame->View()->setFocus();
    // Keeps the template's document order in step with the active window.
    m_app.Template().BringToFront(doc);
    return frame;
}

// Opens a window for every document that lacks one, and leaves existing windows as they are.
void CMainFrame::SyncWindows() {
    const auto& docs = m_app.Template().GetDocuments();
    std::vector<COutlineDoc*> order;
    for (const auto& doc : docs)
        order.push_back(doc.get());
    // Back to front, so that the front document ends up active.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!(*it)->IsFilingCabinet() && FrameOf(*it) == nullptr)
            ShowDocument(*it);
}

void CMainFrame::UpdateCaptions() {
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            frame->UpdateCaption();
    UpdateTitle();
    m_router.ScheduleUpdate();
}

void CMainFrame::UpdateTitle() {
    // The program's name, then the active outline's caption.
    CChildFrame* frame = ActiveFrame();
    setWindowTitle(frame != nullptr ? QStringLiteral("Kelvora - ") + frame->windowTitle()
                                    : QStringLiteral("Kelvora"));
}

bool CMainFrame::CloseDocumentWindow(CChildFrame& frame) {
    COutlineDoc* doc = frame.Document();
    if (doc == nullptr)
        return true;
    // The view state must reach the header before SaveModified, so that a save writes it.
    frame.SaveViewState();
    // A refused or failed save keeps the window open.
    if (!doc->SaveModified())
        return false;
    // The frame lets go of the view and bar before RemoveDocument takes the document away.
    frame.DetachDocument();
    m_app.RemoveDocument(doc);
    m_router.ScheduleUpdate();
    return true;
}

bool CMainFrame::CloseAllDocuments(bool ask) {
    COutlineDocTemplate& docs = m_app.Template();
    // Every window's view state goes to its header first, so both the questions and the silent
    // close below see it.
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            frame->SaveViewState();
    if (ask) {
        // With ask, the first refusal returns false before anything is closed. Without ask,
        // unsaved changes are dropped.
        for (const auto& doc : docs.GetDocuments())
            if (!doc->IsFilingCabinet() && !doc->SaveModified())
                return false;
    }
    // The open-file list is written while all the outlines are still open.
    docs.SaveOpenFiles(m_app.Registry());
    // The documents to close are gathered first, so removals do not happen inside a walk over the
    // template's own list.
    std::vector<COutlineDoc*> closing;
    for (const auto& doc : docs.GetDocuments())
        if (!doc->IsFilingCabinet())
            closing.push_back(doc.get());
    for (COutlineDoc* doc : closing) {
        if (CChildFrame* frame = FrameOf(doc)) {
            frame->DetachDocument();
            frame->CloseWithoutAsking();
        }
        m_app.RemoveDocument(doc);
    }
    m_router.ScheduleUpdate();
    return true;
}

bool CMainFrame::SaveAllModified() {
    bool all = true;
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            frame->SaveViewState();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Unlike the close paths, this includes the Filing Cabinet. Each save runs under RunGuarded,
    // one at a time; a false return marks the result false and the loop goes on.
    for (const auto& doc : m_app.Template().GetDocuments()) {
        if (!doc->IsModified())
            continue;
        kv_chrome::RunGuarded([&] {
            if (!doc->SaveSilently())
                all = false;
        });
    }
    QApplication::restoreOverrideCursor();
    // Refreshes the captions so their modified marks follow the saves.
    UpdateCaptions();
    return all;
}

void CMainFrame::SaveLayout(const char* barState) {
    kv_gen::CAppRegistry& registry = m_app.Registry();
    SWindowPlacement placement;
    placement.showCmd = isMaximized()   ? SWindowPlacement::kShowMaximized
                        : isMinimized() ? SWindowPlacement::kShowMinimized
                                        : SWindowPlacement::kShowNormal;
    // When normalGeometry() is not valid, the current geometry is stored instead.
    placement.normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    if (registry.OpenSection(kPreferencesSection) != 0) {
        registry.WriteString(kMainWindowValue, placement.Format().c_str());
        registry.CloseSection();
    }
    const QByteArray state = saveState();
    if (registry.OpenSection(barState) != 0) {
        registry.WriteBinary("Layout", state.constData(), static_cast<uint32_t>(state.size()));
        registry.CloseSection();
    }
}

// Answers true when nothing usable was stored (no section, no value, or a failed read) and when
// the stored layout was applied. It answers false only when a stored layout was oversize, empty or
// rejected by restoreState; in that case the default layout is put back first.
bool CMainFrame::RestoreBarState(const char* barState) {
    kv_gen::CAppRegistry& registry = m_app.Registry();
    if (registry.OpenSection(barState) == 0)
        return true;
    uint32_t size = 0;
    QByteArray state;
    bool found = registry.getBinaryDataSize("Layout", size) != 0;
    // Sizes above kMaxBarStateSize are never read, and the test below sends them to the default
    // layout.
    if (found && size <= kMaxBarStateSize) {
        state.resize(static_cast<qsizetype>(size));
        found = size == 0 || registry.ReadBinary("Layout", state.data(), size) != 0;
    }
    registry.CloseSection();
    if (!found)
        return true;
    if (size <= kMaxBarStateSize && !state.isEmpty() && restoreState(state))
        return true;
    restoreState(m_defaultState);
    return false;
}

void CMainFrame::ApplyPlacement() {
    kv_gen::CAppRegistry& registry = m_app.Registry();
    std::optional<SWindowPlacement> placement;
    if (registry.OpenSection(kPreferencesSection) != 0) {
        kv_gen::_String text;
        if (registry.ReadString(kMainWindowValue, text) != 0)
            placement = SWindowPlacement::Parse(text.c_str());
        registry.CloseSection();
    }
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // A missing placement, an unreadable one, or one that lies off every current screen gives a
    // maximized window on the primary screen.
    if (!placement || !placement->IsOnScreen(screens)) {
        // Without a window manager nobody maximizes: the size says it too.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        return;
    }
    setGeometry(placement->normal);
    // A stored minimized state is shown as normal.
    if (placement->showCmd == SWindowPlacement::kShowMaximized)
        showMaximized();
    else
        showNormal();
}

void CMainFrame::EnableBars(bool enable) {
    menuBar()->setEnabled(enable);
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setEnabled(enable);
}

void CMainFrame::RestartAutoSave() {
    m_autoSave->Restart(m_app.Preferences().autoSave);
}

// IHandOverHost

bool CMainFrame::IsInNestedLoop() const {
    // Above loop level 1, an event loop is running inside another one, as during a dialog's
    // exec(). An active modal or popup widget counts as well.
    return QThread::currentThread()->loopLevel() > 1 ||
           QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

// The layout is stored under kSafeBarState, apart from the kBarState section written on close.
void CMainFrame::PrepareForHandOver() {
    m_autoSave->Kill();
    SaveLayout(kSafeBarState);
}

bool CMainFrame::SaveAllModifiedSilently() {
    return SaveAllModified();
}

void CMainFrame::CloseAllDocuments() {
    CloseAllDocuments(false);
}

// The users are written out before the current user is cleared.
void CMainFrame::ReleaseUser() {
    if (CUserList* users = m_app.Users()) {
        users->SaveToRegistry();
        users->SetCurrentUser(nullptr);
    }
}

// A missing user list counts as success. A load that throws puts its description in error and
// answers false.
bool CMainFrame::ActivateUser(std::string& error) {
    CUserList* users = m_app.Users();
    if (users == nullptr)
        return true;
    try {
        users->LoadFromRegistry();
        return true;
    } catch (...) {
        error = kv_chrome::DescribeCurrentException();
        return false;
    }
}

void CMainFrame::RestoreOpenFiles() {
    m_app.Template().RestoreOpenFiles(m_app.Registry());
    SyncWindows();
}

void CMainFrame::SetBarsEnabled(bool enabled) {
    EnableBars(enabled);
}

// Showing while the dialog is already up does nothing. Hiding deletes the dialog, so a later show
// builds it anew.
void CMainFrame::ShowSyncDialog(bool show) {
    if (!show) {
        delete m_syncDialog;
        m_syncDialog = nullptr;
        return;
    }
    if (m_syncDialog != nullptr)
        return;
    // Dialog 227 "Synchronizing": string 202 in blue, bold, 30 pixels high.
    m_syncDialog = new QDialog(this, Qt::Dialog);
    m_syncDialog->setObjectName("227");
    m_syncDialog->setWindowTitle("Synchronizing");
    m_syncDialog->setModal(false);
    auto* label = new QLabel("Synchronizing...", m_syncDialog);
    label->setObjectName("1035");
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(30);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    auto* layout = new QVBoxLayout(m_syncDialog);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->addWidget(label);
    m_syncDialog->adjustSize();
    // Centred over the main window.
    m_syncDialog->move(geometry().center() - m_syncDialog->rect().center());
    m_syncDialog->show();
}

void CMainFrame::PopUp() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CMainFrame::OpenCommandLine(const std::string& text) {
    kv_chrome::RunGuarded([&] {
        // An empty text opens a new outline; otherwise the path loses any surrounding quotes
        // first.
        if (text.empty())
            m_app.NewDocument();
        else
            m_app.OpenDocumentFile(StripQuotes(text));
    });
}

void CMainFrame::DropFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // Only the first dropped path is kept, and it replaces any drop still waiting.
    m_pendingDrop = QStringList{paths.front()};
    ProcessPendingDrop();
}

void CMainFrame::ProcessPendingDrop() {
    if (m_pendingDrop.isEmpty())
        return;
    // While the lock is held, a modal dialog is up, a sync is running or the application is busy,
    // the drop waits and is tried again after kDropRetryMs.
    if (m_lock.IsLocked() || QApplication::activeModalWidget() != nullptr ||
        m_app.GetSyncState() != 0 || m_app.IsBusy()) {
        m_dropTimer.start(kDropRetryMs);
        return;
    }
    const QString path = m_pendingDrop.takeFirst();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only .kvo and .kvt files are opened, in any letter case; other files are dropped without a
    // message.
    if (suffix != "kvo" && suffix != "kvt")
        return;
    // The lock is held while the file opens, so a drop arriving meanwhile waits for the retry
    // timer.
    CAppLockScope hold(m_lock);
    kv_chrome::RunGuarded([&] { m_app.OpenDocumentFile(ToPath(path)); });
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; the file type is checked only when opening.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    // Opened after the drag has ended, never inside its loop.
    QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    if (auto* frame = qobject_cast<CChildFrame*>(window)) {
        // The active window's maximized state becomes the state that ShowDocument uses for new
        // windows.
        m_app.SetMaxState(frame->isMaximized());
        // A window whose top-left corner lies outside the work area is centred.
        const QRect area = m_mdi->viewport()->rect();
        // For example, in an 800 by 600 area, a window at (790, 10) has a 32 by 16 corner reaching
        // past x 800, so it is centred.
        const QRect corner(frame->pos(), QSize(32, 16));
        if (!frame->isMaximized() && !area.contains(corner))
            frame->move((area.width() - frame->width()) / 2, (area.height() - frame->height()) / 2);
        if (COutlineDoc* doc = frame->Document())
            m_app.Template().BringToFront(doc);
    }
    UpdateTitle();
    UpdateStatusPanes();
    m_router.ScheduleUpdate();
}

void CMainFrame::QuitAfterFirstPaint(qint64 startNs) {
    m_quitAfterPaintStart = startNs;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only the document windows' views are watched.
    if (event->type() == QEvent::Paint && m_quitAfterPaintStart >= 0) {
        const qint64 start = m_quitAfterPaintStart;
        m_quitAfterPaintStart = -1;
        // Measured once this paint has finished.
        QTimer::singleShot(0, this, [this, start] {
            const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            // startNs must be a steady-clock time in nanoseconds for this difference to give
            // seconds since start.
            std::printf("first-paint %.4f\n", static_cast<double>(now - start) / 1e9);
            std::fflush(stdout);
            emit firstDocumentPainted();
            QApplication::exit(0);
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Layout, max state, users and recent files are stored before any document question, so they
    // are written even when the user cancels.
    bool accept = false;
    kv_chrome::RunGuarded([&] {
        m_autoSave->Kill();
        SaveLayout(kBarState);
        kv_gen::CAppRegistry& registry = m_app.Registry();
        if (registry.OpenSection(kPreferencesSection) != 0) {
            registry.WriteInt(kMaxStateValue, m_app.GetMaxState() ? 1 : 0);
            registry.CloseSection();
        }
        if (CUserList* users = m_app.Users())
            users->SaveToRegistry();
        m_app.RecentFiles().Store(registry);
        accept = CloseAllDocuments(true);
    });
    // A cancelled close, or an exception inside the guarded block, leaves accept false. The window
    // then stays open and auto-save resumes.
    if (!accept) {
        event->ignore();
        RestartAutoSave();
        return;
    }
    m_app.SetQuiet(true);
    event->accept();
}
