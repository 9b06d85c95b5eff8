/*
 * Reads pasted HTML into indented paragraphs by letting QTextDocument parse it and walking its
 * text blocks. Before parsing, WithPixelMargins rewrites inline margin-left values given in
 * absolute units into pixels. BlockText then converts each block's text to Windows-1252, and the
 * block's margin, indent steps and list indent are summed and turned into twips by ToTwips.
 */
#include "HtmlReader.h"

#include "InvisibleChars.h"
#include "kv_fileio/CodePage.h"

#include <QRegularExpression>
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
    // Rounds to whole twips: 48 pixels give 48 × 15 = 720. A NaN or infinite margin becomes 0, and
    // the clamp keeps the value inside int32_t before the cast.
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
        // A line break inside a block reaches the block's text as QChar::LineSeparator, so this is
        // where the "\r\n" pair is written.
        if (unit == QChar::LineSeparator) {
            out += "\r\n";
            continue;
        }
        if (unit == QChar::ObjectReplacementCharacter)
            continue; // an image or other object: not text
        if ((unit < 0x20 && unit != '\t') || IsInvisibleFormatChar(unit))
            continue;
        unsigned char byte = 0;
        // Each UTF-16 unit is mapped alone, so half of a surrogate pair fails the whole block, as
        // does any character UnicodeToCp1252 reports it cannot map.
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

// margin-left of one tag's inline style in pixels: QTextDocument reads px
// and em only, word processors write pt, pc, in, cm or mm.
QString TagWithPixelMargins(const QString& tag) {
    static const QRegularExpression margin(
        QStringLiteral(R"((margin-left\s*:\s*)(-?[0-9]*\.?[0-9]+)\s*(pt|pc|in|cm|mm)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = margin.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString unit = match.captured(3).toLower();
        // Pixels per unit at 96 per inch: 72 pt, 6 pc, 2.54 cm or 25.4 mm make an inch. The last
        // branch is mm because the pattern admits no other unit. Example: margin-left: 36pt
        // becomes 36 × 96 / 72 = 48.00px.
        const double perUnit = unit == u"pt"   ? 96.0 / 72.0
                               : unit == u"pc" ? 16.0
                               : unit == u"in" ? 96.0
                               : unit == u"cm" ? 96.0 / 2.54
                                               : 96.0 / 25.4;
        const double pixels = match.captured(2).toDouble() * perUnit;
        // Copies the tag text between the previous match and this one unchanged, then the rebuilt
        // declaration; `done` marks where copying resumes.
        out += QStringView(tag).mid(done, match.capturedStart() - done);
        out += match.captured(1) + QString::number(pixels, 'f', 2) + QStringLiteral("px");
        done = match.capturedEnd();
    }
    out += QStringView(tag).mid(done);
    return out;
}

// The HTML with every tag's left margin in pixels; text between tags stays
// as it is, so that a user's words are never rewritten.
QString WithPixelMargins(const QString& html) {
    if (!html.contains(QStringLiteral("margin-left"), Qt::CaseInsensitive))
        return html;
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(u'<', i);
        if (open < 0 || open + 1 >= html.size()) {
            out += QStringView(html).mid(i);
            break;
        }
        out += QStringView(html).mid(i, open - i);
        // Only a '<' followed by a letter opens a start tag. Otherwise just the '<' is written and
        // scanning resumes after it, so the rest of a closing tag or comment is copied as plain
        // text on the next pass.
        if (!html.at(open + 1).isLetter()) {
            out += u'<'; // a comment, a declaration or a closing tag
            i = open + 1;
            continue;
        }
        // To the tag's '>', quoted attribute values included.
        qsizetype end = open + 1;
        QChar quote;
        // A '>' inside a quoted attribute value does not end the tag. With no closing '>', end
        // reaches the string's end and the remainder counts as the tag.
        for (; end < html.size(); ++end) {
            const QChar c = html.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        const QString tag = html.mid(open, end - open);
        out += tag.contains(QStringLiteral("margin-left"), Qt::CaseInsensitive)
                   ? TagWithPixelMargins(tag)
                   : tag;
        // `end` is at the '>' itself, which the next pass copies as ordinary text.
        i = end;
    }
    return out;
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
    document.setHtml(WithPixelMargins(html));
    // The document's width of one indent step in pixels, used both for a block's own indent count
    // and for its list's indent.
    const double step = document.indentWidth();
    std::string text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // One unmappable block fails the read and discards the paragraphs gathered so far.
        if (!BlockText(block.text(), text)) {
            paragraphs.clear();
            m_error = kUnmappable;
            return false;
        }
        // A block holding only line breaks is trimmed to nothing by BlockText and is skipped here.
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
