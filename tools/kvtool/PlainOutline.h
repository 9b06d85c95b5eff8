#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvtool {

// Items are at levels 0 to 9.
inline constexpr int kMaxLevel = 9;
// The largest text, and the largest note, of one item in stored bytes: a
// megabyte is far more than any item written by hand, and keeps every item
// one record that the program edits and the handheld side carries. A line of
// text input is therefore at most this long too.
inline constexpr size_t kMaxItemTextBytes = size_t{1} << 20;

// One item as the tool's text and generator see it. Texts are Windows-1252
// bytes with CR LF between paragraphs, exactly as the outline file keeps them.
struct PlainItem {
    int level = 0;
    std::string text;
    std::string note; // empty: no note
    bool checked = false;
    bool expanded = true;
};

// Levels as the program settles them on load: an item is at most one level
// below the item before it, and the first item is at level 0.
void CloseUpLevels(std::vector<PlainItem>& items);

// The items as UTF-8 text: one line per item, one tab per level. Further
// paragraphs of an item's text follow on lines of the same tabs and "+ ";
// a non-empty note follows on lines of the same tabs and "| ". A text that
// itself starts with '|', '+', '\' or a tab gets a '\' in front.
std::string ExportText(const std::vector<PlainItem>& items);

struct ImportResult {
    std::vector<PlainItem> items;
    std::string error; // empty on success
    size_t replaced = 0; // characters stored as '?' (lossy import)
};

// The reverse of ExportText, for UTF-8 input. Characters that Windows-1252
// cannot hold are an error naming the line, or '?' when lossy is set. An
// error names the line too for a NUL byte (a stored text ends there), an
// item indented deeper than kMaxLevel, a line longer than kMaxItemTextBytes
// and an item text or note that grows past it.
ImportResult ImportText(const std::string& utf8, bool lossy);

} // namespace kvtool
