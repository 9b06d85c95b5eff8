/*
 * Turns clipboard or drop data into leveled paragraphs. HasFormattedText only checks which formats
 * are offered. ReadFormattedText hands the bytes of each offered RTF format to CRtfReader, then
 * the HTML to CHtmlReader, and stops at the first reader that succeeds. That reader's indented
 * paragraphs go through AssignLevels.
 */
#include "FormattedPaste.h"

#include "HtmlReader.h"
#include "PasteLevels.h"
#include "RtfReader.h"

#include <QMimeData>
#include <QString>

#include <string_view>

namespace {

const QString kRtfFormats[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

constexpr const char* kNoFormattedText = "The clipboard holds no formatted text.";

} // namespace

bool HasFormattedText(const QMimeData* mime) {
    if (mime == nullptr)
        return false;
    for (const QString& format : kRtfFormats) {
        if (mime->hasFormat(format))
            return true;
    }
    return mime->hasHtml();
}

bool ReadFormattedText(const QMimeData* mime, std::vector<TPasteParagraph>& paragraphs,
                       std::string& error) {
    paragraphs.clear();
    // Preset so that every false return carries a message, including a null mime and data with
    // neither format; each success clears it.
    error = kNoFormattedText;
    if (mime == nullptr)
        return false;
    std::vector<TIndentedParagraph> read;
    bool triedRtf = false;
    for (const QString& format : kRtfFormats) {
        if (!mime->hasFormat(format))
            continue;
        const QByteArray bytes = mime->data(format);
        CRtfReader reader;
        if (reader.Read(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                        read)) {
            paragraphs = AssignLevels(read);
            error.clear();
            return true;
        }
        // The first reader's complaint is the one the user sees, unless
        // another format of the same text can be read.
        if (!triedRtf)
            error = reader.Error();
        triedRtf = true;
    }
    if (mime->hasHtml()) {
        CHtmlReader reader;
        if (reader.Read(mime->html(), read)) {
            paragraphs = AssignLevels(read);
            error.clear();
            return true;
        }
        // When RTF was offered but unreadable, its message stays even after HTML also fails; the
        // HTML reader's complaint counts only when no RTF was there.
        if (!triedRtf)
            error = reader.Error();
    }
    return false;
}
