#pragma once

#include "PlainOutline.h"

#include <cstdint>
#include <vector>

namespace kvtool {

// A synthetic outline of n items for benchmarks and tests: levels 0..9 that
// wander as real outlines do, texts of 5 to 200 characters (some in several
// paragraphs, some with accented letters), a note on about one item in eight,
// about one item in five checked and one in ten collapsed. The same seed
// always gives the same items.
std::vector<PlainItem> GenerateOutline(size_t n, uint64_t seed);

} // namespace kvtool
