#pragma once

#include <string>
#include <vector>

class COutlineDoc;
class COutlineDocTemplate;

// Recovery copies: when an error reaches the last guard, every modified
// outline is written as a new file into the recovery folder,
// $XDG_DATA_HOME/kelvora/recovery (~/.local/share when unset), named after
// its title and the time. The document itself is left as it is: its path,
// its modified flag and its file on disk do not change. The next start
// offers what it finds there.
namespace kv_recovery {

std::string RecoveryFolder();
// Writes a copy of the document's outline (title, items with text, note,
// level, check mark, expansion and drawing) as a new file at `path`.
// False (the file not left behind) when it cannot.
bool WriteRecoveryCopy(COutlineDoc& doc, const std::string& path);
// A copy of every modified document; the paths written. A document that
// cannot be copied is skipped.
std::vector<std::string> WriteRecoveryCopies(COutlineDocTemplate& docs);
// The outline and template files in the recovery folder, oldest first.
std::vector<std::string> FindRecoveryCopies();

} // namespace kv_recovery
