#pragma once

#include "kv_x/Export.h"

#include <cstdint>

namespace kv_x {

// Every member of the automation objects returns one of these result codes,
// with the values automation clients know: negative is a failure.
using HRESULT = int32_t;

inline constexpr HRESULT kSOk = 0;
inline constexpr HRESULT kSFalse = 1;
inline constexpr HRESULT kEFail = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT kEInvalidArg = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT kEPointer = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT kEOutOfMemory = static_cast<HRESULT>(0x8007000E);
// The item or collection belongs to a tree that a reload or the document's
// end has destroyed, or (an item made on its own) to no tree at all.
inline constexpr HRESULT kEDisconnected = static_cast<HRESULT>(0x80010108);
// No class of that program id or class id.
inline constexpr HRESULT kEClassNotRegistered = static_cast<HRESULT>(0x80040154);

inline bool Failed(HRESULT hr) {
    return hr < 0;
}

// The sentence automation clients show for a code; "Unknown error" for
// codes not listed above.
KV_X_API const char* ErrorText(HRESULT hr);

} // namespace kv_x
