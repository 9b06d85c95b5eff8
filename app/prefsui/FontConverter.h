#pragma once

#include "kv_fileio/WindowTypes.h"

#include <QFont>

// Between the stored font (kv_gen::LOGFONTA, 60 bytes in the settings) and
// QFont: a height is a pixel size at 96 dpi (its sign only tells cell from
// character height), weights share the 100..900 scale, italic, underline
// and strike-out carry over, and the face name is Windows-1252 text of at
// most 31 bytes (fontconfig picks a fallback for a face it lacks).
QFont QFontFromLogFont(const kv_gen::LOGFONTA& font);
// `base` keeps what QFont does not know (character set, precisions,
// quality, pitch and family).
kv_gen::LOGFONTA LogFontFromQFont(const QFont& font, const kv_gen::LOGFONTA& base);
// The face name as text for the screen.
QString FaceName(const kv_gen::LOGFONTA& font);
