#include "WindowRequest.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/WindowMessage.h"

CWindowRequest::EState CWindowRequest::Feed(const unsigned char* data, size_t size) {
    if (m_state != EState::NeedMore) {
        if (size > 0)
            m_state = EState::Bad; // nothing may follow a request
        return m_state;
    }
    // Never hold more than the largest request, whatever the peer sends.
    const size_t most = kv_gen::kMessageRequestSize + kMaxCommandLineBytes + 1;
    if (size > most - m_bytes.size())
        size = most - m_bytes.size();
    m_bytes.append(reinterpret_cast<const char*>(data), size);
    return m_state = Check();
}

CWindowRequest::EState CWindowRequest::Check() {
    const size_t head = kv_gen::kMessageRequestSize;
    if (m_bytes.size() < head)
        return EState::NeedMore;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    message = kv_gen::LoadLE<uint32_t>(bytes);
    wParam = kv_gen::LoadLE<uint32_t>(bytes + 4);
    lParam = kv_gen::LoadLE<uint32_t>(bytes + 8);
    size_t payload = 0;
    if (message == kv_gen::UWM_CMD_LINE) {
        if (lParam == 0 || lParam > kMaxCommandLineBytes)
            return EState::Bad;
        payload = lParam;
    }
    if (m_bytes.size() < head + payload)
        return EState::NeedMore;
    if (m_bytes.size() > head + payload)
        return EState::Bad;
    if (payload > 0) {
        // The text ends at its last byte: one NUL there and none before it.
        if (m_bytes.back() != '\0' || m_bytes.find('\0', head) != m_bytes.size() - 1)
            return EState::Bad;
        text.assign(m_bytes, head, payload - 1);
    }
    return EState::Complete;
}
