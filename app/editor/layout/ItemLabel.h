#pragma once

#include "LineNumbering.h"
#include "OutlineWalker.h"

#include <string>

class COutlineMan;

// The number label drawn in front of `item` (screen and printer alike):
// BuildLabel for the item's level with its ordinal, or for the legal scheme
// with its ordinal path up to the top level. "" when its level has no
// scheme.
std::string BuildItemLabel(COutlineMan& outline, CTreeNode* item, const TNumberingTable& table);
