// Feeds arbitrary bytes to the .docx reader: the first byte chooses whether
// the rest is a whole package, or the main document, styles or numbering
// part of an otherwise sound one. Every failure must be a CWordError.
#include "DocxReader.h"

#include "wordgate/WordObjects.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray minimal(
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:pPr><w:pStyle w:val=\"H\"/><w:numPr><w:ilvl w:val=\"1\"/><w:numId "
        "w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>");
    wordgate::TDocxPackageParts parts;
    parts.document = minimal;
    wordgate::TDocxContent content;
    try {
        switch (data[0] % 4) {
        case 0:
            parts = wordgate::ReadDocxPackage(bytes);
            break;
        case 1:
            parts.document = bytes;
            break;
        case 2:
            parts.styles = bytes;
            break;
        default:
            parts.numbering = bytes;
            break;
        }
        wordgate::ParseDocxParts(parts, content);
    } catch (const wordgate::CWordError&) {
        return 0;
    }
    for (const wordgate::TDocxParagraph& p : content.paragraphs)
        if (p.outlineLevel < 1 || p.outlineLevel > wordgate::kOutlineLevelBodyText ||
            p.leftIndentTwips < 0)
            std::abort();
    return 0;
}
