#pragma once

#include "EditPos.h"
#include "OutlineLayout.h"
#include "OutlineMan.h"

#include <cstdint>
#include <string>

// What part of the outline a view shows: the display line at its top and
// how many whole display lines fit. Navigation may move `top` (Page Up,
// Page Down, Ctrl+Up, Ctrl+Down, Ctrl+End).
struct TViewport {
    TLinePos top;
    int rows = 1;
    // The view's height in pixels, when it shows a partly visible line below
    // the whole rows; 0 means rows x the line height.
    int32_t height = 0;
};

// After a command: what the view must bring into sight, if anything.
enum class ERevealWhat { kNothing, kCaret, kSelectionStart, kSelectionEnd };

// The caret and the selection of one outline view, over its layout. No
// widgets: the view turns keys and mouse events into these calls, paints the
// selection and the caret from them and scrolls as told.
//
// A selection lies inside one item's text (single-item) or covers whole
// items (multi-item: start {0, 0, first item}, end at the end of the last
// item's last display line). Start is never after end. The selected items of
// a multi-item selection are listed only when asked for (SelectedItems);
// order tests go through the layout index, so extending a selection over k
// items costs O(k) in all, not O(k^2).
class CCaretModel {
public:
    explicit CCaretModel(COutlineLayout& layout);

    COutlineLayout& Layout() const { return m_layout; }

    // Positions. Setters take positions as they are (the caller keeps them
    // on visible items); SelectRange normalises.
    const TEditPos& Caret() const { return m_caret; }
    const TEditPos& Anchor() const { return m_anchor; }
    const TEditPos& SelectionStart() const { return m_start; }
    const TEditPos& SelectionEnd() const { return m_end; }
    void SetCaret(const TEditPos& caret) { m_caret = caret; }
    void SetAnchor(const TEditPos& anchor) { m_anchor = anchor; }

    // start = a, end = b, then normalised.
    void SelectRange(const TEditPos& a, const TEditPos& b);
    void SelectFromAnchor() { SelectRange(m_anchor, m_caret); }
    // Empty selection at the caret; anchor = caret.
    void CollapseToCaret();
    bool HasSelection() const { return !(m_start == m_end); }
    bool IsMultiItem() const { return m_start.item != m_end.item; }
    // The items of a multi-item selection in tree pre-order from the first to
    // the last, with the items inside collapsed parents between them; empty
    // for a single-item selection. Built on each call: O(items).
    COutlineMan::NodeList SelectedItems() const;

    // The caret must not be shown (a selection, a menu, a drag).
    bool CaretHidden() const { return m_caretHidden; }
    void SetCaretHidden(bool hidden) { m_caretHidden = hidden; }

    // Runs a navigation command (kv_nav ids, Shift forms included) or Select
    // All. False when the id is none of them or the command is disabled.
    // `view` is the view's viewport, moved when the command scrolls;
    // `reveal` tells what the view must scroll into sight afterwards.
    bool Navigate(int command, TViewport& view, ERevealWhat& reveal);
    // Select All: the caret item's whole text; refused (false) while a
    // multi-item selection exists.
    bool SelectAll();

    // Word rules within the paragraph: over letters, digits and '_'.
    TEditPos WordStart(const TEditPos& pos) const;
    TEditPos WordEnd(const TEditPos& pos) const;

    // The position nearest a point: x in layout coordinates, y in pixels
    // below the row of `view.top`. Below the last line: the last display
    // line shown at the bottom (a partly shown line counts), column from x.
    TEditPos PointToPos(const TViewport& view, int32_t x, int32_t y);

    // The text of a single-item selection, Windows-1252, paragraphs joined by
    // CR LF; "" otherwise.
    std::string SelectedText() const;

    // The status-bar place: the caret's absolute display line + 1 over the
    // visible items, and its column + 1. Through the layout index: no walk
    // from the top.
    int64_t StatusLine() const;
    int32_t StatusColumn() const { return m_caret.pos.col + 1; }

    // Before a change that rewraps items: caret, anchor, start and end kept
    // as text positions; after it, turned back into display positions (and
    // pulled into range). Start and end are kept only when not equal.
    void SavePositions();
    void RestorePositions();

    // An item is about to leave the index (deleted, collapsed away): every
    // position on it or inside its subtree moves to the end of the nearest
    // visible item before it, else the start of the first one after it, and
    // the selection collapses at the caret.
    void OnItemRemoving(CTreeNode* item);

    // Where a position on an item about to leave the view goes: the end of
    // the nearest shown item before it, else the start of the first shown
    // item after its subtree; {} when no other item is shown.
    TEditPos OffSubtree(CTreeNode* item) const;

    // Mouse selection. The view keeps the mouse capture, the auto-scroll
    // timer (300 ms while Selecting()) and the cursor; these keep the rules.
    enum class EMouseDown { kSelecting, kInSelection };
    // The left button on text (hit test code 2) at `hit`. A click inside the
    // selected text of a single-item selection is only remembered
    // (kInSelection: a drag may start from it); otherwise the caret goes
    // there, the anchor too without Shift, and with Ctrl the word around it
    // is selected (word mode). The caret is hidden.
    EMouseDown MouseDown(const TEditPos& hit, bool inText, bool shift, bool ctrl);
    // A click that hit no text (and that the view did not use otherwise):
    // caret and anchor at `pos` (PointToPos), no selection.
    void ClickElsewhere(const TEditPos& pos);
    // The mouse moved to `pos` (the hit position or PointToPos) with the
    // button held: word mode ends and the selection runs anchor .. caret.
    // A remembered click in the selection is forgotten. False when no mouse
    // selection is running.
    bool MouseMove(const TEditPos& pos);
    // The button went up. Word mode selects the word around the caret; a
    // remembered click in the selection puts caret and anchor at the click
    // and empties the selection. The caret shows when nothing is selected.
    void MouseUp();
    // A double click on text (not while selecting): the word around `hit`,
    // word mode on, caret hidden.
    void DoubleClick(const TEditPos& hit);
    // The auto-scroll tick with the mouse at (x, y) relative to the view:
    // above it, one line up and the selection extended to the top line at
    // x; below `view`'s height, one line down and extended to the last line
    // shown at x. False (nothing done) while the mouse is inside the view or
    // no mouse selection is running.
    bool AutoScroll(TViewport& view, int32_t x, int32_t y);
    // Focus lost or the capture broken: the mouse selection ends as it stands.
    void EndMouse();
    bool Selecting() const { return m_selecting; }
    bool WordMode() const { return m_wordMode; }
    bool ClickInSelection() const { return m_clickInSelection; }

    // The display line of a position (the item's first line + displayLine).
    int64_t LineOf(const TEditPos& pos) const;
    // The start of the item's text, and the end of its last display line.
    TEditPos ItemStart(CTreeNode* item) const;
    TEditPos ItemEnd(CTreeNode* item) const;

    // The position pulled onto its item's current display lines (the item
    // wrapped first); unchanged for a null item.
    TEditPos Clamp(TEditPos pos) const;
    // Display order of two positions: negative, 0 or positive.
    int ComparePos(const TEditPos& a, const TEditPos& b) const;

private:
    void Normalise();
    int32_t LineCountOf(CTreeNode* item) const;
    int32_t LineLength(CTreeNode* item, int32_t displayLine) const;
    bool InSubtree(const CTreeNode* node, const CTreeNode* root) const;
    // One movement of the caret for a base command id (no Shift form);
    // false when the id moves nothing.
    bool Move(int command, TViewport& view);
    TEditPos WordLeftOf(const TEditPos& pos) const;
    TEditPos WordRightOf(const TEditPos& pos) const;
    TEditPos ToEditPos(CTreeNode* item, TextPos text) const;
    TextPos ToTextPos(const TEditPos& pos) const;

    struct TSaved {
        CTreeNode* item = nullptr;
        TextPos text;
    };

    COutlineLayout& m_layout;
    TEditPos m_caret;
    TEditPos m_anchor;
    TEditPos m_start;
    TEditPos m_end;
    bool m_caretHidden = false;
    TSaved m_savedCaret, m_savedAnchor, m_savedStart, m_savedEnd;
    bool m_savedSelection = false;
    // Mouse state.
    bool m_selecting = false;
    bool m_wordMode = false;
    bool m_clickInSelection = false;
    TEditPos m_click;
};
