/*
 * Converts between the stored outline font record and QFont for the editor view. The two functions
 * keep no state and may be called in either order.
 */
#include "ViewFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

QFont FontFromLogFont(const kv_gen::LOGFONTA& stored) {
    QFont font;
    const std::string face(stored.lfFaceName, strnlen(stored.lfFaceName, sizeof stored.lfFaceName));
    if (!face.empty())
        font.setFamily(QString::fromLatin1(face.c_str()));
    // A zero height takes 16 pixels. Otherwise the sign is dropped and the size capped, so -20
    // gives 20 and -800 gives 512.
    const int pixels = stored.lfHeight == 0 ? 16 : std::min(std::abs(stored.lfHeight), 512);
    font.setPixelSize(std::max(pixels, 1));
    // A weight of 0 or below keeps QFont's default weight. Others are clamped, so 1000 becomes
    // 900.
    if (stored.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(stored.lfWeight, 100, 900)));
    font.setItalic(stored.lfItalic != 0);
    font.setUnderline(stored.lfUnderline != 0);
    font.setStrikeOut(stored.lfStrikeOut != 0);
    return font;
}

kv_gen::LOGFONTA LogFontFromFont(const QFont& font) {
    kv_gen::LOGFONTA stored;
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    stored.lfHeight = -std::max(pixels, 1);
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    stored.lfUnderline = font.underline() ? 1 : 0;
    stored.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray face = font.family().toLatin1();
    std::strncpy(stored.lfFaceName, face.constData(), sizeof stored.lfFaceName - 1);
    return stored;
}
