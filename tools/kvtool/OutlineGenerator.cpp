#include "OutlineGenerator.h"

#include <algorithm>
#include <array>
#include <random>

namespace kvtool {
namespace {

// Words in Windows-1252, a few with letters beyond ASCII.
constexpr std::array<const char*, 24> kWords = {
    "plan",    "review", "budget",  "call",  "draft",     "meeting", "notes",  "follow-up",
    "caf\xe9", "r\xe9sum\xe9", "na\xefve", "M\xfcller", "project", "outline", "ideas", "travel",
    "garden",  "report", "chapter", "list",  "groceries", "design",  "\x93quoted\x94", "\x80" "40",
};

// std::uniform_int_distribution differs between standard libraries; this
// keeps a seed's file the same everywhere.
struct Random {
    std::mt19937_64 engine;
    uint64_t Below(uint64_t n) { return engine() % n; }
    bool OneIn(uint64_t n) { return Below(n) == 0; }
};

std::string Sentence(Random& random, size_t length) {
    std::string text;
    while (text.size() < length) {
        if (!text.empty())
            text += random.OneIn(12) ? "\r\n" : " ";
        text += kWords[random.Below(kWords.size())];
    }
    text.resize(length);
    // Never end on half a line break or start a paragraph with a blank.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.size() < 5)
        text += " item";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

std::vector<PlainItem> GenerateOutline(size_t n, uint64_t seed) {
    Random random{std::mt19937_64(seed)};
    std::vector<PlainItem> items;
    items.reserve(n);
    int level = 0;
    for (size_t i = 0; i < n; ++i) {
        // Mostly siblings, often one deeper, sometimes back up a few levels.
        uint64_t step = random.Below(10);
        if (i == 0)
            level = 0;
        else if (step < 3)
            level = std::min(level + 1, 9);
        else if (step < 5)
            level = std::max(level - 1 - static_cast<int>(random.Below(3)), 0);
        PlainItem item;
        item.level = level;
        size_t length = 5 + (random.OneIn(6) ? random.Below(196) : random.Below(60));
        item.text = Sentence(random, length);
        if (random.OneIn(8))
            item.note = Sentence(random, 10 + random.Below(300));
        item.checked = random.OneIn(5);
        item.expanded = !random.OneIn(10);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace kvtool
