#include "OutlineFontSource.h"

#include <cstring>

namespace {
OutlineFontSourceFn g_source = nullptr;
}

TOutlineFontChoice DefaultOutlineFontChoice() {
    TOutlineFontChoice choice;
    choice.font.lfHeight = 16;
    choice.font.lfOutPrecision = 4;
    choice.font.lfQuality = 2;
    choice.font.lfPitchAndFamily = 0x22;
    std::strncpy(choice.font.lfFaceName, "Arial", sizeof(choice.font.lfFaceName) - 1);
    choice.color = 0;
    return choice;
}

TOutlineFontChoice CurrentOutlineFontChoice() {
    return g_source != nullptr ? g_source() : DefaultOutlineFontChoice();
}

OutlineFontSourceFn SetOutlineFontSource(OutlineFontSourceFn source) {
    OutlineFontSourceFn previous = g_source;
    g_source = source;
    return previous;
}
