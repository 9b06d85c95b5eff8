#pragma once

// Ids of the editing commands of the outline edit view (its keys and the
// Item menu).
namespace kv_edit {
inline constexpr int kLineBreak = 32892;     // Shift+Enter
inline constexpr int kNewItem = 32786;       // Ctrl+Enter
inline constexpr int kMoveRight = 32780;     // Alt+Right (indent)
inline constexpr int kTabIndent = 32893;     // Tab
inline constexpr int kMoveLeft = 32779;      // Shift+Tab, Alt+Left
inline constexpr int kInsertTab = 32884;     // Ctrl+Tab
inline constexpr int kMoveUp = 32781;        // Alt+Up
inline constexpr int kMoveDown = 32782;      // Alt+Down
inline constexpr int kExpand = 32784;        // keypad +
inline constexpr int kCollapse = 32783;      // keypad -
inline constexpr int kBackspace = 32857;
inline constexpr int kDeleteWordBack = 32998; // Ctrl+Backspace
inline constexpr int kDelete = 32858;
inline constexpr int kOverwrite = 32871;     // Insert
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kCopyItem = 32961;
inline constexpr int kCutItem = 32963;
inline constexpr int kPasteItem = 32964;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
// Duplicate Item has no id in the key tables; 32805 is free.
inline constexpr int kDuplicateItem = 32805;
inline constexpr int kDeleteItem = 32806;
inline constexpr int kInsertDate = 32982;
inline constexpr int kInsertTime = 32983;
inline constexpr int kCutToCabinet = 32807;
inline constexpr int kCopyToCabinet = 32808;
// The "OVR" status-bar pane.
inline constexpr int kPaneOverwrite = 59140;
} // namespace kv_edit
