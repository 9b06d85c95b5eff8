#pragma once

#include "TextCtrl.h"

#include "OutlineWalker.h"

// An editor position: an item and a byte column of one of its display lines.
struct TEditPos {
    CTreeNode* item = nullptr;
    DisplayPos pos;
    bool operator==(const TEditPos&) const = default;
};
