#pragma once

#include "kv_fileio/Export.h"

namespace kv_gen {

// Receives a broken assumption of the program's own code: the condition's
// text and where it was checked.
using SoftAssertHandler = void (*)(const char* condition, const char* file, int line);

// Reports through the handler in force. The default writes the report to
// stderr and to the session log when one is active, and the program goes on.
KV_FILEIO_API void ReportSoftAssert(const char* condition, const char* file, int line);
// Installs `handler` (null restores the default) and returns the one it
// replaces. Test programs install one that fails the running test.
KV_FILEIO_API SoftAssertHandler SetSoftAssertHandler(SoftAssertHandler handler);

} // namespace kv_gen

// Checks an assumption of our own code (never outside input, which has its
// own errors): when `cond` is false, reports file and line and runs `action`,
// the recovery (`return`, `break`, a fallback value), instead of crashing.
#define KV_ASSERT(cond, action)                                                                    \
    if (__builtin_expect(static_cast<bool>(cond), 1)) {                                            \
    } else {                                                                                       \
        ::kv_gen::ReportSoftAssert(#cond, __FILE__, __LINE__);                                     \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (0)
