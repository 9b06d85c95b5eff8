// Typing, line breaks and deletion; the helpers every command shares.
#include "OutlineEditor.h"

#include "OutlineEditorGroup.h"

#include "kv_fileio/CodePage.h"

#include <algorithm>

namespace {
// Letters (Windows-1252 ones included), digits and '_': the bytes a word is
// made of.
bool IsWordByte(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return true;
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}
} // namespace

// Only references are held, so the manager, caret model and host must outlive the editor.
COutlineEditor::COutlineEditor(COutlineMan& outline, CCaretModel& caret, IEditHost& host)
    : m_outline(outline), m_caret(caret), m_host(host) {}

// ---- helpers -------------------------------------------------------------

CTreeNode* COutlineEditor::CaretItem() const {
    // Null when there is no caret item, no undo history, the node has left the tree, or the
    // layout's index does not hold it (not shown); every command treats null as nothing to do.
    CTreeNode* item = m_caret.Caret().item;
    if (item == nullptr || m_outline.GetUndo() == nullptr || !m_outline.GetTree().IsInTree(item))
        return nullptr;
    return m_caret.Layout().Index().Contains(item) ? item : nullptr;
}

CTreeNode* COutlineEditor::TargetItem() const {
    // The menu item is checked against the tree because the node may have been removed since the
    // menu opened.
    if (m_menuItem != nullptr && m_outline.GetTree().IsInTree(m_menuItem))
        return m_menuItem;
    return CaretItem();
}

bool COutlineEditor::Editable() const {
    return CaretItem() != nullptr;
}

// Display positions count wrapped lines, so the item is wrapped first; an invalid display position
// falls back to the end of the text rather than failing.
TextPos COutlineEditor::TextOf(const TEditPos& pos) const {
    if (pos.item == nullptr)
        return {};
    m_caret.Layout().EnsureWrapped(pos.item);
    const CTextCtrl& text = pos.item->GetItem().Text();
    if (!text.IsValidDisplayPos(pos.pos))
        return TextEnd(pos.item);
    return text.DisplayToText(pos.pos);
}

// An invalid text position is clamped to the end of the item's text before it is converted to a
// display position.
TEditPos COutlineEditor::EditOf(CTreeNode* item, TextPos pos) const {
    m_caret.Layout().EnsureWrapped(item);
    const CTextCtrl& text = item->GetItem().Text();
    if (!text.IsValidTextPos(pos))
        pos = TextEnd(item);
    return TEditPos{item, text.TextToDisplay(pos)};
}

// The last line's length and index: for text of three lines whose last has 5 bytes, the result is
// {5, 2}. It assumes the text has at least one line.
TextPos COutlineEditor::TextEnd(CTreeNode* item) {
    const CTextCtrl& text = item->GetItem().Text();
    const int32_t last = text.GetLineCount() - 1;
    return TextPos{text.GetLineLength(last), last};
}

void COutlineEditor::PlaceCaret(CTreeNode* item, TextPos pos) {
    if (item == nullptr)
        return;
    // The caret is set first, then the anchor collapses onto it, so no selection is left over.
    m_caret.SetCaret(EditOf(item, pos));
    m_caret.CollapseToCaret();
    m_caret.SetCaretHidden(false);
}

void COutlineEditor::EnsureCaretShown() {
    CTreeNode* item = m_caret.Caret().item;
    // Nothing to do without a history, or while the caret's item is still in the display index.
    if (m_outline.GetUndo() == nullptr ||
        (item != nullptr && m_caret.Layout().Index().Contains(item)))
        return;
    // Automatic checking with checked items hidden can hide the caret's
    // item (or a parent of it) after the command placed the caret.
    COutlineWalker& walker = m_outline.GetWalker();
    // NearestVisibleBefore is only asked about a node that is still in the tree.
    CTreeNode* before = item != nullptr && m_outline.GetTree().IsInTree(item)
                            ? walker.NearestVisibleBefore(item)
                            : nullptr;
    if (before != nullptr) {
        PlaceCaretAtEnd(before);
    } else if (CTreeNode* first = walker.FirstVisible()) {
        PlaceCaret(first, TextPos{});
    } else if (CTreeNode* fresh = m_outline.EnsureItem(nullptr)) {
        m_host.ItemChanged(fresh);
        PlaceCaret(fresh, TextPos{});
    }
}

void COutlineEditor::PlaceCaretAtEnd(CTreeNode* item) {
    if (item != nullptr)
        PlaceCaret(item, TextEnd(item));
}

void COutlineEditor::PlaceCaretAfterRemoval(CTreeNode* before) {
    COutlineWalker& walker = m_outline.GetWalker();
    // `before` was computed before the change and may itself have become hidden since, so its
    // visibility is checked again.
    if (before != nullptr && walker.IsVisible(before)) {
        PlaceCaretAtEnd(before);
        return;
    }
    if (CTreeNode* first = walker.FirstVisible()) {
        PlaceCaret(first, TextPos{});
        return;
    }
    // No item is left to show: an empty one, recorded in the open group so
    // that undo takes it away with the deletion it follows.
    CTreeNode* fresh = m_outline.CreateItem(nullptr);
    if (fresh == nullptr)
        return;
    m_host.ItemChanged(fresh);
    PlaceCaret(fresh, TextPos{});
}

bool COutlineEditor::ConfirmMultiItem() {
    return !m_caret.IsMultiItem() || m_host.ConfirmDeleteSelectedItems();
}

void COutlineEditor::DeleteSelectedItems() {
    const COutlineMan::NodeList items = m_caret.SelectedItems();
    if (items.empty())
        return;
    // The caret goes where the items were: the end of the item shown just
    // before them.
    CTreeNode* before = m_outline.GetWalker().NearestVisibleBefore(items.front());
    // The number of records the open group held before the deletion, so the loop below looks only
    // at the records DeleteRange added.
    const CUndoGroup* group = m_outline.GetUndo()->GetUndoGroup();
    const int recorded = group != nullptr ? group->GetSize() : 0;
    m_outline.DeleteRange(items);
    // Children of the deleted items that were not selected stay and move
    // under an item before them (a move record each). That item is expanded
    // to show them, or collapsed when they were hidden, which shows or hides
    // its other children without a notification: the layout takes the
    // subtrees they went into again.
    std::vector<CTreeNode*> tops;
    // The group is read again after the deletion; when there is none, no records are examined.
    group = m_outline.GetUndo()->GetUndoGroup();
    for (int i = recorded; group != nullptr && i < group->GetSize(); ++i) {
        const auto* record = dynamic_cast<const CUndoOutline*>(group->GetAt(i));
        if (record == nullptr || record->m_kind != kUndoMove || record->m_node == nullptr)
            continue;
        CTreeNode* top = record->m_node;
        // A moved node that now has no parent is skipped.
        if (top->GetParentLink() == nullptr || m_outline.GetTree().GetParent(top) == nullptr)
            continue; // at the top level: its own insertion told the layout
        // Climbs to the top-level ancestor, so several moves inside one subtree ask for one
        // relayout.
        while (m_outline.GetTree().GetParent(top) != nullptr)
            top = m_outline.GetTree().GetParent(top);
        if (std::find(tops.begin(), tops.end(), top) == tops.end())
            tops.push_back(top);
    }
    // One affected subtree is relaid alone. For example, two children moved under items of the
    // same top-level subtree yield one ItemChanged. Subtrees under different top-level items relay
    // the whole outline.
    if (tops.size() == 1)
        m_host.ItemChanged(tops.front());
    else if (tops.size() > 1)
        m_host.OutlineChanged();
    PlaceCaretAfterRemoval(before);
}

bool COutlineEditor::DeleteAnySelection() {
    // The result tells Delete and Backspace whether the keystroke was used up by the selection.
    if (!m_caret.HasSelection())
        return false;
    if (m_caret.IsMultiItem())
        DeleteSelectedItems();
    else
        DeleteSelection();
    return true;
}

void COutlineEditor::DeleteSelection() {
    if (!m_caret.HasSelection() || m_caret.IsMultiItem())
        return;
    CTreeNode* item = m_caret.SelectionStart().item;
    const TextPos from = TextOf(m_caret.SelectionStart());
    const TextPos to = TextOf(m_caret.SelectionEnd());
    // An empty range is not sent to the manager, but the caret is still placed at its start.
    if (!(from == to))
        m_outline.DeleteText(item, from, to);
    PlaceCaret(item, from);
}

// ---- typing --------------------------------------------------------------

void COutlineEditor::Type(std::string_view cp1252) {
    if (!Editable() || !m_host.CanEdit())
        return;
    for (const char byte : cp1252) {
        // Control bytes (tab and line breaks included) are dropped; they arrive as commands
        // instead.
        if (static_cast<unsigned char>(byte) < 32)
            continue;
        // A No to replacing a multi-item selection stops this byte and every byte after it.
        if (!ConfirmMultiItem())
            return;
        TypeByte(byte);
    }
    EnsureCaretShown();
}

void COutlineEditor::TypeUnicode(const std::u16string& text) {
    size_t unmappable = 0;
    const std::string bytes = kv_gen::Utf16ToCp1252(text, &unmappable);
    // A single unmappable character refuses the whole text. An input method committing three
    // characters with one unmappable types none of them.
    if (unmappable != 0) {
        m_host.Refused();
        return;
    }
    Type(bytes);
}

void COutlineEditor::TypeByte(char byte) {
    // A space begins a new undo step, so that each word is one.
    CGroup group(*this, kOpTyping, byte != ' ');
    DeleteAnySelection();
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    TextPos pos = TextOf(m_caret.Caret());
    if (m_overwrite) {
        // A line break is never overwritten.
        const CTextCtrl& text = item->GetItem().Text();
        // At the end of a line the byte is inserted instead, so overwriting never swallows the
        // line break.
        if (pos.col < text.GetLineLength(pos.line))
            m_outline.DeleteText(item, pos, TextPos{pos.col + 1, pos.line});
    }
    bool ok = false;
    // InsertText returns the position after the inserted byte, which is where the caret goes.
    pos = m_outline.InsertText(item, pos, std::string_view(&byte, 1), ok);
    // The group is closed before the caret moves, so the manager's after-change step and the
    // modified mark come first.
    group.End();
    PlaceCaret(item, pos);
}

void COutlineEditor::InsertAtCaret(int type, bool merge, std::string_view text) {
    CGroup group(*this, type, merge);
    DeleteAnySelection();
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    bool ok = false;
    const TextPos pos = m_outline.InsertText(item, TextOf(m_caret.Caret()), text, ok);
    group.End();
    PlaceCaret(item, pos);
}

bool COutlineEditor::InsertString(int type, std::string_view cp1252) {
    // Only the date and time group types are taken. A multi-item selection is refused here rather
    // than confirmed.
    if ((type != kOpInsertDate && type != kOpInsertTime) || !Editable() || m_caret.IsMultiItem() ||
        !m_host.CanEdit())
        return false;
    // merge is false, so each insertion is an undo step of its own.
    InsertAtCaret(type, false, cp1252);
    EnsureCaretShown();
    return true;
}

// ---- line breaks -----------------------------------------------------------

void COutlineEditor::OverwriteLineStep() {
    // As Down, then column 0: the next display line of the item, else the
    // first line of the next item shown.
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    COutlineLayout& layout = m_caret.Layout();
    const int32_t line = m_caret.Caret().pos.displayLine;
    if (line + 1 < layout.EnsureWrapped(item)) {
        m_caret.SetCaret(TEditPos{item, DisplayPos{0, line + 1}});
    } else if (CTreeNode* next = layout.Index().Next(item)) {
        layout.EnsureWrapped(next);
        m_caret.SetCaret(TEditPos{next, DisplayPos{}});
    }
    m_caret.CollapseToCaret();
}

void COutlineEditor::SplitItem() {
    CGroup group(*this, kOpTyping, false);
    DeleteAnySelection();
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    const TextPos pos = TextOf(m_caret.Caret());
    const TextPos end = TextEnd(item);
    // The rest of the text is copied before it is deleted, so it can be moved to the new item or
    // put back.
    const kv_gen::_String rest = m_outline.GetTextRange(item, pos, end);
    if (!(pos == end))
        m_outline.DeleteText(item, pos, end);
    // CreateItem(item) places the new item after the split one.
    CTreeNode* fresh = m_outline.CreateItem(item);
    if (fresh == nullptr) {
        // No record for a new item: the text goes back where it was.
        bool ok = false;
        m_outline.InsertText(item, pos, rest, ok);
        group.End();
        PlaceCaret(item, pos);
        return;
    }
    // The layout learns of the new node before the text inserted into it is announced. For
    // example, "abc|def" leaves "abc" here and "def" in the new item, with the caret at the new
    // item's start.
    m_host.ItemChanged(fresh);
    if (!rest.empty()) {
        bool ok = false;
        m_outline.InsertText(fresh, TextPos{}, rest, ok);
    }
    group.End();
    PlaceCaret(fresh, TextPos{});
}

// ---- deletion --------------------------------------------------------------

void COutlineEditor::DeleteForward() {
    CGroup group(*this, kOpDelete, false);
    if (DeleteAnySelection())
        return;
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    const TextPos pos = TextOf(m_caret.Caret());
    const CTextCtrl& text = item->GetItem().Text();
    // At the end of the item's text nothing happens: Delete never joins items.
    if (pos.col < text.GetLineLength(pos.line))
        m_outline.DeleteText(item, pos, TextPos{pos.col + 1, pos.line});
    else if (pos.line + 1 < text.GetLineCount())
        m_outline.DeleteText(item, pos, TextPos{0, pos.line + 1});
    else
        return;
    group.End();
    PlaceCaret(item, pos);
}

void COutlineEditor::DeleteBack() {
    CGroup group(*this, kOpBackspace, false);
    if (DeleteAnySelection())
        return;
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    const TextPos pos = TextOf(m_caret.Caret());
    if (pos.col > 0 || pos.line > 0) {
        const CTextCtrl& text = item->GetItem().Text();
        // At column 0 of a later line, the line break is deleted. With a first line of "ab" and
        // the caret at {0, 1}, `from` is {2, 0}.
        const TextPos from = pos.col > 0 ? TextPos{pos.col - 1, pos.line}
                                         : TextPos{text.GetLineLength(pos.line - 1), pos.line - 1};
        m_outline.DeleteText(item, from, pos);
        group.End();
        PlaceCaret(item, from);
        return;
    }
    if (item->GetFirstChild() != nullptr) {
        // The group is closed before the message box, and nothing has changed.
        group.End();
        m_host.ReportCannotJoin();
        return;
    }
    // At the start of a childless item, it is joined to the previous shown item inside the
    // still-open Backspace group.
    JoinWithPrevious(item);
}

void COutlineEditor::JoinWithPrevious(CTreeNode* item) {
    CTreeNode* previous = m_outline.GetWalker().PrevVisible(item);
    if (previous == nullptr)
        return;
    // The previous item's end is taken before the join, since the joined text begins there.
    const TextPos end = TextEnd(previous);
    if (m_outline.JoinWithPrevious(item, previous))
        PlaceCaret(previous, end);
}

void COutlineEditor::DeleteWordBack() {
    // The confirmation was already asked by the caller; the items go in a group of their own.
    if (m_caret.IsMultiItem()) {
        CGroup group(*this, kOpBackspace, false);
        DeleteSelectedItems();
        return;
    }
    if (m_caret.HasSelection()) {
        CGroup group(*this, kOpBackspace, false);
        // The selection is deleted in its own group, and the caret then continues to the word
        // before the selection's start.
        DeleteSelection();
    }
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return;
    // The previous word start within the item (as Ctrl+Shift+Left); at the
    // item's start that would leave it, and Backspace alone runs (a join).
    const TextPos pos = TextOf(m_caret.Caret());
    const CTextCtrl& text = item->GetItem().Text();
    TextPos at = pos;
    // From column 0 the scan starts at the end of the previous line, so the line break is part of
    // the deletion.
    if (at.col == 0 && at.line > 0)
        at = TextPos{text.GetLineLength(at.line - 1), at.line - 1};
    const char* bytes = text.GetLine(at.line)->GetData();
    auto byteAt = [&](int32_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Trailing spaces are skipped first. Then either a run of word bytes or a run of other
    // non-space bytes is taken. With "foo bar  " and the caret at column 9, the scan skips to 7,
    // then to 4, so "bar  " is selected.
    while (at.col > 0 && byteAt(at.col - 1) == ' ')
        --at.col;
    if (at.col > 0 && IsWordByte(byteAt(at.col - 1))) {
        while (at.col > 0 && IsWordByte(byteAt(at.col - 1)))
            --at.col;
    } else {
        while (at.col > 0 && !IsWordByte(byteAt(at.col - 1)) && byteAt(at.col - 1) != ' ')
            --at.col;
    }
    // When nothing was skipped (caret at the item's start), no selection is made and DeleteBack
    // does a plain backspace, which may join items.
    if (!(at == pos))
        m_caret.SelectRange(EditOf(item, at), m_caret.Caret());
    // DeleteBack deletes the range selected above as a selection, in one Backspace group.
    DeleteBack();
}

// ---- commands --------------------------------------------------------------

bool COutlineEditor::OnCommand(int command) {
    const bool done = RunCommand(command);
    // The menu item is cleared after every command, whether it ran, was refused or was unknown, so
    // a stale node pointer is never reused.
    m_menuItem = nullptr;
    EnsureCaretShown();
    return done;
}

bool COutlineEditor::RunCommand(int command) {
    if (!IsEnabled(command))
        return false;
    // These commands leave the outline's content alone and so run without asking CanEdit.
    switch (command) {
    case kv_edit::kOverwrite:
        ToggleOverwrite();
        return true;
    case kv_edit::kCopy:
        return Copy();
    case kv_edit::kCopyItem:
        return CopyItem();
    case kv_edit::kExpand:
        return SetExpanded(CaretItem(), true);
    case kv_edit::kCollapse:
        return SetExpanded(CaretItem(), false);
    default:
        break;
    }
    // Everything below changes the outline.
    if (!m_host.CanEdit())
        return true;
    switch (command) {
    case kv_edit::kLineBreak:
        // In overwrite mode, Shift+Enter moves the caret instead of inserting "\r\n".
        if (m_overwrite)
            OverwriteLineStep();
        else if (ConfirmMultiItem())
            InsertAtCaret(kOpTyping, false, "\r\n");
        return true;
    case kv_edit::kInsertTab:
        // In overwrite mode, Ctrl+Tab does nothing but is still reported as handled.
        if (!m_overwrite && ConfirmMultiItem())
            InsertAtCaret(kOpTyping, false, "\t");
        return true;
    case kv_edit::kDelete:
        if (ConfirmMultiItem())
            DeleteForward();
        return true;
    case kv_edit::kBackspace:
        if (ConfirmMultiItem())
            DeleteBack();
        return true;
    case kv_edit::kDeleteWordBack:
        if (ConfirmMultiItem())
            DeleteWordBack();
        return true;
    case kv_edit::kNewItem:
        return NewItem();
    case kv_edit::kDuplicateItem:
        return DuplicateItem();
    case kv_edit::kDeleteItem:
        return DeleteItem(CaretItem(), kOpDeleteNode);
    case kv_edit::kMoveLeft:
    case kv_edit::kMoveRight:
    case kv_edit::kTabIndent:
    case kv_edit::kMoveUp:
    case kv_edit::kMoveDown:
        return MoveItem(command);
    case kv_edit::kUndo:
        return UndoRedo(true);
    case kv_edit::kRedo:
        return UndoRedo(false);
    case kv_edit::kCut:
        return Cut();
    case kv_edit::kPaste:
        return Paste();
    case kv_edit::kCutItem:
        return CutItem();
    case kv_edit::kPasteItem:
        return PasteItem();
    default:
        return false;
    }
}

bool COutlineEditor::Enter() {
    if (!Editable() || !m_host.CanEdit())
        return false;
    // Unlike the commands, Enter answers false when the user declines to replace a multi-item
    // selection.
    if (m_overwrite)
        OverwriteLineStep();
    else if (ConfirmMultiItem())
        SplitItem();
    else
        return false;
    EnsureCaretShown();
    return true;
}
