#pragma once

#include "PlainOutline.h"

#include "kv_fileio/OutlineDB.h"

#include <memory>
#include <string>
#include <vector>

namespace kvtool {

// The name of the unfiled category, which the program sets before it makes
// or reads any outline.
inline constexpr const char* kUnfiledName = "Unfiled";

// Loads an outline as the program does (the shared and private headers, the
// deleted ids and every record, writers shut out meanwhile), but never
// writes: a file in the older layout with smaller slots is read as it stands
// rather than upgraded. Throws kv_gen::CException* with the library's message.
std::unique_ptr<kv_gen::COutlineDB> LoadOutline(const std::string& path);

// The items of a loaded outline, with levels settled as the program settles
// them. An empty note is no note.
std::vector<PlainItem> ItemsOf(const kv_gen::COutlineDB& db);

// Writes a new outline as the program writes one: new-outline defaults (the
// default outline font, numbering zeros, divider 0), the title, every item as
// a new record; not synchronized, changed. The file appears whole or not at
// all. Throws kv_gen::CException*.
void WriteNewOutline(const std::string& path, const std::string& title,
                     const std::vector<PlainItem>& items);

} // namespace kvtool
