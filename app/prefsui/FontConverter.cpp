/*
 * Converts between the settings' font record and QFont for the preferences dialog. FaceName
 * decodes the Windows-1252 face name for display. QFontFromLogFont builds the QFont a font chooser
 * starts from. LogFontFromQFont writes the chosen font back over a copy of the old record, so
 * fields QFont lacks survive the round trip.
 */
#include "FontConverter.h"

#include "kv_fileio/CodePage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// A height of 0 asks for the default size.
constexpr int kDefaultPixelSize = 16;
} // namespace

QString FaceName(const kv_gen::LOGFONTA& font) {
    // The length is bounded by the field size, so reading stays inside the array even when no
    // terminator is present.
    const size_t length = strnlen(font.lfFaceName, kv_gen::kLfFaceSize);
    const std::u16string text = kv_gen::Cp1252ToUtf16(std::string_view(font.lfFaceName, length));
    return QString::fromStdU16String(text);
}

QFont QFontFromLogFont(const kv_gen::LOGFONTA& font) {
    QFont result(FaceName(font));
    // Heights are clamped to 1..1000: -1200 gives 1000, -14 gives 14 and 0 gives 16.
    const int height = font.lfHeight == 0 ? kDefaultPixelSize : std::abs(font.lfHeight);
    result.setPixelSize(std::clamp(height, 1, 1000));
    if (font.lfWeight > 0)
        result.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.lfWeight, 100, 900)));
    result.setItalic(font.lfItalic != 0);
    result.setUnderline(font.lfUnderline != 0);
    result.setStrikeOut(font.lfStrikeOut != 0);
    return result;
}

kv_gen::LOGFONTA LogFontFromQFont(const QFont& font, const kv_gen::LOGFONTA& base) {
    // Starting from `base` keeps the fields QFont does not carry. Width is then cleared rather
    // than kept.
    kv_gen::LOGFONTA result = base;
    int pixels = font.pixelSize();
    if (pixels <= 0) // given in points: 96 dpi
        pixels = static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    result.lfHeight = -std::max(pixels, 1);
    result.lfWidth = 0;
    result.lfWeight = static_cast<int32_t>(font.weight());
    result.lfItalic = font.italic() ? 1 : 0;
    result.lfUnderline = font.underline() ? 1 : 0;
    result.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // A face whose name Windows-1252 cannot hold is not stored: the old one stays.
    size_t unmappable = 0;
    const std::string face = kv_gen::Utf16ToCp1252(font.family().toStdU16String(), &unmappable);
    // An empty or partly unmappable family returns here with the old face name intact, while size,
    // weight and styles are already updated.
    if (unmappable != 0 || face.empty())
        return result;
    // Zeroing first leaves a terminator after a shorter name. The copy stops one byte short of the
    // field, so its last byte stays zero.
    std::memset(result.lfFaceName, 0, sizeof result.lfFaceName);
    std::memcpy(result.lfFaceName, face.data(), std::min(face.size(), static_cast<size_t>(kv_gen::kLfFaceSize - 1)));
    return result;
}
