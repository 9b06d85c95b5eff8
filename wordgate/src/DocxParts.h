#pragma once

#include "DocxContent.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace wordgate {

// One file of a package: its name inside the zip and its bytes.
struct TDocxPart {
    std::string name;
    QByteArray bytes;
};

// The XML files of a WordprocessingML package for `content`, the content
// types first: content types, package and document relationships, the main
// document, styles, bullet numbering, settings and core properties. Texts go
// from Windows-1252 to UTF-8; characters XML cannot hold are dropped.
// Throws "File IO write error" when the XML writer fails.
std::vector<TDocxPart> BuildDocxParts(const TDocxContent& content);

} // namespace wordgate
