/*
 * Sends one UWM_CMD_LINE request over the window's local socket and waits for its little-endian
 * int32 answer. Connecting, writing and reading all draw on a single deadline.
 */
#include "CommandLineSender.h"

#include "WindowRequest.h"

#include "kv_fileio/ByteOrder.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

bool SendCommandLine(const kv_gen::HWND& window, const std::string& text, unsigned timeoutMs,
                     int32_t* result) {
    // The limit counts the trailing NUL: a text of kMaxCommandLineBytes - 1 bytes fits, and one
    // byte more is refused.
    if (text.size() + 1 > CWindowRequest::kMaxCommandLineBytes ||
        text.find('\0') != std::string::npos)
        return false;
    // Each wait below gets only what is left of this one deadline, so the whole send takes at most
    // timeoutMs.
    const QDeadlineTimer deadline(static_cast<qint64>(timeoutMs));
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(std::string(window)));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    // The header is zero-filled, with the message at byte 0, wParam at 4 and lParam (text length +
    // 1) at 8.
    std::string request(kv_gen::kMessageRequestSize, '\0');
    auto* head = reinterpret_cast<unsigned char*>(request.data());
    kv_gen::StoreLE(head, kv_gen::UWM_CMD_LINE);
    kv_gen::StoreLE(head + 4, uint32_t{0});
    kv_gen::StoreLE(head + 8, static_cast<uint32_t>(text.size() + 1));
    request += text;
    request += '\0';
    socket.write(request.data(), static_cast<qint64>(request.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    // The reply may arrive in pieces, so reading waits until all kMessageReplySize bytes are
    // buffered.
    while (socket.bytesAvailable() < kv_gen::kMessageReplySize)
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    unsigned char reply[kv_gen::kMessageReplySize];
    if (socket.read(reinterpret_cast<char*>(reply), sizeof reply) != sizeof reply)
        return false;
    if (result != nullptr)
        *result = kv_gen::LoadLE<int32_t>(reply);
    return true;
}
