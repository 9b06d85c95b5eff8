// The clipboard commands, formatted text pasted as items, and copying to
// the Filing Cabinet.
#include "OutlineEditor.h"

#include "OutlineBlockCommands.h"
#include "OutlineEditorGroup.h"
#include "ProgramStrings.h"

#include <algorithm>

namespace {
// Messages of a manager that works for the editor go to the host.
class CHostReporter final : public IReporter {
public:
    // Holds only a reference to the host, so the reporter must not outlive it; in PasteParagraphs
    // it is a local declared before the scratch outline that points at it.
    explicit CHostReporter(IEditHost& host) : m_host(host) {}
    // Each message a manager reports is passed unchanged to the host as an error.
    void ShowMessage(const char* text) override { m_host.ReportError(text); }

private:
    IEditHost& m_host;
};
} // namespace

// Copying needs a clipboard, a caret item and a selection. A selection across several items is
// copied as whole items by CopyItems; otherwise the text between the selection's ends within the
// start item is copied as plain text.
bool COutlineEditor::Copy() {
    if (m_clipboard == nullptr || CaretItem() == nullptr || !m_caret.HasSelection())
        return false;
    if (m_caret.IsMultiItem())
        return CopyItems(m_outline, m_caret.SelectedItems(), *m_clipboard);
    const TextPos from = TextOf(m_caret.SelectionStart());
    const TextPos to = TextOf(m_caret.SelectionEnd());
    const std::string text = m_outline.GetTextRange(m_caret.SelectionStart().item, from, to);
    // An empty range offers nothing, and the clipboard is left untouched when it is not open.
    if (text.empty() || !m_clipboard->IsOpen())
        return false;
    // Emptied first so the text is offered alone. The clipboard is closed whatever SetData
    // returns, and SetData's result is the command's result.
    m_clipboard->Empty();
    const bool offered = m_clipboard->SetData(CKVClipboard::kText, TextBlock(text));
    m_clipboard->Close();
    return offered;
}

// Copy runs first, so nothing is deleted when copying fails. The deletion gets its own undo group,
// which the CGroup destructor ends at scope exit; that runs the after-change update and the
// modified marks when records were added.
bool COutlineEditor::Cut() {
    if (!IsEnabled(kv_edit::kCut) || !m_host.CanEdit() || !Copy())
        return false;
    if (m_caret.IsMultiItem()) {
        CGroup group(*this, kOpCutNodes, false);
        DeleteSelectedItems();
        return true;
    }
    CGroup group(*this, kOpCut, false);
    DeleteSelection();
    return true;
}

// Formats are tried in a fixed order: outline data, then rich text, then plain text. Rich text is
// skipped when the outline is set to paste into a single item, so plain text is taken instead.
bool COutlineEditor::Paste() {
    CTreeNode* item = CaretItem();
    if (item == nullptr || m_caret.IsMultiItem() || m_clipboard == nullptr)
        return false;
    const bool block = m_clipboard->IsAvailable(CKVClipboard::kOutlineData);
    const bool rich = !block && !m_outline.GetPasteInSingleNode() &&
                      m_clipboard->IsAvailable(CKVClipboard::kRichText);
    if (!block && !rich) {
        // Plain text replaces the selection in the same undo step.
        const kv_gen::CMemBlock bytes = m_clipboard->GetData(CKVClipboard::kText);
        if (bytes.IsNull())
            return false;
        const std::string text = TextOfBlock(bytes);
        // Deleting the selection and inserting the text share one group, so a single undo restores
        // the selection.
        CGroup group(*this, kOpPaste, false);
        DeleteSelection();
        TextPos pos = TextOf(m_caret.Caret());
        // On failure the group is still closed by its destructor, so a deletion already made is
        // still recorded.
        if (!m_outline.PasteText(item, pos, text))
            return false;
        // Ending the group before placing the caret lets the manager's after-change update run
        // first.
        group.End();
        PlaceCaret(item, pos);
        return true;
    }
    if (block) {
        // The items go after the caret item; the caret stays.
        TextPos pos = TextOf(m_caret.Caret());
        CTreeNode* at = item;
        // The free Paste function writes the items itself and no CGroup is open here, so the
        // modified mark is set by hand and only for the kBlock outcome.
        const bool pasted = ::Paste(m_outline, at, pos, *m_clipboard) == PasteOutcome::kBlock;
        if (pasted)
            m_host.MarkModified();
        m_caret.CollapseToCaret();
        return pasted;
    }
    std::vector<TPasteParagraph> paragraphs;
    // The host turns the rich text into level-and-text paragraphs; a failed read pastes nothing.
    if (!m_host.ReadFormattedText(paragraphs))
        return false;
    return PasteParagraphs(paragraphs);
}

bool COutlineEditor::PasteParagraphs(const std::vector<TPasteParagraph>& paragraphs) {
    CTreeNode* item = CaretItem();
    if (item == nullptr || m_caret.IsMultiItem() || !m_host.CanEdit())
        return false;
    // The paragraphs as records of a scratch outline, written as a block
    // that the manager inserts whole: one group, one insertion.
    CHostReporter reporter(m_host);
    // The scratch outline is built only to be serialised by WriteBlock; it is destroyed before the
    // reporter declared above it.
    COutlineMan scratch;
    scratch.SetReporter(&reporter);
    scratch.Create(false);
    COutlineMan::NodeList nodes;
    nodes.reserve(paragraphs.size());
    for (const TPasteParagraph& paragraph : paragraphs) {
        // Empty paragraphs make no item, so a paste of only empty lines returns false below.
        if (paragraph.text.empty())
            continue;
        CTreeNode* node = scratch.AppendEmptyItem();
        if (node == nullptr) {
            // A failure to append is reported through the host and aborts the paste before
            // anything touches the edited outline.
            m_host.ReportError(ProgramStringOrEmpty(kStrUnknownDatabaseError).c_str());
            return false;
        }
        // The level is clamped into 0..kMaxLevel: a level of -2 becomes 0, and one above the
        // maximum becomes kMaxLevel.
        node->GetItem().m_level =
            static_cast<uint8_t>(std::clamp(paragraph.level, 0, int{COutlineItem::kMaxLevel}));
        node->GetItem().Text().SetText(paragraph.text);
        // Open, so that the pasted outline shows whole, as it was copied.
        node->GetItem().m_expanded = true;
        nodes.push_back(node);
    }
    if (nodes.empty())
        return false;
    const kv_gen::CMemBlock block = scratch.WriteBlock(nodes);
    if (block.IsNull())
        return false;
    // The selection is collapsed before the group opens, so no selected text is replaced by the
    // pasted items.
    m_caret.CollapseToCaret();
    CGroup group(*this, kOpPasteNodes, false);
    // The block goes under the caret item's parent, positioned by the caret item, so the pasted
    // items become its siblings.
    CTreeNode* first =
        m_outline.InsertBlock(block.Data(), block.Size(), m_outline.GetTree().GetParent(item), item);
    if (first == nullptr)
        return false;
    // The first pasted item's ancestors are opened so that it is visible when EnsureCaretShown
    // scrolls.
    m_outline.ExpandAncestors(first);
    group.End();
    EnsureCaretShown();
    return true;
}

// The target is read before m_menuItem is cleared, so a later command does not reuse an item
// picked from a context menu.
bool COutlineEditor::CopyItem() {
    CTreeNode* item = TargetItem();
    m_menuItem = nullptr;
    return item != nullptr && CopyItemOf(item);
}

bool COutlineEditor::CopyItemOf(CTreeNode* item) {
    if (m_clipboard == nullptr)
        return false;
    COutlineMan::NodeList list;
    // The item and the items below it are collected, so a copy carries the whole branch.
    m_outline.CollectSubtree(item, list);
    return CopyItems(m_outline, list, *m_clipboard);
}

bool COutlineEditor::CutItem() {
    CTreeNode* item = TargetItem();
    m_menuItem = nullptr;
    if (item == nullptr || m_clipboard == nullptr || !CopyItemOf(item))
        return false;
    // The deletion and, when no item is left, the empty one that replaces
    // it are one undo step.
    return DeleteItem(item, kOpCutNodes);
}

// The context-menu item is used only while it is still in the tree; otherwise the command falls
// back to an ordinary Paste at the caret.
bool COutlineEditor::PasteItem() {
    CTreeNode* item = m_menuItem != nullptr && m_outline.GetTree().IsInTree(m_menuItem)
                          ? m_menuItem
                          : nullptr;
    m_menuItem = nullptr;
    if (item == nullptr)
        return Paste();
    if (m_clipboard == nullptr || ::PasteItem(m_outline, item, *m_clipboard) == nullptr)
        return false;
    m_host.MarkModified();
    // The caret goes to the start of the item the paste was aimed at.
    PlaceCaret(item, TextPos{});
    return true;
}

// The refusals are a cabinet editor copying to a cabinet, a target outline that is this editor's
// own, and a target without an undo history.
bool COutlineEditor::CopyToOutline(COutlineMan& cabinet) {
    CTreeNode* item = TargetItem();
    m_menuItem = nullptr;
    if (item == nullptr || m_isCabinet || &cabinet == &m_outline || cabinet.GetUndo() == nullptr)
        return false;
    COutlineMan::NodeList list;
    m_outline.CollectSubtree(item, list);
    const kv_gen::CMemBlock block = m_outline.WriteBlock(list);
    if (block.IsNull())
        return false;
    CUndoOutlineMan& history = *cabinet.GetUndo();
    // CGroup works only on this editor's outline, so the target's history is grouped by hand. The
    // catch closes the group before rethrowing so that it is never left open.
    history.BeginGroup(kOpCopyToCabinet, false);
    CTreeNode* first = nullptr;
    try {
        // With no parent and the root's last child as the position, the block is appended at the
        // top level, after everything already in the target.
        first = cabinet.InsertBlock(block.Data(), block.Size(), nullptr,
                                    cabinet.GetTree().GetRoot()->GetLastChild());
    } catch (...) {
        history.EndGroup();
        throw;
    }
    history.EndGroup();
    if (first == nullptr)
        return false;
    // The after-change update and the modified mark are done here by hand, as CGroup::End does for
    // the edited outline.
    cabinet.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    cabinet.SetModified(1);
    return true;
}

// The target item is read before CopyToOutline clears m_menuItem, so the item deleted is the one
// that was copied.
bool COutlineEditor::CutToOutline(COutlineMan& cabinet) {
    CTreeNode* item = TargetItem();
    if (item == nullptr || !m_host.CanEdit() || !CopyToOutline(cabinet))
        return false;
    // The deletion is a separate undo step in this outline; the insertion in the target stays in
    // the target's history.
    const bool deleted = DeleteItem(item, kOpDeleteNode);
    EnsureCaretShown();
    return deleted;
}
