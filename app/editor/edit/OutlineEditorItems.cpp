// The item commands, expanding and collapsing, checkbox and bullet clicks,
// undo and redo, and what is enabled when.
#include "OutlineEditor.h"

#include "OutlineEditorGroup.h"
#include "ProgramStrings.h"

#include <algorithm>

namespace {
// Walks parent links upward from node. It returns true when node is root itself or lies below it,
// and false for a null node.
bool Inside(const CTreeNode* node, const CTreeNode* root) {
    for (; node != nullptr; node = node->GetParentLink())
        if (node == root)
            return true;
    return false;
}

// The highest collapsed ancestor of `node` (or of `node` itself when
// `self`): what expanding the chain above the node would show.
CTreeNode* TopCollapsed(CTreeNode* node, bool self) {
    // The walk stops before the node with no parent, so the root's own state never counts. Because
    // the last hit wins, the highest collapsed node is returned. For a chain A (collapsed), B
    // (collapsed), C, TopCollapsed(C, false) gives A, and it gives null when every ancestor is
    // expanded.
    CTreeNode* top = nullptr;
    for (CTreeNode* n = self ? node : (node != nullptr ? node->GetParentLink() : nullptr);
         n != nullptr && n->GetParentLink() != nullptr; n = n->GetParentLink())
        if (!n->GetItem().m_expanded)
            top = n;
    return top;
}
} // namespace

// The new item is created relative to the caret item. The group ends before the caret moves, so
// the caret lands on an item the after-change update has already handled.
bool COutlineEditor::NewItem() {
    CTreeNode* item = CaretItem();
    m_caret.CollapseToCaret();
    CGroup group(*this, kOpCreateNode, false);
    CTreeNode* fresh = m_outline.CreateItem(item);
    if (fresh == nullptr)
        return false;
    m_outline.ExpandAncestors(fresh);
    m_host.ItemChanged(fresh);
    group.End();
    PlaceCaret(fresh, TextPos{});
    return true;
}

// The caret returns to the original item at its saved text position, not to the copy.
bool COutlineEditor::DuplicateItem() {
    CTreeNode* item = CaretItem();
    const TextPos pos = TextOf(m_caret.Caret());
    CGroup group(*this, kOpDuplicate, false);
    CTreeNode* copy = m_outline.Duplicate(item);
    if (copy == nullptr)
        return false;
    m_host.ItemChanged(copy);
    group.End();
    PlaceCaret(item, pos);
    return true;
}

// Both the caret test and the nearest visible item before the target are taken before deleting,
// because the deleted item's place in the display is gone afterwards. The caller chooses the
// group's action code, so cuts and deletes undo under their own names.
bool COutlineEditor::DeleteItem(CTreeNode* item, int groupType) {
    if (item == nullptr)
        return false;
    const bool caretGoes = Inside(m_caret.Caret().item, item);
    CTreeNode* before = m_outline.GetWalker().NearestVisibleBefore(item);
    CGroup group(*this, groupType, false);
    m_outline.DeleteItem(item);
    // The caret moves only when it was inside the deleted branch; otherwise it stays where it was,
    // without a selection.
    if (caretGoes)
        PlaceCaretAfterRemoval(before);
    else
        m_caret.CollapseToCaret();
    return true;
}

// The caret position is saved first. Each case tests its Can function before opening a group, so a
// refused move records nothing. The group lives in the case's block and ends at break, before the
// caret is placed back.
bool COutlineEditor::MoveItem(int command) {
    CTreeNode* item = CaretItem();
    if (item == nullptr)
        return false;
    const TextPos pos = TextOf(m_caret.Caret());
    m_caret.CollapseToCaret();
    switch (command) {
    case kv_edit::kMoveLeft: {
        if (!m_outline.CanOutdent(item))
            return false;
        CGroup group(*this, kOpOutdent, false);
        m_outline.Outdent(item);
        m_outline.ExpandAncestors(item);
        m_host.ItemChanged(item);
        break;
    }
    case kv_edit::kMoveRight:
    case kv_edit::kTabIndent: {
        if (!m_outline.CanIndent(item))
            return false;
        // Under an expanded parent the item keeps its place in the display
        // and only its level changes; a collapsed one shows its children now.
        const CTreeNode* parent = m_outline.GetWalker().PrevVisibleSibling(item);
        const bool shown = parent->GetItem().m_expanded;
        CGroup group(*this, kOpIndent, false);
        m_outline.Indent(item);
        m_outline.ExpandAncestors(item);
        // When the new parent is collapsed, expanding it reveals its other children too, so the
        // parent is reported instead of the item alone.
        m_host.ItemChanged(shown ? item : m_outline.GetTree().GetParent(item));
        break;
    }
    case kv_edit::kMoveUp: {
        if (!m_outline.CanMoveUp(item))
            return false;
        CGroup group(*this, kOpMoveUp, false);
        m_outline.MoveUp(item);
        m_host.ItemChanged(item);
        break;
    }
    case kv_edit::kMoveDown: {
        if (!m_outline.CanMoveDown(item))
            return false;
        CGroup group(*this, kOpMoveDown, false);
        m_outline.MoveDown(item);
        m_host.ItemChanged(item);
        break;
    }
    default:
        return false;
    }
    PlaceCaret(item, pos);
    return true;
}

// Expansion state is changed without an undo group. Collapsing an ancestor of the caret item would
// hide the caret, so in that case the caret moves to the start of the collapsed item itself.
bool COutlineEditor::SetExpanded(CTreeNode* item, bool expand) {
    if (item == nullptr)
        return false;
    COutlineWalker& walker = m_outline.GetWalker();
    if (expand ? !walker.CanExpand(item) : !walker.CanCollapse(item))
        return false;
    const bool caretHidden = !expand && Inside(m_caret.Caret().item, item) &&
                             m_caret.Caret().item != item;
    const TextPos pos = caretHidden ? TextPos{} : TextOf(m_caret.Caret());
    CTreeNode* caretItem = caretHidden ? item : m_caret.Caret().item;
    m_outline.SetExpanded(item, expand ? 1 : 0);
    m_host.ItemChanged(item);
    PlaceCaret(caretItem, pos);
    return true;
}

// When an item can both collapse and expand, collapsing wins. The caret always moves to the start
// of the toggled item.
bool COutlineEditor::ToggleExpandAt(CTreeNode* item) {
    if (item == nullptr || !m_outline.GetTree().IsInTree(item))
        return false;
    COutlineWalker& walker = m_outline.GetWalker();
    const bool collapse = walker.CanCollapse(item);
    if (!collapse && !walker.CanExpand(item))
        return false;
    m_outline.SetExpanded(item, collapse ? 0 : 1);
    m_host.ItemChanged(item);
    PlaceCaret(item, TextPos{});
    return true;
}

bool COutlineEditor::ToggleCheckAt(CTreeNode* item) {
    if (item == nullptr || m_outline.GetUndo() == nullptr ||
        !m_outline.GetTree().IsInTree(item) || !m_host.CanEdit())
        return false;
    // Taken before the toggle, because a check can hide the item when checked items are not shown.
    CTreeNode* before = m_outline.GetWalker().NearestVisibleBefore(item);
    CGroup group(*this, kOpCheck, false);
    m_outline.ToggleCheck(item);
    // With checked items hidden the item leaves or joins the display.
    if (m_outline.GetShowChecked() == 0)
        m_host.ItemChanged(item);
    if (m_outline.GetWalker().IsVisible(item)) {
        // The group ends before the caret is placed; the second End below then returns at once
        // with the same result.
        group.End();
        PlaceCaret(item, TextPos{});
    } else {
        // The item left the display, so the caret falls back to the nearest visible item that
        // preceded it.
        PlaceCaretAfterRemoval(before);
    }
    group.End();
    EnsureCaretShown();
    return true;
}

// ---- undo and redo ---------------------------------------------------------

bool COutlineEditor::UndoRedo(bool undo) {
    // An undo history is required, since the pointer is used without a test. An empty group in the
    // chosen direction does nothing.
    CUndoOutlineMan& history = *m_outline.GetUndo();
    CUndoGroup* group = undo ? history.GetUndoGroup() : history.GetRedoGroup();
    if (group == nullptr)
        return false;
    // What the replay changes without announcing it: the items it moves,
    // the ones whose visibility a check changes, and the collapsed parents it
    // expands to show a changed item.
    const bool checksHide = m_outline.GetShowChecked() == 0;
    std::vector<CTreeNode*> resync;
    // Null nodes and repeats are dropped, so the count below reflects distinct display changes.
    auto add = [&](CTreeNode* node) {
        if (node != nullptr && std::find(resync.begin(), resync.end(), node) == resync.end())
            resync.push_back(node);
    };
    for (int i = 0; i < group->GetSize(); ++i) {
        auto* record = dynamic_cast<CUndoOutline*>(group->GetAt(i));
        if (record == nullptr || record->m_node == nullptr)
            continue;
        switch (record->m_kind) {
        case kUndoMove:
            // A moved item may reappear under collapsed ancestors, so both the highest of those
            // and the item itself need redrawing.
            add(TopCollapsed(record->m_node, false));
            add(record->m_node);
            break;
        case kUndoCheck:
            add(TopCollapsed(record->m_node, false));
            if (checksHide)
                add(record->m_node);
            break;
        case kUndoText:
            add(TopCollapsed(record->m_node, false));
            break;
        case kUndoDeleted:
            // A restored item reappears under its parent, so the parent's own collapsed state
            // counts (self is true).
            add(TopCollapsed(static_cast<CUndoDelete*>(record)->m_parent, true));
            break;
        default:
            break;
        }
    }
    m_caret.CollapseToCaret();
    CTreeNode* item = nullptr;
    TextPos pos;
    const bool done = undo ? m_outline.Undo(item, pos) : m_outline.Redo(item, pos);
    // A single affected node is redrawn alone. Several nodes, or automatic checking while checked
    // items are hidden (parents anywhere may change visibility), redraw the whole outline.
    if (resync.size() == 1)
        m_host.ItemChanged(resync.front());
    else if (resync.size() > 1 || (checksHide && m_outline.GetAutoChecking()))
        m_host.OutlineChanged();
    if (done)
        m_host.MarkModified();
    SettleCaret(item, pos);
    return done;
}

// The caret goes, in this order: to item at pos when visible, or to the end of the nearest visible
// item before it. With no item named, it stays at the current caret if that is still in the tree
// and visible. Otherwise it goes to an item EnsureItem provides, or finally to the end of the
// first visible item.
void COutlineEditor::SettleCaret(CTreeNode* item, TextPos pos) {
    COutlineWalker& walker = m_outline.GetWalker();
    if (item != nullptr && walker.IsVisible(item)) {
        PlaceCaret(item, pos);
        return;
    }
    if (item != nullptr) {
        if (CTreeNode* before = walker.NearestVisibleBefore(item)) {
            PlaceCaretAtEnd(before);
            return;
        }
    } else if (CTreeNode* current = m_caret.Caret().item;
               current != nullptr && m_outline.GetTree().IsInTree(current) &&
               walker.IsVisible(current)) {
        // The replay named no place: the caret stays, pulled into range.
        PlaceCaret(current, TextOf(m_caret.Caret()));
        return;
    }
    // Reached also when a named item has no visible item before it.
    if (CTreeNode* fresh = m_outline.EnsureItem(nullptr)) {
        m_host.ItemChanged(fresh);
        PlaceCaret(fresh, TextPos{});
        return;
    }
    PlaceCaretAtEnd(walker.FirstVisible());
}

// The plain menu string is used when there is no history, nothing to undo, or no name for the
// group's action code; otherwise the history's own menu text is used.
std::string COutlineEditor::UndoMenuText() const {
    const CUndoOutlineMan* history = m_outline.GetUndo();
    kv_gen::_String name;
    // A group without a name reads as the plain command.
    if (history == nullptr || history->GetUndoGroup() == nullptr ||
        !history->GetName(history->GetUndoGroup()->GetType(), name))
        return ProgramStringOrEmpty(kStrUndoMenu);
    return history->GetUndoMenuText();
}

std::string COutlineEditor::RedoMenuText() const {
    const CUndoOutlineMan* history = m_outline.GetUndo();
    kv_gen::_String name;
    if (history == nullptr || history->GetRedoGroup() == nullptr ||
        !history->GetName(history->GetRedoGroup()->GetType(), name))
        return ProgramStringOrEmpty(kStrRedoMenu);
    return history->GetRedoMenuText();
}

// ---- enabling --------------------------------------------------------------

bool COutlineEditor::IsEnabled(int command) const {
    // Single means a caret item without a multi-item selection. Most item commands require it,
    // while the editing keys below need only a caret item.
    CTreeNode* item = CaretItem();
    const bool multi = m_caret.IsMultiItem();
    const bool single = item != nullptr && !multi;
    const COutlineWalker& walker = m_outline.GetWalker();
    auto offers = [&](CKVClipboard::Format format) {
        return m_clipboard != nullptr && m_clipboard->IsAvailable(format);
    };
    switch (command) {
    case kv_edit::kOverwrite:
        return true;
    case kv_edit::kPaneOverwrite:
        return m_overwrite;
    case kv_edit::kExpand:
        return single && !m_caret.HasSelection() && walker.CanExpand(item);
    case kv_edit::kCollapse:
        return single && !m_caret.HasSelection() && walker.CanCollapse(item);
    case kv_edit::kMoveUp:
        return single && m_outline.CanMoveUp(item);
    case kv_edit::kMoveDown:
        return single && m_outline.CanMoveDown(item);
    case kv_edit::kMoveLeft:
        return single && m_outline.CanOutdent(item);
    case kv_edit::kMoveRight:
    case kv_edit::kTabIndent:
        return single && m_outline.CanIndent(item);
    case kv_edit::kNewItem:
    case kv_edit::kDuplicateItem:
    case kv_edit::kDeleteItem:
    case kv_edit::kInsertDate:
    case kv_edit::kInsertTime:
        return single;
    case kv_edit::kLineBreak:
    case kv_edit::kInsertTab:
    case kv_edit::kBackspace:
    case kv_edit::kDeleteWordBack:
    case kv_edit::kDelete:
        return item != nullptr;
    case kv_edit::kCopyItem:
    case kv_edit::kCutItem:
        // The target may come from a context menu, so a multi-item selection is the only caret
        // state that blocks these.
        return m_clipboard != nullptr && !multi && TargetItem() != nullptr;
    case kv_edit::kPasteItem:
        return !multi && TargetItem() != nullptr && offers(CKVClipboard::kOutlineData);
    case kv_edit::kPaste:
        // Rich text alone does not enable Paste, although Paste accepts it when outline data is
        // absent.
        return single && (offers(CKVClipboard::kOutlineData) || offers(CKVClipboard::kText));
    case kv_edit::kCut:
    case kv_edit::kCopy:
        return m_clipboard != nullptr && item != nullptr && m_caret.HasSelection();
    case kv_edit::kCopyToCabinet:
        return !m_isCabinet && !multi && TargetItem() != nullptr;
    case kv_edit::kCutToCabinet:
        // Unlike copying, cutting to the cabinet also needs a caret item.
        return !m_isCabinet && !multi && TargetItem() != nullptr && item != nullptr;
    case kv_edit::kUndo:
        return m_outline.GetUndo() != nullptr && m_outline.GetUndo()->CanUndo();
    case kv_edit::kRedo:
        return m_outline.GetUndo() != nullptr && m_outline.GetUndo()->CanRedo();
    default:
        return false;
    }
}
