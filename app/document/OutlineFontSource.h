#pragma once

#include "kv_fileio/WindowTypes.h"

#include <cstdint>

// The font and colour that a new outline gets: the user's "Outline font"
// preference and the window-text colour. Until the preferences are wired in,
// the library's default outline font and colour (kv_gen::DefaultOutlineFont).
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
