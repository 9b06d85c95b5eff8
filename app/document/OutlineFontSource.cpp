/*
 * Keeps one process-wide font source function; while none is installed, new outlines get the
 * library's default outline font and colour.
 */
#include "OutlineFontSource.h"

#include "kv_fileio/OutlineDB.h"

namespace {
OutlineFontSourceFn g_source = nullptr;
}

TOutlineFontChoice DefaultOutlineFontChoice() {
    return {kv_gen::DefaultOutlineFont(), kv_gen::kDefaultOutlineColor};
}

TOutlineFontChoice CurrentOutlineFontChoice() {
    return g_source != nullptr ? g_source() : DefaultOutlineFontChoice();
}

OutlineFontSourceFn SetOutlineFontSource(OutlineFontSourceFn source) {
    OutlineFontSourceFn previous = g_source;
    g_source = source;
    return previous;
}
