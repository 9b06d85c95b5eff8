#pragma once

#include "LineNumbering.h"

class COutlineMan;

// Command id of "Line Numbers ...".
constexpr int kCmdLineNumbers = 32991;

// The "Line Numbers ..." command without its view. Asks through the dialog
// factory (kv_ui::CDialogs) for a numbering, starting from the outline's
// schemes and the divider of `numbering` (the view's copy). When the dialog
// ends with OK and schemes or divider differ from what it started with,
// both are stored in the outline header, the outline is marked modified and
// `numbering` takes the new table, which marks every level's width for
// remeasuring; true is returned so that the view relays out (save positions,
// update scroll bars, restore positions, show the caret, repaint). Otherwise
// nothing changes and false is returned.
bool RunLineNumbersCommand(COutlineMan& outline, CLineNumbering& numbering);
