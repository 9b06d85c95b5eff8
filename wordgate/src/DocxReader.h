#pragma once

#include "DocxContent.h"

#include <QByteArray>

#include <cstddef>
#include <string>

namespace wordgate {

// Limits on outside bytes: a .docx is a zip of XML from anywhere.
// The largest package file read.
inline constexpr qint64 kMaxPackageBytes = qint64{512} << 20;
// The most bytes one part may decompress to, whatever its entry declares.
inline constexpr qint64 kMaxPartBytes = qint64{256} << 20;
// The deepest element nesting of a part.
inline constexpr int kMaxXmlDepth = 256;
// The longest based-on chain of styles followed.
inline constexpr int kMaxStyleChain = 32;

// The parts of a package the reader uses; styles and numbering may be empty.
struct TDocxPackageParts {
    QByteArray document;
    QByteArray styles;
    QByteArray numbering;
};

// The whole file, through the file-system seam. Throws CWordError naming the
// file when it cannot be read, is larger than kMaxPackageBytes, or is a
// legacy binary .doc.
QByteArray ReadDocxFile(const std::string& fileName);

// The main document, styles and numbering of a package, found through the
// package's relationships (transitional and strict). Throws CWordError when
// the bytes are not a zip, a part is missing, damaged or larger than
// kMaxPartBytes.
TDocxPackageParts ReadDocxPackage(const QByteArray& package);

// Appends the paragraphs of the main document to `content`, in document
// order (table cells and content controls included; deleted text and text
// boxes left out), with their text (Windows-1252, '?' for what it cannot
// hold; line breaks as 11), settled outline level and left indent. Throws
// CWordError for XML that is malformed, has a DTD, or nests deeper than
// kMaxXmlDepth.
void ParseDocxParts(const TDocxPackageParts& parts, TDocxContent& content);

} // namespace wordgate
