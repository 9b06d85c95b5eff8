// The keyboard navigation commands and the word rules of CCaretModel.
#include "CaretModel.h"

#include "NavCommands.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Letters of Windows-1252 beyond ASCII count as word bytes too.
bool IsWordByte(char c) {
    // The byte goes unsigned so that the range test against 0xC0 below holds when char is signed.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_')
        return true;
    // f-hook, S/Z caron, OE, s/z caron, oe, Y diaeresis, ordinals, micro.
    constexpr std::string_view kLetters = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
    // Every byte from 0xC0 up counts as a letter except the two that are excluded, besides the
    // listed bytes.
    return kLetters.find(c) != std::string_view::npos || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}

// Only blank and tab are spaces; every other non-word byte forms its own runs in word moves.
bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t';
}

struct TNavPair {
    int plain;
    int extend;
};

// Each plain id beside its Shift form; Navigate scans this to find the base command and whether it
// extends.
constexpr std::array<TNavPair, 12> kPairs{{
    {kv_nav::kLeft, kv_nav::kLeftExtend},
    {kv_nav::kRight, kv_nav::kRightExtend},
    {kv_nav::kUp, kv_nav::kUpExtend},
    {kv_nav::kDown, kv_nav::kDownExtend},
    {kv_nav::kWordLeft, kv_nav::kWordLeftExtend},
    {kv_nav::kWordRight, kv_nav::kWordRightExtend},
    {kv_nav::kHome, kv_nav::kHomeExtend},
    {kv_nav::kEnd, kv_nav::kEndExtend},
    {kv_nav::kTop, kv_nav::kTopExtend},
    {kv_nav::kBottom, kv_nav::kBottomExtend},
    {kv_nav::kPageUp, kv_nav::kPageUpExtend},
    {kv_nav::kPageDown, kv_nav::kPageDownExtend},
}};

// Commands that move towards the start of the outline: a selection they
// collapse leaves the caret at its start.
bool MovesBack(int command) {
    // Down, End, Bottom and Page Down collapse to the selection's end instead; Left and Right
    // collapse in Navigate itself.
    return command == kv_nav::kUp || command == kv_nav::kHome || command == kv_nav::kTop ||
           command == kv_nav::kPageUp;
}

// After extending, these leave the caret on the selection's edge.
bool EndsAtStart(int command) {
    // Used only after an extension, to decide whether the caret jumps to the selection's start or
    // end.
    return command == kv_nav::kHome || command == kv_nav::kTop || command == kv_nav::kPageUp;
}

bool EndsAtEnd(int command) {
    return command == kv_nav::kEnd || command == kv_nav::kBottom || command == kv_nav::kPageDown;
}

} // namespace

// The order matters: decode the id, check the caret, repair view and anchor, handle line
// scrolling, remap sideways moves, collapse a plain move's selection, Move, then either collapse
// again or rebuild the selection from anchor to caret.
bool CCaretModel::Navigate(int command, TViewport& view, ERevealWhat& reveal) {
    reveal = ERevealWhat::kNothing;
    if (command == kv_nav::kSelectAll)
        return SelectAll();
    // 0 marks "not a navigation id"; none of the ids in the table is 0.
    int base = 0;
    bool shift = false;
    // Ctrl+Up and Ctrl+Down have no Shift form, so they are their own base.
    if (command == kv_nav::kScrollLineUp || command == kv_nav::kScrollLineDown) {
        base = command;
    } else {
        // No break is needed: each id appears once in the table, so at most one pair matches.
        for (const TNavPair& pair : kPairs) {
            if (command == pair.plain || command == pair.extend) {
                base = pair.plain;
                shift = command == pair.extend;
            }
        }
    }
    if (base == 0)
        return false;
    const CLayoutIndex& index = m_layout.Index();
    // Not initialised: no caret on a shown item.
    if (m_caret.item == nullptr || !index.Contains(m_caret.item))
        return false;
    if (view.top.item == nullptr || !index.Contains(view.top.item))
        view.top = m_layout.LineToPos(0);
    // The caret may sit on lines that a rewrap has changed; it is pulled back onto the item's
    // current display lines before moving.
    m_caret = Clamp(m_caret);
    // Without a valid anchor, a Shift move would extend from nowhere; the caret stands in.
    if (m_anchor.item == nullptr || !index.Contains(m_anchor.item))
        m_anchor = m_caret;

    // Only the view moves; the caret and selection stay, and reveal stays kNothing so that the
    // view does not jump back to the caret.
    if (base == kv_nav::kScrollLineUp || base == kv_nav::kScrollLineDown) {
        // The same test as the scroll bar: with all lines fitting, scrolling does nothing.
        if (m_layout.LineCount() > std::max(view.rows, 1))
            view.top = m_layout.Step(view.top, base == kv_nav::kScrollLineUp ? -1 : 1);
        return true;
    }

    // Extending a multi-item selection sideways goes a line at a time.
    if (shift && IsMultiItem()) {
        // A multi-item selection covers whole items, so a column step has no meaning; Shift+Left
        // and Shift+Word Left extend by a line instead.
        if (base == kv_nav::kLeft || base == kv_nav::kWordLeft)
            base = kv_nav::kUp;
        else if (base == kv_nav::kRight || base == kv_nav::kWordRight)
            base = kv_nav::kDown;
    }
    if (!shift && HasSelection()) {
        if (base == kv_nav::kLeft || base == kv_nav::kWordLeft || base == kv_nav::kRight ||
            base == kv_nav::kWordRight) {
            // Collapsing is the whole move.
            const bool back = base == kv_nav::kLeft || base == kv_nav::kWordLeft;
            m_caret = back ? m_start : m_end;
            CollapseToCaret();
            m_caretHidden = false;
            reveal = ERevealWhat::kCaret;
            return true;
        }
        m_caret = MovesBack(base) ? m_start : m_end;
        CollapseToCaret();
    }

    // The result is ignored: every base that reaches here comes from the table, and Move handles
    // each of them.
    Move(base, view);

    // A plain move leaves no selection, and the anchor follows the caret.
    if (!shift) {
        CollapseToCaret();
        m_caretHidden = false;
        reveal = ERevealWhat::kCaret;
        return true;
    }
    SelectFromAnchor();
    // The caret follows a widened edge on its own side of the anchor, so
    // that the next extension starts from the edge the user sees.
    if (EndsAtStart(base) && ComparePos(m_caret, m_anchor) < 0)
        m_caret = m_start;
    else if (EndsAtEnd(base) && ComparePos(m_caret, m_anchor) > 0)
        m_caret = m_end;
    // Arrow and word moves reveal the selection edge on their side; Home, End, Top, Bottom and the
    // page moves reveal the caret.
    switch (base) {
    case kv_nav::kLeft:
    case kv_nav::kUp:
    case kv_nav::kWordLeft:
        reveal = ERevealWhat::kSelectionStart;
        break;
    case kv_nav::kRight:
    case kv_nav::kDown:
    case kv_nav::kWordRight:
        reveal = ERevealWhat::kSelectionEnd;
        break;
    default:
        reveal = ERevealWhat::kCaret;
        break;
    }
    // The caret shows again when an extension has shrunk the selection to nothing, such as
    // Shift+Right followed by Shift+Left.
    m_caretHidden = HasSelection();
    return true;
}

// pos refers into m_caret, so in-line steps edit the caret in place, and a step onto another item
// replaces m_caret whole.
bool CCaretModel::Move(int command, TViewport& view) {
    const CLayoutIndex& index = m_layout.Index();
    CTreeNode* item = m_caret.item;
    DisplayPos& pos = m_caret.pos;
    // A viewport reporting 0 rows still counts as one row, so page moves always step by at least
    // one line.
    const int rows = std::max(view.rows, 1);
    const bool scrollable = m_layout.LineCount() > rows;
    switch (command) {
    case kv_nav::kLeft:
        // Left from the start of a display line goes to the end of the one above. From the item's
        // start it goes to the end of the previous visible item; on the first item it stays.
        if (pos.col > 0) {
            --pos.col;
        } else if (pos.displayLine > 0) {
            --pos.displayLine;
            pos.col = LineLength(item, pos.displayLine);
        } else if (CTreeNode* prev = index.Prev(item); prev != nullptr) {
            m_caret = ItemEnd(prev);
        }
        return true;
    case kv_nav::kRight:
        if (pos.col < LineLength(item, pos.displayLine)) {
            ++pos.col;
        } else if (pos.displayLine + 1 < LineCountOf(item)) {
            pos = {0, pos.displayLine + 1};
        } else if (CTreeNode* next = index.Next(item); next != nullptr) {
            m_caret = ItemStart(next);
        }
        return true;
    case kv_nav::kUp:
        // The column is kept where it fits and is otherwise cut to the line length. For example,
        // column 12 moving onto a 5-byte line becomes 5. No wanted column is remembered, so
        // passing a short line loses the column.
        if (pos.displayLine > 0) {
            --pos.displayLine;
            pos.col = std::min(pos.col, LineLength(item, pos.displayLine));
        } else if (CTreeNode* prev = index.Prev(item); prev != nullptr) {
            const int32_t last = LineCountOf(prev) - 1;
            m_caret = {prev, {std::min(pos.col, LineLength(prev, last)), last}};
        }
        return true;
    case kv_nav::kDown:
        if (pos.displayLine + 1 < LineCountOf(item)) {
            ++pos.displayLine;
            pos.col = std::min(pos.col, LineLength(item, pos.displayLine));
        } else if (CTreeNode* next = index.Next(item); next != nullptr) {
            m_caret = {next, {std::min(pos.col, LineLength(next, 0)), 0}};
        }
        return true;
    case kv_nav::kWordLeft:
        m_caret = WordLeftOf(m_caret);
        return true;
    case kv_nav::kWordRight:
        m_caret = WordRightOf(m_caret);
        return true;
    case kv_nav::kHome:
        // Home and End work on the display line, not the paragraph.
        pos.col = 0;
        return true;
    case kv_nav::kEnd:
        pos.col = LineLength(item, pos.displayLine);
        return true;
    case kv_nav::kTop:
        // Navigate has checked that the caret's item is in the index, so First and Last are not
        // null here.
        m_caret = ItemStart(index.First());
        return true;
    case kv_nav::kBottom: {
        m_caret = ItemEnd(index.Last());
        // The last page: the last line at the bottom of the view.
        view.top = scrollable ? m_layout.Step({m_caret.item, m_caret.pos.displayLine}, -(rows - 1))
                              : m_layout.LineToPos(0);
        return true;
    }
    case kv_nav::kPageUp:
        // The caret goes to the start of the new top line, even when the view cannot scroll.
        if (scrollable)
            view.top = m_layout.Step(view.top, -rows);
        m_caret = {view.top.item, {0, view.top.line}};
        return true;
    case kv_nav::kPageDown: {
        // The caret keeps its row in the view, at the end of that line.
        const int64_t row =
            std::clamp<int64_t>(LineOf(m_caret) - m_layout.PosToLine(view.top), 0, rows - 1);
        if (scrollable)
            view.top = m_layout.Step(view.top, rows);
        const TLinePos line = m_layout.Step(view.top, row);
        m_caret = {line.item, {LineLength(line.item, line.line), line.line}};
        return true;
    }
    default:
        return false;
    }
}

// Works on the text position, so a word broken across wrapped display lines is found whole. On an
// item with no text lines, pos comes back as it is.
TEditPos CCaretModel::WordStart(const TEditPos& pos) const {
    if (pos.item == nullptr || pos.item->GetItem().Text().GetLineCount() == 0)
        return pos;
    TextPos at = ToTextPos(pos);
    const CTextCtrl& text = pos.item->GetItem().Text();
    const char* bytes = text.GetLine(at.line)->GetData();
    while (at.col > 0 && IsWordByte(bytes[at.col - 1]))
        --at.col;
    return ToEditPos(pos.item, at);
}

// Stops at the first non-word byte or the paragraph's end; a position before a non-word byte stays
// where it is.
TEditPos CCaretModel::WordEnd(const TEditPos& pos) const {
    if (pos.item == nullptr || pos.item->GetItem().Text().GetLineCount() == 0)
        return pos;
    TextPos at = ToTextPos(pos);
    const CTextCtrl& text = pos.item->GetItem().Text();
    const char* bytes = text.GetLine(at.line)->GetData();
    const int32_t length = text.GetLineLength(at.line);
    while (at.col < length && IsWordByte(bytes[at.col]))
        ++at.col;
    return ToEditPos(pos.item, at);
}

// First, a move from a paragraph's start steps to the previous paragraph's end or the previous
// visible item's end. It then skips blanks, then one run of word bytes or of other non-blank
// bytes. From "foo, |bar" this gives "foo|, bar".
TEditPos CCaretModel::WordLeftOf(const TEditPos& pos) const {
    CTreeNode* item = pos.item;
    if (item->GetItem().Text().GetLineCount() == 0)
        return pos;
    TextPos at = ToTextPos(pos);
    if (at.col == 0) {
        if (at.line > 0) {
            --at.line;
            at.col = item->GetItem().Text().GetLineLength(at.line);
        } else {
            item = m_layout.Index().Prev(item);
            if (item == nullptr)
                return pos;
            // A previous item with no text has only its start to land on.
            if (item->GetItem().Text().GetLineCount() == 0)
                return ItemStart(item);
            at = ToTextPos(ItemEnd(item));
        }
    }
    const char* bytes = item->GetItem().Text().GetLine(at.line)->GetData();
    while (at.col > 0 && IsSpaceByte(bytes[at.col - 1]))
        --at.col;
    if (at.col > 0 && IsWordByte(bytes[at.col - 1])) {
        while (at.col > 0 && IsWordByte(bytes[at.col - 1]))
            --at.col;
    } else {
        while (at.col > 0 && !IsWordByte(bytes[at.col - 1]) && !IsSpaceByte(bytes[at.col - 1]))
            --at.col;
    }
    return ToEditPos(item, at);
}

// Skips one run of word bytes or of other non-blank bytes, then the blanks after it, so the caret
// lands where the next run starts. From "|foo, bar" this gives "foo|, bar", and from there "foo,
// |bar".
TEditPos CCaretModel::WordRightOf(const TEditPos& pos) const {
    CTreeNode* item = pos.item;
    TextPos at = ToTextPos(pos);
    const CTextCtrl& text = item->GetItem().Text();
    if (text.GetLineCount() == 0)
        return pos;
    const int32_t length = text.GetLineLength(at.line);
    // At a paragraph's end the next word start is the next paragraph's start.
    if (at.col >= length) {
        if (at.line + 1 < text.GetLineCount())
            return ToEditPos(item, {0, at.line + 1});
        CTreeNode* next = m_layout.Index().Next(item);
        return next != nullptr ? ItemStart(next) : pos;
    }
    const char* bytes = text.GetLine(at.line)->GetData();
    if (IsWordByte(bytes[at.col])) {
        while (at.col < length && IsWordByte(bytes[at.col]))
            ++at.col;
    } else {
        while (at.col < length && !IsWordByte(bytes[at.col]) && !IsSpaceByte(bytes[at.col]))
            ++at.col;
    }
    while (at.col < length && IsSpaceByte(bytes[at.col]))
        ++at.col;
    return ToEditPos(item, at);
}
