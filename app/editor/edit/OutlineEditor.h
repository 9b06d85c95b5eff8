#pragma once

#include "CaretModel.h"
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

    bool Overwrite() const { return m_overwrite; }
    void ToggleOverwrite() { m_overwrite = !m_overwrite; }
    void ResetState() { m_overwrite = false; }

    // Runs an editing command (kv_edit ids); false when the id is not one of
    // this class or the command is disabled. Clipboard commands use the
    // clipboard set below; Paste with only formatted text offered asks the
    // host for its paragraphs (IEditHost::ReadFormattedText).
    bool OnCommand(int command);
    bool IsEnabled(int command) const;

    // The Edit menu texts: "&Undo %s\tCtrl+Z" with the group's name, or
    // "&Undo\tCtrl+Z" when there is nothing to undo (Redo likewise).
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

    // The item a context menu was opened on (null: the caret item); the item
    // commands of that menu act on it.
    void SetMenuItem(CTreeNode* item) { m_menuItem = item; }
    CTreeNode* MenuItem() const { return m_menuItem; }

    // Mouse on a checkbox: group 17, ToggleCheck, caret to the item's start
    // (or the nearest visible item before it).
    bool ToggleCheckAt(CTreeNode* item);
    // A click on a bullet without a drag: collapse when it can, else expand.
    bool ToggleExpandAt(CTreeNode* item);

    // Copy to Filing Cabinet: the caret item (or the menu item) with its
    // subtree appended to the cabinet outline in its own history (group 28).
    // Only the cabinet is marked modified, by the caller. False when nothing
    // was copied.
    bool CopyToOutline(COutlineMan& cabinet);

private:
    COutlineMan& m_outline;
    CCaretModel& m_caret;
    IEditHost& m_host;
    CKVClipboard* m_clipboard = nullptr;
    CTreeNode* m_menuItem = nullptr;
    bool m_overwrite = false;
};
