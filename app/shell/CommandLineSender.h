#pragma once

#include "kv_fileio/WindowMessage.h"

#include <cstdint>
#include <string>

// A second start hands its command line to the running program's window:
// UWM_CMD_LINE with lParam = the text's length + 1, the text and its NUL
// following the request on the same connection (CWindowRequest reads it).
// `text` should already be an absolute path (the running program's current
// folder is not this one's). True, with the answer in *result, when the
// window answered within `timeoutMs`; false for a text of 32 KiB or more, a
// text holding a NUL, or no answer.
bool SendCommandLine(const kv_gen::HWND& window, const std::string& text, unsigned timeoutMs,
                     int32_t* result = nullptr);
