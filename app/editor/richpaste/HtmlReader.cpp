#include "HtmlReader.h"

#include "kv_fileio/CodePage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

constexpr const char* kTooLarge = "The formatted text is too large to paste as items.";
constexpr const char* kUnmappable =
    "The pasted text contains characters that an outline cannot store (Windows-1252).";

int32_t ToTwips(double pixels) {
    const double twips = std::round(pixels * CHtmlReader::kTwipsPerPixel);
    if (!std::isfinite(twips))
        return 0;
    return static_cast<int32_t>(std::clamp(twips, -1.0e9, 1.0e9));
}

// The block's text in Windows-1252; false when a character cannot be held.
bool BlockText(const QString& text, std::string& out) {
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit == QChar::LineSeparator) {
            out += "\r\n";
            continue;
        }
        if (unit == QChar::ObjectReplacementCharacter)
            continue; // an image or other object: not text
        if (unit < 0x20 && unit != '\t')
            continue;
        unsigned char byte = 0;
        if (QChar::isSurrogate(unit) || !kv_gen::UnicodeToCp1252(unit, byte))
            return false;
        out.push_back(static_cast<char>(byte));
    }
    // Line breaks at the start or end of a block carry no text.
    while (out.size() >= 2 && std::string_view(out).substr(0, 2) == "\r\n")
        out.erase(0, 2);
    while (out.size() >= 2 && std::string_view(out).substr(out.size() - 2) == "\r\n")
        out.erase(out.size() - 2);
    return true;
}

} // namespace

bool CHtmlReader::Read(const QString& html, std::vector<TIndentedParagraph>& paragraphs) {
    paragraphs.clear();
    m_error.clear();
    if (html.size() > kMaxHtmlChars) {
        m_error = kTooLarge;
        return false;
    }
    QTextDocument document;
    document.setHtml(html);
    const double step = document.indentWidth();
    std::string text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!BlockText(block.text(), text)) {
            paragraphs.clear();
            m_error = kUnmappable;
            return false;
        }
        if (text.empty())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        double pixels = format.leftMargin() + format.indent() * step;
        if (const QTextList* list = block.textList())
            pixels += list->format().indent() * step;
        paragraphs.push_back(TIndentedParagraph{ToTwips(pixels), text});
    }
    return true;
}
