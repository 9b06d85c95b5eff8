#pragma once

#include "wordgate/Export.h"
#include "wordgate/WordObjects.h"

#include <memory>

namespace wordgate {

// The object model over .docx files: each document lives in memory until
// SaveAs writes it as a WordprocessingML package (a heading style for each
// outline level, bullet lists of nine levels, the view it opens in, its
// title). Nothing is shown: Visible only records the wish.
WORDGATE_API std::unique_ptr<CWordApplication> CreateDocxApplication();

} // namespace wordgate
