/*
 * Moves outline data between the model and Qt's QMimeData, for both the clipboard and drags.
 * Writers put the block's raw bytes under the outline format and its Windows-1252 text as Unicode
 * text. Readers copy the bytes back into a new block, or turn the text back into Windows-1252 with
 * CR LF line ends and refuse any text that does not fit.
 */
#include "OutlineMime.h"

#include "OutlineBlock.h"

#include "kv_fileio/CodePage.h"

#include <QString>

#include <cstring>

namespace {
// Built once, on the first call, and shared by every reader and writer so both use the same format
// name.
const QString& BlockFormat() {
    static const QString format = QString::fromLatin1(kOutlineDataFormat);
    return format;
}
} // namespace

std::unique_ptr<QMimeData> NewOutlineMime(const kv_gen::CMemBlock& block, std::string_view text) {
    auto mime = std::make_unique<QMimeData>();
    if (!block.IsNull())
        SetOutlineBlock(*mime, block);
    if (!text.empty())
        SetOutlineText(*mime, text);
    return mime;
}

void SetOutlineBlock(QMimeData& mime, const kv_gen::CMemBlock& block) {
    mime.setData(BlockFormat(), QByteArray(reinterpret_cast<const char*>(block.Data()),
                                           static_cast<qsizetype>(block.Size())));
}

void SetOutlineText(QMimeData& mime, std::string_view cp1252) {
    std::string lf;
    lf.reserve(cp1252.size());
    // Drops only the CR of a CR LF pair, so "a\r\nb" becomes "a\nb"; a lone CR is kept.
    for (size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n')
            continue;
        lf.push_back(cp1252[i]);
    }
    mime.setText(QString::fromStdU16String(kv_gen::Cp1252ToUtf16(lf)));
}

bool HasOutlineBlock(const QMimeData* mime) {
    return mime != nullptr && mime->hasFormat(BlockFormat());
}

kv_gen::CMemBlock OutlineBlockOf(const QMimeData* mime) {
    if (!HasOutlineBlock(mime))
        return {};
    const QByteArray bytes = mime->data(BlockFormat());
    // An empty entry counts as no block, the same as a missing one.
    if (bytes.isEmpty())
        return {};
    kv_gen::CMemBlock block(static_cast<size_t>(bytes.size()));
    if (!block.IsNull())
        std::memcpy(block.Data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return block;
}

bool HasPlainText(const QMimeData* mime) {
    return mime != nullptr && mime->hasText();
}

bool HasRichText(const QMimeData* mime) {
    return mime != nullptr && (mime->hasFormat(QStringLiteral("text/rtf")) ||
                               mime->hasFormat(QStringLiteral("application/rtf")) ||
                               mime->hasHtml());
}

bool PlainTextOf(const QMimeData* mime, std::string& cp1252) {
    cp1252.clear();
    if (!HasPlainText(mime))
        return false;
    const QString text = mime->text();
    size_t unmappable = 0;
    const std::string bytes = kv_gen::Utf16ToCp1252(text.toStdU16String(), &unmappable);
    // One character that Windows-1252 cannot hold rejects the whole text, and cp1252 stays empty
    // from the clear above.
    if (unmappable != 0)
        return false;
    // The desktop's line ends: CR LF, whatever the other program used.
    cp1252.reserve(bytes.size());
    // Every kind of line break becomes CR LF: "a\nb\rc\r\nd" gives "a\r\nb\r\nc\r\nd". The ++i
    // below skips the LF of a pair already written.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            cp1252 += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (bytes[i] == '\n') {
            cp1252 += "\r\n";
        } else {
            cp1252.push_back(bytes[i]);
        }
    }
    return true;
}
