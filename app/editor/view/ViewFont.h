#pragma once

#include "kv_fileio/WindowTypes.h"

#include <QFont>

// The outline font between its stored form and QFont: a negative height is a
// pixel size at 96 dpi, a positive one a cell height (taken as the pixel
// size too), 0 the default 16 pixels; weights share the 100-900 scale;
// italic, underline and strike-out carry over; fontconfig picks a fallback
// for a missing face.
QFont FontFromLogFont(const kv_gen::LOGFONTA& stored);
kv_gen::LOGFONTA LogFontFromFont(const QFont& font);
