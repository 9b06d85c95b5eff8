#pragma once

#include "kv_fileio/Export.h"

#include <string>
#include <string_view>

namespace kv_gen {

// The fixed 8-bit code page of every stored text: Windows-1252. The five
// bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the C1 controls of the same value, so every byte round-trips.
KV_FILEIO_API char32_t Cp1252ToUnicode(unsigned char byte);

// The byte for a code point, or false when Windows-1252 cannot hold it.
KV_FILEIO_API bool UnicodeToCp1252(char32_t codePoint, unsigned char& byte);

// The byte stored for a character that Windows-1252 cannot hold.
inline constexpr char kUnmappableChar = '?';

// UTF-16 (null-terminated or sized) -> Windows-1252. Unmappable characters
// and unpaired surrogates become '?'; a surrogate pair is one character.
// `unmappable` (when given) counts them.
KV_FILEIO_API std::string Utf16ToCp1252(std::u16string_view text, size_t* unmappable = nullptr);
KV_FILEIO_API std::u16string Cp1252ToUtf16(std::string_view text);

// UTF-8 <-> Windows-1252, for tools and the GUI boundary. Malformed UTF-8
// sequences count as unmappable.
KV_FILEIO_API std::string Utf8ToCp1252(std::string_view text, size_t* unmappable = nullptr);
KV_FILEIO_API std::string Cp1252ToUtf8(std::string_view text);

} // namespace kv_gen
