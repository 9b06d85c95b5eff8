#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one request to the program's window from the bytes of a connection
// (another process's bytes: every length is checked). The layout is the
// socket layer's, little-endian:
//   12 bytes   u32 message, u32 wParam, u32 lParam
// and, for UWM_CMD_LINE only, the command line itself right after it:
//   lParam bytes   the text and its terminating NUL (lParam = length + 1)
// The text travels in the request, so two second starts never share a
// buffer. A byte count of 0 or above kMaxCommandLineBytes, a text that does
// not end at its last byte, or bytes past the request make it bad.
class CWindowRequest {
public:
    // The longest command line taken, with its NUL.
    static constexpr uint32_t kMaxCommandLineBytes = 32768;

    enum class EState { NeedMore, Complete, Bad };

    // Takes the next bytes of the connection; the state after them.
    EState Feed(const unsigned char* data, size_t size);
    EState GetState() const { return m_state; }

    // Valid once Complete.
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    // The command line of UWM_CMD_LINE without its NUL; empty otherwise.
    std::string text;

private:
    EState Check();

    EState m_state = EState::NeedMore;
    std::string m_bytes;
};
