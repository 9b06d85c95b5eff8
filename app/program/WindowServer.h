#pragma once

#include "kv_fileio/WindowMessage.h"

#include <QObject>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The main window's end of the registered messages: the socket
// <runtime folder>/<kAppWindowName>.window, one request per connection, each
// answered with a number (the layout is in kv_fileio/WindowMessage.h). The
// handler runs on the user-interface thread and must answer at once; work
// that takes longer is queued by it. A connection that sends a malformed or
// oversized request, or stalls, is closed without an answer.
class CWindowServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<int32_t(const kv_gen::TMessageRequest&)>;
    // How long a connection may take to send its whole request.
    static constexpr int kRequestTimeoutMs = 5000;

    explicit CWindowServer(Handler handler, QObject* parent = nullptr);
    ~CWindowServer() override;

    // Binds the socket, first removing a stale one of that name (the
    // caller holds the single-instance lock). False when it cannot.
    bool Listen();
    void Close();
    QString SocketPath() const;

    // The messages followed by lParam bytes of data.
    static bool CarriesData(uint32_t message);

private:
    void Serve(QLocalSocket* socket);

    Handler m_handler;
    QLocalServer* m_server;
};
