#pragma once

#include "kv_fileio/DibInfo.h"
#include "kv_fileio/MemHandle.h"

namespace kv_gen {

// Most bytes of rows a run-length DIB may expand to. The codes can describe
// a large blank picture in a few bytes, so the size is bounded outright.
inline constexpr uint64_t kMaxRleRowsBytes = uint64_t{64} << 20;

// Expands the run-length rows of a checked 4- or 8-bit DIB into a new
// uncompressed DIB of the same depth and colour table (40-byte header,
// pixels the codes skip are index 0). Runs past the right edge are cut, codes
// past the last row ignored, data ending between codes ends the picture;
// null when a code is cut off by the end of the data, the rows would exceed kMaxRleRowsBytes, or
// memory runs out.
HMEMBLOCK DecodeRleDib(const TDibInfo& info);

} // namespace kv_gen
