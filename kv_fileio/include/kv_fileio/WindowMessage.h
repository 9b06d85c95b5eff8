#pragma once

#include "kv_fileio/String.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv_gen {

// The stand-ins for the window system's process-to-process services. Every
// object lives in one runtime folder, $KELVORA_RUNTIME_DIR when set, else
// $XDG_RUNTIME_DIR/kelvora (else /tmp/kelvora-<uid>), made with mode 0700,
// as a file named after the object with a suffix for its kind:
//   <mutex name>.lock     named mutex: a lock file held with flock(LOCK_EX)
//                         by its owner for the owner's life; never removed
//   <event name>.event    named event (CNamedEvent)
//   <window name>.window  a window: an AF_UNIX stream socket that the
//                         program serves
//
// A message to a window is one request per connection, all little-endian:
//   request  12 bytes: u32 message, u32 wParam, u32 lParam
//   reply     4 bytes: i32 result
// after which the server closes the connection. A window that does not reply
// in time, or a socket nobody serves (left by a killed program), is a failed
// send. The program binds kAppWindowName, first removing a stale socket of
// that name (it holds the mutex, so no other program can be serving it).

inline constexpr const char* kLockSuffix = ".lock";
inline constexpr const char* kEventSuffix = ".event";
inline constexpr const char* kWindowSuffix = ".window";
inline constexpr uint32_t kMessageRequestSize = 12;
inline constexpr uint32_t kMessageReplySize = 4;

inline constexpr const char* kAppMutexName = "Kelvora-{30167C08-710F-4a2b-A9D4-0E9F25B78B77}";
inline constexpr const char* kAppWindowName = "Kelvora-{30167C08-710F-4a2b-A9D4-0E9F25B78B77}";
inline constexpr const char* kConduitEventName = "Event-{30167C08-710F-4a2b-A9D4-0E9F25B78B77}";
inline constexpr const char* kAreYouMeName =
    "UWM_ARE_YOU_ME-{30167C08-710F-4a2b-A9D4-0E9F25B78B77}";
inline constexpr const char* kSaveDataName = "UWM_SAVE_DATA-{30167C08-710F-4a2b-A9D4-0E9F25B78B77}";
inline constexpr const char* kConduitReadyName =
    "UWM_CONDUIT_READY-{30167C08-710F-4a2b-A9D4-0E9F25B78B77}";
// "4x2u" where the others have "4a2b", as the running programs know it.
inline constexpr const char* kCmdLineName = "UWM_CMD_LINE-{30167C08-710F-4x2u-A9D4-0E9F25B78B77}";

// A registered message's number, the same in every process: 0xC000 + (the
// 32-bit FNV-1a hash of the name's bytes mod 0x4000).
constexpr uint32_t RegisterWindowMessage(const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* p = name; *p != 0; ++p) {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 16777619u;
    }
    return 0xC000u + hash % 0x4000u;
}

inline constexpr uint32_t UWM_ARE_YOU_ME = RegisterWindowMessage(kAreYouMeName);
inline constexpr uint32_t UWM_SAVE_DATA = RegisterWindowMessage(kSaveDataName);
inline constexpr uint32_t UWM_CONDUIT_READY = RegisterWindowMessage(kConduitReadyName);
inline constexpr uint32_t UWM_CMD_LINE = RegisterWindowMessage(kCmdLineName);
// Not a registered message: asks the window to come to the front and to be
// restored when minimised; wParam is the show command (kShowRestore).
inline constexpr uint32_t kPopUpAppMessage = 0x0400;
inline constexpr uint32_t kShowRestore = 9;

// The runtime folder (created when missing), without a trailing '/'; empty
// when it cannot be made.
KV_FILEIO_API _String GetRuntimeFolder();
// The runtime folder, '/', name, suffix.
KV_FILEIO_API _String RuntimeObjectPath(const char* name, const char* suffix);

// A window is the path of its socket.
using HWND = _String;

// Calls `visit` for every window of the runtime folder, in name order, until
// it returns false.
KV_FILEIO_API void EnumWindows(const std::function<bool(const HWND&)>& visit);

// Sends one message and waits at most `timeoutMs` in all for the reply.
// True, with the reply in *result (when given), when it came in time.
KV_FILEIO_API bool SendMessageTimeout(const HWND& window, uint32_t message, uint32_t wParam,
                                      uint32_t lParam, unsigned timeoutMs, int32_t* result);

// A message that carries bytes (a second start's UWM_CMD_LINE: its command
// line, so that two starts never share one buffer) sends them right after
// its request, with lParam = their count; the reply follows as for any
// message. Receivers refuse more than this many bytes.
inline constexpr uint32_t kMaxMessageData = 64 * 1024;

// As SendMessageTimeout, the `size` bytes of `data` following the request
// and lParam = size. False when size exceeds kMaxMessageData.
KV_FILEIO_API bool SendMessageWithData(const HWND& window, uint32_t message, uint32_t wParam,
                                       const void* data, uint32_t size, unsigned timeoutMs,
                                       int32_t* result);

// One request as a window receives it.
struct TMessageRequest {
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    std::string data; // the carried bytes of a message that has them
};
enum class EMessageParse { NeedMore, Complete, Invalid };
// Reads the bytes received so far on one connection. `carriesData` tells
// which messages have lParam bytes following. Complete fills `request`;
// Invalid when the count exceeds kMaxMessageData or more bytes came than
// the request holds.
KV_FILEIO_API EMessageParse ParseMessageRequest(const unsigned char* bytes, size_t size,
                                                bool (*carriesData)(uint32_t message),
                                                TMessageRequest& request);

} // namespace kv_gen
