#pragma once

#include "DocxParts.h"

#include <string>
#include <vector>

namespace wordgate {

// Zips `parts` (deflated, in the order given) and writes the package to
// `fileName` through the file-system seam: a temporary beside the target,
// flushed and renamed over it, so that the target holds the whole package or
// stays as it was. With `replace` false an existing file is never replaced.
// Throws kv_gen::CException* (the file's errors; "Out of memory" or "File IO
// write error" when the zip cannot be made).
void WriteDocxPackage(const std::vector<TDocxPart>& parts, const std::string& fileName,
                      bool replace);

} // namespace wordgate
