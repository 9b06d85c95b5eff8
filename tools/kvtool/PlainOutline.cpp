/*
 * Converts between PlainItem lists and tab-indented UTF-8 text. ExportText writes each item's
 * Windows-1252 text as UTF-8 lines, marking further paragraphs with "+ " and note lines with "| ",
 * and escapes a first line that would be misread. ImportText parses that form back, attaching each
 * marked line to the last item and checking size, NUL and depth on every line. Both rely on
 * SplitLines for line breaks, and CloseUpLevels settles levels after import.
 */
#include "PlainOutline.h"

#include "kv_fileio/CodePage.h"

#include <algorithm>

namespace kvtool {
namespace {

constexpr std::string_view kParagraphMark = "+ ";
constexpr std::string_view kNoteMark = "| ";

// Splits at LF; a CR before the LF (or at the very end) goes with it.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= yields a last, empty piece after a final LF: "a\n" gives {"a", ""} and "" gives
    // {""}. The result is therefore never empty, which ExportText's paragraphs[0] depends on.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Only a CR directly before an LF, or at the very end, is removed; any other CR stays in
        // the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// A leading tab would read back as one level deeper.
std::string Escaped(const std::string& utf8) {
    // Only the first line needs this, because later lines begin with a mark that protects them.
    if (!utf8.empty() && (utf8[0] == '|' || utf8[0] == '+' || utf8[0] == '\\' || utf8[0] == '\t'))
        return "\\" + utf8;
    return utf8;
}

} // namespace

void CloseUpLevels(std::vector<PlainItem>& items) {
    int previous = -1;
    for (PlainItem& item : items) {
        // Starting previous at -1 pins the first item to level 0. For example, levels 0, 3, 1
        // become 0, 1, 1, and a negative level becomes 0.
        item.level = std::clamp(item.level, 0, previous + 1);
        previous = item.level;
    }
}

std::string ExportText(const std::vector<PlainItem>& items) {
    std::string out;
    for (const PlainItem& item : items) {
        std::string tabs(static_cast<size_t>(item.level), '\t');
        std::vector<std::string> paragraphs = SplitLines(kv_gen::Cp1252ToUtf8(item.text));
        // The item's tabs repeat on every continuation line, so its paragraphs and note read back
        // at the item's own level.
        out += tabs + Escaped(paragraphs[0]) + '\n';
        for (size_t i = 1; i < paragraphs.size(); ++i)
            out += tabs + std::string(kParagraphMark) + paragraphs[i] + '\n';
        // An empty note writes no lines at all, so it imports back as no note.
        if (!item.note.empty())
            for (const std::string& line : SplitLines(kv_gen::Cp1252ToUtf8(item.note)))
                out += tabs + std::string(kNoteMark) + line + '\n';
    }
    return out;
}

ImportResult ImportText(const std::string& utf8, bool lossy) {
    ImportResult result;
    std::vector<std::string> lines = SplitLines(utf8);
    // This drops the empty piece that SplitLines yields after a final LF, so "a\n" imports as one
    // item rather than two.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back(); // the final line end
    // Reset for each new item, so CR LF joins note lines only after the note's first line.
    bool noteStarted = false; // the current item's note has a first line
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        auto refuse = [&](const std::string& why) {
            result.error = "line " + std::to_string(n + 1) + ": " + why;
            result.items.clear();
            return result;
        };
        // This measures the raw UTF-8 line before conversion; the grown check further down covers
        // texts joined across lines.
        if (line.size() > kMaxItemTextBytes)
            return refuse("longer than " + std::to_string(kMaxItemTextBytes) +
                          " bytes, the most an item holds");
        if (line.find('\0') != std::string::npos)
            return refuse("a NUL byte; an item's text would end there");
        // The number of leading tabs is the item's level. A line made only of tabs counts every
        // character.
        size_t tabs = line.find_first_not_of('\t');
        if (tabs == std::string::npos)
            tabs = line.size();
        std::string_view rest = std::string_view(line).substr(tabs);
        size_t bad = 0;
        auto convert = [&](std::string_view text) {
            size_t unmappable = 0;
            std::string bytes = kv_gen::Utf8ToCp1252(text, &unmappable);
            bad += unmappable;
            return bytes;
        };
        // A bare "|" or "+" is an empty note line or an empty paragraph.
        bool note = rest.starts_with(kNoteMark) || rest == "|";
        bool paragraph = rest.starts_with(kParagraphMark) || rest == "+";
        const std::string* grown = nullptr; // the text or note this line added to
        if (note || paragraph) {
            if (result.items.empty())
                return refuse("a note or paragraph before any item");
            // min(2, size) takes off a bare one-character mark as well as a mark followed by a
            // space.
            std::string bytes = convert(rest.substr(std::min<size_t>(2, rest.size())));
            PlainItem& item = result.items.back();
            if (paragraph) {
                item.text += "\r\n" + bytes;
                grown = &item.text;
            } else {
                if (noteStarted)
                    item.note += "\r\n";
                item.note += bytes;
                noteStarted = true;
                grown = &item.note;
            }
        } else {
            // Depth is checked only for item lines. A marked line joins the last item whatever its
            // tabs.
            if (tabs > static_cast<size_t>(kMaxLevel))
                return refuse("indented " + std::to_string(tabs) +
                              " levels; the deepest level is " + std::to_string(kMaxLevel));
            // One backslash is removed, undoing Escaped, so "\\+x" imports as the text "+x".
            if (rest.starts_with("\\"))
                rest.remove_prefix(1);
            PlainItem item;
            item.level = static_cast<int>(tabs);
            item.text = convert(rest);
            result.items.push_back(std::move(item));
            noteStarted = false;
        }
        // The pointer comparison tells which string grew, so the message names the text or the
        // note.
        if (grown != nullptr && grown->size() > kMaxItemTextBytes)
            return refuse(std::string(grown == &result.items.back().text ? "the item's text"
                                                                         : "the item's note") +
                          " grows past " + std::to_string(kMaxItemTextBytes) +
                          " bytes, the most an item holds");
        if (bad > 0) {
            if (!lossy)
                return refuse(
                    "characters that Windows-1252 cannot hold (use --lossy to store '?')");
            result.replaced += bad;
        }
    }
    // Levels may jump deeper in the input, so they are settled here as they are on load.
    CloseUpLevels(result.items);
    return result;
}

} // namespace kvtool
