/*
 * Builds test outlines the same way the program does: MakeOutline writes the items to a file in
 * the temporary directory with the program's own writer and loads that file back, so the engine
 * sees what a saved outline holds; Item fills one PlainItem.
 */
#pragma once

#include "OutlineFile.h"
#include "PlainOutline.h"
#include "TempDir.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <memory>
#include <string>
#include <vector>

namespace wordgate_test {

// An outline as the engine reads it: written as the program writes a new
// outline, then loaded back.
inline std::unique_ptr<kv_gen::COutlineDB> MakeOutline(const kv_test::TempDir& dir,
                                                       const std::string& title,
                                                       const std::vector<kvtool::PlainItem>& items,
                                                       const std::string& name = "in.kvo") {
    const std::string path = dir / name;
    // The unfiled category name is set before each write, so the write and the load that follow
    // both use the program's name for it.
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    kvtool::WriteNewOutline(path, title, items);
    return kvtool::LoadOutline(path);
}

inline kvtool::PlainItem Item(int level, std::string text, std::string note = {}) {
    kvtool::PlainItem item;
    item.level = level;
    item.text = std::move(text);
    item.note = std::move(note);
    return item;
}

} // namespace wordgate_test
