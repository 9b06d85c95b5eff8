#pragma once

#include "kv_fileio/Export.h"
#include "kv_fileio/MemHandle.h"

#include <cstddef>
#include <cstdint>

namespace kv_gen {

// The compact form in which an outline record keeps its drawing. All numbers
// little-endian:
//   0        1   format version (kInternalFormatVersion)
//   1        4   width
//   5        4   height (negative for top-down rows)
//   9        4   image size: bytes of the DIB's pixel rows
//   13       1   bits per pixel
//   14       4n  colour table (blue, green, red, reserved); n = 2, 16, 256
//                for 1, 4, 8 bits per pixel, else 0
//   14+4n    4   length of the compressed rows
//   18+4n    ..  the rows, compressed with CCompression
inline constexpr uint8_t kInternalFormatVersion = 2;
inline constexpr size_t kInternalHeaderSize = 14;

// Colour entries stored for a bit count.
KV_FILEIO_API uint32_t InternalColorCount(int bitCount);

// A packed DIB (1, 4, 8, 16, 24 or 32 bits, uncompressed) to a new block in the
// internal format; null when the DIB cannot be read (see ParseDib), is
// compressed, states an image size smaller than its rows, or memory runs
// out. An image size of 0 is computed from the rows and written back into
// the DIB's header. A colour table shorter than its depth's is stored padded
// with zero entries. The DIB is not taken over.
KV_FILEIO_API HMEMBLOCK ConvertDibToInternalFormat(HMEMBLOCK& dibHandle);

// The internal format back to a new packed DIB (40-byte header with size,
// width, height, 1 plane and bit count set, all else 0; the colour table;
// the rows). Null when the version is not 2, the bit count is unknown, the
// width or height lies outside 1..kMaxDibSide, a length points past the end
// of the block, the rows do not decompress, or they do not come out at
// exactly the stored image size, or that size is too small for the rows.
// Bytes after the compressed rows are ignored. The block is not taken over.
KV_FILEIO_API HMEMBLOCK ConvertInternalFormatToDib(const HMEMBLOCK& handle);

} // namespace kv_gen
