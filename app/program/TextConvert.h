#pragma once

#include "kv_fileio/CodePage.h"

#include <QString>

#include <string>

// Item texts and titles are Windows-1252 bytes; the widgets speak QString.
inline QString FromCp1252(const std::string& text) {
    const std::u16string wide = kv_gen::Cp1252ToUtf16(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}
// Characters Windows-1252 cannot hold become '?' and are counted in
// `unmappable` (when given): callers refuse such text rather than store it.
inline std::string ToCp1252(const QString& text, size_t* unmappable = nullptr) {
    return kv_gen::Utf16ToCp1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<size_t>(text.size())),
        unmappable);
}
// Paths are the file system's bytes (UTF-8).
inline QString FromPath(const std::string& path) {
    return QString::fromUtf8(path);
}
inline std::string ToPath(const QString& path) {
    return path.toUtf8().toStdString();
}
