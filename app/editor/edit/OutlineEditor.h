#pragma once

#include "CaretModel.h"
#include "EditCommandIds.h"
#include "EditHost.h"
#include "KVClipboard.h"
#include "OutlineMan.h"
#include "PasteParagraph.h"

#include <string>
#include <string_view>
#include <vector>

// The editing commands of an outline view over its manager, layout and
// caret, without widgets. Every change is one undo group of the manager's
// history (begin with the action code, perform, end), followed by the
// manager's step after a change and the modified mark; afterwards the caret
// is placed, anchor = caret with an empty selection. A command refused by
// its guard changes nothing.
//
// Layout upkeep: text edits reach the layout through the manager's
// notifications (the host forwards them); moves, indents and visibility
// changes are reported through IEditHost::ItemChanged. One keystroke costs
// one rewrap of the touched item and an index update, never a walk over
// the outline.
class COutlineEditor {
public:
    COutlineEditor(COutlineMan& outline, CCaretModel& caret, IEditHost& host);

    // Typing: Windows-1252 text as typed (an input method may commit several
    // characters at once; each goes in as if typed). Characters below 32 are
    // ignored. Undo merges typed characters into one step per word: a space
    // starts a new step.
    void Type(std::string_view cp1252);
    // Text that Windows-1252 cannot hold: refused through the host, nothing
    // typed. Converts and types otherwise.
    void TypeUnicode(const std::u16string& text);

    // Enter: splits the item at the caret (the rest of its text goes into a
    // new item after it); in overwrite mode the caret moves to the start of
    // the next display line instead. False when refused (nothing to edit,
    // the host refused, or No to replacing a multi-item selection).
    bool Enter();

    bool Overwrite() const { return m_overwrite; }
    void ToggleOverwrite() { m_overwrite = !m_overwrite; }
    void ResetState() { m_overwrite = false; }

    // Runs an editing command (kv_edit ids); false when the id is not one of
    // this class or the command is disabled. Commands that change the
    // outline first ask IEditHost::CanEdit. Clipboard commands use the
    // clipboard set below; Paste with only formatted text offered asks the
    // host for its paragraphs (IEditHost::ReadFormattedText). The Filing
    // Cabinet ids are only enabled here: the view runs them with the
    // cabinet's manager (CopyToOutline, CutToOutline).
    bool OnCommand(int command);
    bool IsEnabled(int command) const;
    // Insert (overwrite) is checked while overwrite mode is on.
    bool IsChecked(int command) const { return command == kv_edit::kOverwrite && m_overwrite; }

    // This outline is the Filing Cabinet: the cabinet commands are disabled.
    void SetIsFilingCabinet(bool cabinet) { m_isCabinet = cabinet; }

    // The Edit menu texts: "&Undo %s\tCtrl+Z" with the group's name, or
    // "&Undo\tCtrl+Z" when there is nothing to undo or the group has no
    // name (Redo likewise).
    std::string UndoMenuText() const;
    std::string RedoMenuText() const;

    // The clipboard the commands use (the program's, or one in memory).
    void SetClipboard(CKVClipboard* clipboard) { m_clipboard = clipboard; }
    // Formatted text as items: paragraphs with levels inserted after the
    // caret item in group "paste nodes" (one group, one relayout).
    bool PasteParagraphs(const std::vector<TPasteParagraph>& paragraphs);
    // Copy and Cut of the selection (also used by the view's menus).
    bool Copy();
    bool Cut();

    // Insert date / Insert time: the chosen string at the caret (groups 6 and 10).
    bool InsertString(int group, std::string_view cp1252);

    // The item a context menu was opened on (null: the caret item); Copy
    // Item, Cut Item, Paste Item and the Filing Cabinet commands act on it.
    // One command uses it up; the view clears it when the menu closes
    // without a command (a pointer kept longer may outlive its node).
    void SetMenuItem(CTreeNode* item) { m_menuItem = item; }
    CTreeNode* MenuItem() const { return m_menuItem; }

    // Mouse on a checkbox: group 17, ToggleCheck, caret to the item's start
    // (or the nearest visible item before it).
    bool ToggleCheckAt(CTreeNode* item);
    // A click on a bullet without a drag: collapse when it can, else expand.
    bool ToggleExpandAt(CTreeNode* item);

    // Copy to Filing Cabinet: the caret item (or the menu item) with its
    // subtree appended to the cabinet outline in its own history (group 28).
    // Only the cabinet is marked modified (its manager's SetModified); this
    // outline and its history stay as they are. False when nothing was
    // copied.
    bool CopyToOutline(COutlineMan& cabinet);
    // Cut to Filing Cabinet: CopyToOutline, then Delete Item of that item.
    bool CutToOutline(COutlineMan& cabinet);

private:
    // One undo group of the outline's history, ended when it goes out of
    // scope (also when a manager call throws).
    class CGroup;

    CTreeNode* CaretItem() const;
    // The menu item while it is in the tree, else the caret item.
    CTreeNode* TargetItem() const;
    bool Editable() const;
    // Position conversions over the item's wrapped display lines.
    TextPos TextOf(const TEditPos& pos) const;
    TEditPos EditOf(CTreeNode* item, TextPos pos) const;
    static TextPos TextEnd(CTreeNode* item);
    // Caret at the position, anchor = caret, empty selection.
    void PlaceCaret(CTreeNode* item, TextPos pos);
    void PlaceCaretAtEnd(CTreeNode* item);
    // A caret left on an item that is no longer shown goes to the end of
    // the nearest shown item before it (else the first one).
    void EnsureCaretShown();
    bool RunCommand(int command);
    // After `item` left the tree or the display: the end of the visible
    // item `before` (computed before the change), else the start of the
    // first visible item, else a new empty item recorded in the open group.
    void PlaceCaretAfterRemoval(CTreeNode* before);

    // The steps of the commands, inside an open group.
    bool ConfirmMultiItem();
    void DeleteSelectedItems();
    // Deletes a single-item selection; the caret goes to its start.
    void DeleteSelection();
    // The selection, whole items for a multi-item one; false when there is
    // none.
    bool DeleteAnySelection();
    void TypeByte(char byte);
    void OverwriteLineStep();
    void InsertAtCaret(int group, bool merge, std::string_view text);
    void SplitItem();
    void DeleteForward();
    void DeleteBack();
    void DeleteWordBack();
    void JoinWithPrevious(CTreeNode* item);

    // Item commands (OutlineEditorItems.cpp).
    bool NewItem();
    bool DuplicateItem();
    // The item with its subtree in one undo group of type `group` (Delete
    // Item, or Cut Item's "cut nodes").
    bool DeleteItem(CTreeNode* item, int groupType);
    bool MoveItem(int command);
    bool SetExpanded(CTreeNode* item, bool expand);
    bool UndoRedo(bool undo);
    void SettleCaret(CTreeNode* item, TextPos pos);

    // Clipboard commands (OutlineEditorClipboard.cpp).
    bool Paste();
    bool CopyItem();
    bool CopyItemOf(CTreeNode* item);
    bool CutItem();
    bool PasteItem();

    COutlineMan& m_outline;
    CCaretModel& m_caret;
    IEditHost& m_host;
    CKVClipboard* m_clipboard = nullptr;
    CTreeNode* m_menuItem = nullptr;
    bool m_overwrite = false;
    bool m_isCabinet = false;
};
