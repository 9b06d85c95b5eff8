// Pasted RTF: any bytes either read as paragraphs of clean Windows-1252 text
// within the caps, or fail with a message and no paragraphs.
#include "RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    CRtfReader reader;
    std::vector<TIndentedParagraph> paragraphs;
    if (!reader.Read(rtf, paragraphs)) {
        if (!paragraphs.empty() || reader.Error().empty())
            std::abort();
        return 0;
    }
    if (!reader.Error().empty() || paragraphs.size() > CRtfReader::kMaxParagraphs)
        std::abort();
    size_t total = 0;
    for (const TIndentedParagraph& paragraph : paragraphs) {
        const std::string_view text = paragraph.text;
        total += text.size();
        if (text.empty() || text.substr(0, 2) == "\r\n" ||
            (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"))
            std::abort();
        // Control bytes other than tabs and line breaks never reach an item.
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
                std::abort();
            if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
                std::abort();
        }
    }
    if (total > CRtfReader::kMaxTextBytes)
        std::abort();
    return 0;
}
