#pragma once

#include "kv_fileio/WindowTypes.h"

#include <cstdint>

// The font and colour that a new outline gets: the user's "Outline font"
// preference and the window-text colour. Until the preferences are wired in,
// the built-in default: "Arial", height 16, output precision 4, quality 2,
// pitch and family 0x22, all else 0; colour black (0).
struct TOutlineFontChoice {
    kv_gen::LOGFONTA font;
    uint32_t color = 0;
};

using OutlineFontSourceFn = TOutlineFontChoice (*)();

TOutlineFontChoice DefaultOutlineFontChoice();
// The font for the next new outline, from the installed source.
TOutlineFontChoice CurrentOutlineFontChoice();
// Installs the source (null restores the default) and returns the previous one.
OutlineFontSourceFn SetOutlineFontSource(OutlineFontSourceFn source);
