#include "HandOver.h"

#include "Messages.h"
#include "WindowRequest.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/NamedEvent.h"
#include "kv_fileio/WindowMessage.h"

#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace {
// The text shown when activating the user fails without saying why.
constexpr const char* kUnknownException = "Unknown exception";
} // namespace

CHandOver::CHandOver(IHandOverHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_pendingTimer(new QTimer(this)) {
    m_pendingTimer->setSingleShot(true);
    connect(m_pendingTimer, &QTimer::timeout, this, [this] { RunPending(); });
}

CHandOver::~CHandOver() = default;

bool CHandOver::Listen() {
    const kv_gen::_String path =
        kv_gen::RuntimeObjectPath(kv_gen::kAppWindowName, kv_gen::kWindowSuffix);
    if (path.empty())
        return false;
    const QString name = QString::fromStdString(std::string(path));
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name); // left by a program that was killed
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    return true;
}

void CHandOver::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto request = std::make_shared<CWindowRequest>();
        auto answered = std::make_shared<bool>(false);
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        deadline->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto onReadyRead = [this, socket, request, answered] {
            // Read everything there is; the reader refuses whatever does
            // not fit one request, so a peer cannot make it grow.
            while (socket->bytesAvailable() > 0 &&
                   request->GetState() == CWindowRequest::EState::NeedMore) {
                char buffer[4096];
                const qint64 n = socket->read(buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request->Feed(reinterpret_cast<const unsigned char*>(buffer),
                              static_cast<size_t>(n));
            }
            if (request->GetState() == CWindowRequest::EState::NeedMore)
                return;
            if (request->GetState() == CWindowRequest::EState::Bad) {
                socket->abort(); // no answer: the sender sees a failed send
                return;
            }
            // Answer once; a later readyRead on this socket finds the state done.
            if (*answered)
                return;
            *answered = true;
            const int32_t result =
                OnMessage(request->message, request->wParam, request->lParam, request->text);
            unsigned char reply[kv_gen::kMessageReplySize];
            kv_gen::StoreLE(reply, result);
            socket->write(reinterpret_cast<const char*>(reply), sizeof reply);
            socket->flush();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, onReadyRead);
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, socket, onReadyRead);
    }
}

int32_t CHandOver::OnMessage(uint32_t message, uint32_t /*wParam*/, uint32_t /*lParam*/,
                             const std::string& text) {
    if (message == kv_gen::UWM_ARE_YOU_ME)
        return static_cast<int32_t>(kv_gen::UWM_ARE_YOU_ME);
    if (message == kv_gen::kPopUpAppMessage) {
        m_host.PopUp();
        return 1;
    }
    if (message == kv_gen::UWM_SAVE_DATA)
        return OnSaveData();
    if (message == kv_gen::UWM_CONDUIT_READY)
        return OnConduitReady();
    if (message == kv_gen::UWM_CMD_LINE) {
        // Opened from the event loop, and not while a HotSync owns the files.
        m_pendingCommandLines.push_back(text);
        SchedulePending(0);
        return 1;
    }
    return 0;
}

int32_t CHandOver::OnSaveData() {
    if (m_syncState != kSyncIdle)
        return 0;
    SetSyncState(kSyncRequested);
    m_pendingHandOver = true;
    SchedulePending(0);
    return 1;
}

int32_t CHandOver::OnConduitReady() {
    if (m_syncState != kSyncRunning) {
        // No files were handed over: whatever was asked is called off.
        m_pendingHandOver = false;
        SetSyncState(kSyncIdle);
        m_host.ShowSyncDialog(false);
        m_host.SetBarsEnabled(true);
        SchedulePending(0); // command lines that waited for the HotSync
        return 0;
    }
    m_pendingReady = true;
    SchedulePending(0);
    return 0;
}

void CHandOver::SchedulePending(int delayMs) {
    if (!m_pendingTimer->isActive() || delayMs == 0)
        m_pendingTimer->start(delayMs);
}

bool CHandOver::HasPendingWork() const {
    return m_pendingHandOver || m_pendingReady ||
           (!m_pendingCommandLines.empty() && m_syncState == kSyncIdle);
}

void CHandOver::OnNestedLoopEnded() {
    if (HasPendingWork())
        SchedulePending(0);
}

void CHandOver::RunPending() {
    if (!HasPendingWork())
        return;
    // Nothing is saved, closed or opened under a running nested loop: the
    // loop's owner may be using it. Look again shortly.
    if (m_host.IsInNestedLoop()) {
        SchedulePending(kNestedLoopPollMs);
        return;
    }
    if (m_pendingHandOver) {
        m_pendingHandOver = false;
        DoHandOver();
    } else if (m_pendingReady) {
        m_pendingReady = false;
        DoConduitReady();
    } else if (m_syncState == kSyncIdle && !m_pendingCommandLines.empty()) {
        const std::string text = m_pendingCommandLines.front();
        m_pendingCommandLines.pop_front();
        m_host.OpenCommandLine(text);
    }
    if (HasPendingWork())
        SchedulePending(0);
}

void CHandOver::DoHandOver() {
    kv_gen::CNamedEvent event;
    if (!event.Open(kv_gen::kConduitEventName)) {
        // The conduit made the event before asking and removes it when it
        // stops waiting: without it nobody will take the files or say it
        // is done, so holding the input back would never end.
        SetSyncState(kSyncIdle);
        SchedulePending(0);
        return;
    }
    m_host.PrepareForHandOver();
    if (!m_host.SaveAllModifiedSilently()) {
        // The event stays unset: the conduit's wait runs out and it leaves
        // the files alone; the documents stay open as they are.
        SetSyncState(kSyncIdle);
        m_host.RestartAutoSave();
        SchedulePending(0);
        return;
    }
    m_host.CloseAllDocuments();
    m_host.SetBarsEnabled(false);
    SetSyncState(kSyncRunning);
    m_host.ReleaseUser();
    event.Set();
    event.Close();
    m_host.ShowSyncDialog(true);
}

void CHandOver::DoConduitReady() {
    SetSyncState(kSyncIdle);
    m_host.ShowSyncDialog(false);
    m_host.SetBarsEnabled(true);
    std::string error;
    if (!m_host.ActivateUser(error)) {
        // The program stays up: the outlines are files the user can still
        // open and save, and quitting here would skip every question.
        kv_ui::CMessages::ShowFormat("%s", {error.empty() ? kUnknownException : error},
                                     kv_ui::EButtons::Ok, kv_ui::EIcon::Error);
    }
    m_host.RestoreOpenFiles();
    m_host.RestartAutoSave();
}

void CHandOver::SetSyncState(int state) {
    if (state == m_syncState)
        return;
    m_syncState = state;
    if (onSyncStateChanged)
        onSyncStateChanged(state);
}

bool CHandOver::IsCommandAllowed(int commandId) const {
    return !IsInputHeld() || commandId == kExitCommand;
}

bool CHandOver::IsHeldBackEvent(int eventType) {
    switch (static_cast<QEvent::Type>(eventType)) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool CHandOver::eventFilter(QObject* watched, QEvent* event) {
    if (IsInputHeld() && IsHeldBackEvent(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}
