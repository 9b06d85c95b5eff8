// A small outline for the caret tests, laid out at the narrowest width on
// the fixed-width device (10 pixels a byte, rows 19 tall):
//   v0 "alpha beta"                 level 0, one line
//   v1 a long text                  level 1, wrapped over three lines
//   v2 "para one" CR LF "x_y2 z"    level 1, two paragraphs
//   v3 "parent"                     level 0, collapsed over "hidden child"
//   v4 ""                           level 0, empty
//   v5 "last line"                  level 0
// vN are the visible items in display order.
#pragma once

#include "CaretModel.h"
#include "LayoutFixture.h"

#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const TEditPos& pos, std::ostream* out) {
    *out << "{item " << static_cast<const void*>(pos.item) << ", line " << pos.pos.displayLine
         << ", col " << pos.pos.col << "}";
}

namespace kv_test {

inline kvtool::PlainItem CaretItem(int level, std::string text, bool expanded = true) {
    kvtool::PlainItem item;
    item.level = level;
    item.text = std::move(text);
    item.expanded = expanded;
    return item;
}

inline std::vector<kvtool::PlainItem> CaretItems() {
    return {
        CaretItem(0, "alpha beta"),
        CaretItem(1, "one two three four five six seven eight nine ten eleven twelve"),
        CaretItem(1, "para one\r\nx_y2 z"),
        CaretItem(0, "parent", false),
        CaretItem(1, "hidden child"),
        CaretItem(0, ""),
        CaretItem(0, "last line"),
    };
}

class CaretFixture : public LayoutFixture {
public:
    explicit CaretFixture(const std::vector<kvtool::PlainItem>& items = CaretItems(),
                          int32_t clientWidth = 370)
        : LayoutFixture(items, clientWidth), m_caret(Layout()) {
        while (Layout().IdleStep(1000)) {
        }
        m_visible = Visible();
    }

    CCaretModel& Caret() { return m_caret; }
    CTreeNode* V(size_t i) const { return m_visible.at(i); }
    const std::vector<CTreeNode*>& Shown() const { return m_visible; }
    TEditPos P(size_t item, int32_t line, int32_t col) const { return {V(item), {col, line}}; }
    // Caret and anchor at a position, no selection.
    void Place(const TEditPos& pos) {
        m_caret.SetCaret(pos);
        m_caret.CollapseToCaret();
    }
    std::string LineText(size_t item, int32_t line) {
        Layout().EnsureWrapped(V(item));
        const char* bytes = nullptr;
        const int32_t n = V(item)->GetItem().Text().GetDisplayLine(line, bytes);
        return n > 0 ? std::string(bytes, static_cast<size_t>(n)) : std::string();
    }

private:
    CCaretModel m_caret;
    std::vector<CTreeNode*> m_visible;
};

} // namespace kv_test
