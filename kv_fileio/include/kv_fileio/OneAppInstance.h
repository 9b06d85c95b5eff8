#pragma once

#include "kv_fileio/WindowMessage.h"

namespace kv_gen {

// The single-instance guard of the desktop program and the hand-over calls
// of the HotSync conduit, over the runtime objects of WindowMessage.h: the
// mutex kAppMutexName, the program's window answering UWM_ARE_YOU_ME with its
// own number, and the event kConduitEventName.
//
// A program killed at any point leaves nothing that blocks the next start or
// the next conduit: the kernel drops its lock, a socket nobody serves is a
// failed send, and the next conduit resets a leftover event.
class KV_FILEIO_API COneAppInstance {
public:
    // The waits of the hand-over. Only tests change them.
    struct TTimeouts {
        unsigned searchMs = 200;    // UWM_ARE_YOU_ME, per window
        unsigned saveSendMs = 1000; // UWM_SAVE_DATA, per send
        unsigned saveSendTries = 10;
        unsigned eventWaitMs = 30000; // for the program to set the event
        unsigned readySendMs = 200;   // UWM_CONDUIT_READY, per send
        unsigned readySendTries = 50;
        unsigned popUpMs = 200; // the request to come to the front
        unsigned eventPollMs = 10;
    };
    // Null restores the values above.
    static void SetTimeoutsForTesting(const TTimeouts* timeouts);

    // 1 when this is the only desktop program (it then holds the mutex for
    // the rest of its life), 0 otherwise; the running program's window, when
    // found, goes to `window` and is brought to the front.
    int InitInstance(HWND* window);
    // Window search callback: false (stop) once `window` answered
    // UWM_ARE_YOU_ME with that message's number; `context` is an HWND* that
    // receives it.
    static bool Searcher(const HWND& window, void* context);
    // Asks the window to come to the front and be restored (show command 9).
    void PopUpApp(const HWND& window);

    // 1 when the HotSync may go ahead: no desktop program runs, or it handed
    // its files over (set the event) in time; 0 otherwise.
    int InitConduitInstance();
    // Tells a running desktop program that the synchronisation is over.
    void ExitConduitInstance();

private:
    // Finds the running program's window; false when none answers.
    static bool FindAppWindow(HWND& window);
};

} // namespace kv_gen
