/*
 * Serves the local socket through which a later start reaches the running copy. Listen binds a
 * per-user socket path. Each connection goes to Serve, which buffers bytes until
 * ParseMessageRequest reports a whole request, passes it to the handler given at construction, and
 * writes back the 32-bit answer before disconnecting. A timer aborts any connection that does not
 * complete its request in time.
 */
#include "WindowServer.h"

#include "kv_fileio/ByteOrder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

CWindowServer::CWindowServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            Serve(socket);
    });
}

CWindowServer::~CWindowServer() {
    Close();
}

// Tells the parser that only the command-line message carries a data payload after its header.
bool CWindowServer::CarriesData(uint32_t message) {
    return message == kv_gen::UWM_CMD_LINE;
}

QString CWindowServer::SocketPath() const {
    return QString::fromUtf8(
        kv_gen::RuntimeObjectPath(kv_gen::kAppWindowName, kv_gen::kWindowSuffix).c_str());
}

bool CWindowServer::Listen() {
    const QString path = SocketPath();
    if (path.isEmpty())
        return false;
    // Removes a socket file left by an earlier run so that listen can bind the path.
    QLocalServer::removeServer(path);
    // Only the user who owns the process can connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(path);
}

void CWindowServer::Close() {
    if (m_server->isListening()) {
        const QString path = m_server->fullServerName();
        m_server->close();
        QLocalServer::removeServer(path);
    }
}

void CWindowServer::Serve(QLocalSocket* socket) {
    // Shared by every call of onData, so a request split over several reads accumulates.
    auto buffer = std::make_shared<QByteArray>();
    // Owned by the socket, so it goes away when the socket is deleted.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
    auto onData = [this, socket, buffer, deadline] {
        buffer->append(socket->readAll());
        kv_gen::TMessageRequest request;
        switch (kv_gen::ParseMessageRequest(
            reinterpret_cast<const unsigned char*>(buffer->constData()),
            static_cast<size_t>(buffer->size()), &CarriesData, request)) {
        case kv_gen::EMessageParse::NeedMore:
            return;
        case kv_gen::EMessageParse::Invalid:
            deadline->stop();
            socket->abort();
            return;
        case kv_gen::EMessageParse::Complete:
            break;
        }
        deadline->stop();
        // Reading is over: a sender that goes on writing is not heard.
        disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
        // The socket may be deleted while the handler runs, and alive becomes null then.
        QPointer<QLocalSocket> alive(socket);
        const int32_t answer = m_handler ? m_handler(request) : 0;
        if (!alive)
            return;
        unsigned char reply[kv_gen::kMessageReplySize];
        // The answer goes back little-endian in the first bytes of a kMessageReplySize reply.
        kv_gen::StoreLE(reply, answer);
        socket->write(reinterpret_cast<const char*>(reply), sizeof reply);
        socket->flush();
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, onData);
    deadline->start(kRequestTimeoutMs);
    // Data that arrived before readyRead was connected would raise no signal, so it is read now.
    if (socket->bytesAvailable() > 0)
        onData();
}
